// Writing a workbook as .xlsx through libxlsxwriter.
#include "workbook/XlsxWriter.h"

#include <QFile>

#include <xlsxwriter.h>

namespace slate::workbook {

namespace {

void TellWriteError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

bool WriteXlsx(const QString &path, const QString &sheetName,
               const std::vector<std::vector<platform::WorkbookValue>> &rows, QString *error)
{
    const QByteArray fileName = QFile::encodeName(path);
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    lxw_workbook *book = workbook_new_opt(fileName.constData(), &options);
    if (!book) {
        TellWriteError(error, QStringLiteral("cannot create the workbook"));
        return false;
    }
    lxw_worksheet *sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    bool written = sheet != nullptr;
    for (std::size_t r = 0; written && r < rows.size(); ++r) {
        for (std::size_t c = 0; written && c < rows[r].size(); ++c) {
            const platform::WorkbookValue &value = rows[r][c];
            lxw_error result = LXW_NO_ERROR;
            if (value.number)
                result = worksheet_write_number(sheet, lxw_row_t(r), lxw_col_t(c), *value.number, nullptr);
            else if (!value.text.isEmpty())
                result = worksheet_write_string(sheet, lxw_row_t(r), lxw_col_t(c), value.text.toUtf8().constData(),
                                                nullptr);
            if (result != LXW_NO_ERROR) {
                TellWriteError(error, QString::fromUtf8(lxw_strerror(result)));
                written = false;
            }
        }
    }
    const lxw_error closed = workbook_close(book);
    if (!written)
        return false;
    if (closed != LXW_NO_ERROR) {
        TellWriteError(error, QString::fromUtf8(lxw_strerror(closed)));
        return false;
    }
    return true;
}

} // namespace slate::workbook
