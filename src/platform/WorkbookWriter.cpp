// Writing a workbook as .xlsx through libxlsxwriter, replacing the old file
// in one step.
#include "platform/Workbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace slate::platform {

namespace {

// QTemporaryFile puts six letters or digits in place of the X's.
constexpr char kTemporaryTail[] = ".XXXXXX.tmp";

void Tell(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool WriteWorkbook(const QString &path, const QString &sheetName, const std::vector<std::vector<WorkbookValue>> &rows,
                   QString *error)
{
    const QFileInfo target(path);
    // Created owner-only here; the library writes into this file and keeps
    // its permissions.
    QTemporaryFile temporary(target.absolutePath() + QLatin1Char('/') + target.fileName()
                             + QLatin1String(kTemporaryTail));
    temporary.setAutoRemove(true);
    if (!temporary.open()) {
        Tell(error, temporary.errorString());
        return false;
    }
    const QByteArray temporaryName = QFile::encodeName(temporary.fileName());
    temporary.close();

    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(temporaryName.constData(), &options);
    if (!book) {
        Tell(error, QStringLiteral("cannot create the workbook"));
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    bool written = sheet != nullptr;
    for (std::size_t r = 0; written && r < rows.size(); ++r) {
        for (std::size_t c = 0; written && c < rows[r].size(); ++c) {
            const WorkbookValue &value = rows[r][c];
            lxw_error result = LXW_NO_ERROR;
            if (value.number)
                result = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *value.number, nullptr);
            else if (!value.text.isEmpty())
                result = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), value.text.toUtf8().constData(),
                                                nullptr);
            if (result != LXW_NO_ERROR) {
                Tell(error, QString::fromUtf8(lxw_strerror(result)));
                written = false;
            }
        }
    }
    const lxw_error closed = workbook_close(book);
    if (!written)
        return false;
    if (closed != LXW_NO_ERROR) {
        Tell(error, QString::fromUtf8(lxw_strerror(closed)));
        return false;
    }
    ::chmod(temporaryName.constData(), S_IRUSR | S_IWUSR);
    if (std::rename(temporaryName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        Tell(error, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    temporary.setAutoRemove(false); // renamed away: nothing left to remove
    return true;
}

int RemoveStaleWorkbookTemporaries(const QString &path)
{
    static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}\\.tmp$"));
    const QFileInfo target(path);
    const QString name = target.fileName();
    const QDir folder = target.absoluteDir();
    int removed = 0;
    const QFileInfoList entries =
        folder.entryInfoList({name + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString fileName = entry.fileName();
        if (!fileName.startsWith(name) || !tail.match(fileName.mid(name.size())).hasMatch()
            || entry.isSymLink())
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

} // namespace slate::platform
