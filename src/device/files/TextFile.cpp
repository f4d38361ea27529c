#include "device/files/TextFile.h"

#include "platform/LegacyCodePage.h"

#include <QFile>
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
    const qint64 size = file.size();
    if (size > kMaxTextFileBytes)
        return std::nullopt;
    // Read as large as the file is (asking for the limit would reserve all of
    // it), then on to the end in case it grew meanwhile, still within the limit.
    QByteArray bytes = file.read(size);
    constexpr qint64 kChunk = 64 * 1024;
    while (file.error() == QFileDevice::NoError && bytes.size() <= kMaxTextFileBytes) {
        const QByteArray more = file.read(kChunk);
        if (more.isEmpty())
            break;
        bytes += more;
    }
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

} // namespace slate
