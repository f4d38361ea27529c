#include "device/files/TextFile.h"

#include "platform/LegacyCodePage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace slate {

DecodedText DecodeText(QByteArrayView bytes)
{
    DecodedText out;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF
        && static_cast<unsigned char>(bytes[1]) == 0xFE) {
        const QByteArrayView body = bytes.sliced(2);
        out.encoding = TextEncoding::Utf16Le;
        // Copied out byte by byte: the buffer need not be 2-byte aligned.
        out.text.resize(body.size() / 2);
        char16_t *dst = reinterpret_cast<char16_t *>(out.text.data());
        for (qsizetype i = 0; i + 1 < body.size(); i += 2)
            dst[i / 2] = static_cast<char16_t>(static_cast<unsigned char>(body[i])
                                               | static_cast<unsigned char>(body[i + 1]) << 8);
        return out;
    }

    // Stateless: a sequence cut off at the end is an error, not a pending state.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        out.encoding = TextEncoding::Utf8;
        out.utf8Mark = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF
                       && static_cast<unsigned char>(bytes[1]) == 0xBB
                       && static_cast<unsigned char>(bytes[2]) == 0xBF;
        out.text = std::move(text);
        return out;
    }

    out.encoding = TextEncoding::CodePage;
    out.codePage = platform::legacyCodePage();
    if (auto decoded = platform::decodeCodePage(bytes, out.codePage.constData()))
        out.text = std::move(*decoded);
    else
        out.text = QString::fromLatin1(bytes); // the code page is unknown to iconv
    return out;
}

QStringList SplitTextLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool lastLine = end < 0;
        if (lastLine)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        lines.append(line.toString());
        if (lastLine)
            break;
        start = end + 1;
    }
    return lines;
}

QByteArray EncodeUtf16LeWithMark(QStringView text)
{
    QByteArray out;
    out.reserve(2 + text.size() * 2);
    out.append('\xFF').append('\xFE');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out.append(static_cast<char>(u & 0xFF)).append(static_cast<char>(u >> 8));
    }
    return out;
}

std::optional<DecodedText> TextFile::Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > kMaxTextFileBytes)
        return std::nullopt;
    const QByteArray bytes = file.read(kMaxTextFileBytes + 1);
    if (bytes.size() > kMaxTextFileBytes || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return DecodeText(bytes);
}

std::optional<QStringList> TextFile::ReadLines(const QString &path)
{
    auto decoded = Read(path);
    if (!decoded)
        return std::nullopt;
    return SplitTextLines(decoded->text);
}

bool TextFile::WriteBytes(const QString &path, const QByteArray &bytes,
                          std::optional<QFileDevice::Permissions> permissions)
{
    // A save would write through a link to wherever it points.
    if (QFileInfo(path).isSymLink())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (permissions && !file.setPermissions(*permissions)) {
        file.cancelWriting();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool TextFile::WriteUtf16Lines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return WriteBytes(path, EncodeUtf16LeWithMark(text));
}

int TextFile::RemoveStaleSaves(const QString &folder, const QStringList &names)
{
    // A save writes "<name>.XXXXXX" beside the file and renames it over the
    // file; an interrupted one leaves it behind. Six letters of one case are
    // more likely a word ("Info.ini.backup") than a save's random tail.
    static const QRegularExpression tail(QStringLiteral("^\\.[A-Za-z0-9]{6}$"));
    static const QRegularExpression word(QStringLiteral("^\\.([a-z]{6}|[A-Z]{6})$"));
    const QDir dir(folder);
    int removed = 0;
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries) {
        const QString fileName = entry.fileName();
        for (const QString &name : names) {
            if (fileName.size() != name.size() + 7 || !fileName.startsWith(name))
                continue;
            const QString suffix = fileName.mid(name.size());
            if (!tail.match(suffix).hasMatch() || word.match(suffix).hasMatch() || entry.isSymLink())
                continue;
            if (QFile::remove(entry.filePath()))
                ++removed;
        }
    }
    return removed;
}

} // namespace slate
