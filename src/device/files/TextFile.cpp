#include "device/files/TextFile.h"

#include "platform/LegacyCodePage.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>

namespace slate {

namespace {

// In bulk: the buffer need not be 2-byte aligned, qFromLittleEndian copies.
QString decodeUtf16(QByteArrayView body, bool littleEndian)
{
    const qsizetype count = body.size() / 2;
    QString text(count, Qt::Uninitialized);
    if (count == 0) // nothing to copy, and an empty view may have no data
        return text;
    if (littleEndian)
        qFromLittleEndian<char16_t>(body.data(), count, text.data());
    else
        qFromBigEndian<char16_t>(body.data(), count, text.data());
    return text;
}

} // namespace

bool LooksLikeText(QStringView text)
{
    // Branch-free within a block, so the compiler can use vector instructions.
    constexpr qsizetype kBlock = 256;
    const char16_t *data = text.utf16();
    for (qsizetype start = 0; start < text.size(); start += kBlock) {
        const qsizetype end = std::min(text.size(), start + kBlock);
        bool bad = false;
        for (qsizetype i = start; i < end; ++i) {
            const char16_t u = data[i];
            bad |= (u < 0x20) & (u != u'\t') & (u != u'\n') & (u != u'\r');
        }
        if (bad)
            return false;
    }
    return true;
}

std::optional<bool> Utf16Mark(QByteArrayView bytes)
{
    if (bytes.size() < 2)
        return std::nullopt;
    const auto first = static_cast<unsigned char>(bytes[0]);
    const auto second = static_cast<unsigned char>(bytes[1]);
    const bool little = first == 0xFF && second == 0xFE;
    if (!little && !(first == 0xFE && second == 0xFF))
        return std::nullopt;
    // Only the big-endian mark: the program writes UTF-16LE, and every text it
    // writes must read back as written.
    const QByteArrayView rest = bytes.sliced(2);
    if (!little && rest.contains('\n') && !rest.contains('\0'))
        return std::nullopt;
    return little;
}

std::optional<bool> Utf16OrderWithoutMark(QByteArrayView bytes)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0)
            ++(i % 2 ? oddNuls : evenNuls);
    }
    // Characters such as U+4E00 put a NUL on the other side now and then; a
    // stray NUL or two in a long 8-bit text is no UTF-16.
    const qsizetype pairs = bytes.size() / 2;
    const auto dominant = [pairs](qsizetype side, qsizetype other) {
        return side >= 2 && side * 8 >= pairs && side >= 4 * other;
    };
    if (dominant(oddNuls, evenNuls))
        return true;
    if (dominant(evenNuls, oddNuls))
        return false;
    return std::nullopt;
}


DecodedText DecodeText(QByteArrayView bytes)
{
    DecodedText out;
    if (const std::optional<bool> mark = Utf16Mark(bytes)) {
        const bool little = *mark;
        out.encoding = little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        out.text = decodeUtf16(bytes.sliced(2), little);
        out.reliable = bytes.size() % 2 == 0 && LooksLikeText(out.text);
        return out;
    }

    if (bytes.contains('\0')) {
        // No UTF-8 or code-page text holds a NUL byte.
        if (const auto little = Utf16OrderWithoutMark(bytes)) {
            out.encoding = *little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
            out.text = decodeUtf16(bytes, *little);
            out.reliable = LooksLikeText(out.text);
            if (out.reliable)
                return out;
        }
        out = DecodedText();
        out.reliable = false;
    }

    // Plain ASCII (most settings files) is UTF-8 that widens in bulk, many
    // times faster than the decoder. Stateless: a sequence cut off at the end
    // is an error, not a pending state.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const bool ascii = QtPrivate::isAscii(QLatin1StringView(bytes.data(), bytes.size()));
    QString text = ascii ? QString::fromLatin1(bytes) : QString(utf8.decode(bytes));
    if (!utf8.hasError()) {
        out.encoding = TextEncoding::Utf8;
        out.utf8Mark = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF
                       && static_cast<unsigned char>(bytes[1]) == 0xBB
                       && static_cast<unsigned char>(bytes[2]) == 0xBF;
        out.text = std::move(text);
        out.reliable = out.reliable && LooksLikeText(out.text);
        return out;
    }

    out.encoding = TextEncoding::CodePage;
    out.codePage = platform::legacyCodePage();
    if (auto decoded = platform::decodeCodePage(bytes, out.codePage.constData()))
        out.text = std::move(*decoded);
    else
        out.text = QString::fromLatin1(bytes); // the code page is unknown to iconv
    out.reliable = out.reliable && LooksLikeText(out.text);
    return out;
}

QStringList SplitTextLines(QStringView text)
{
    QStringList lines;
    ForEachTextLine(text, [&lines](QStringView line) {
        lines.append(line.toString());
        return true;
    });
    return lines;
}

QByteArray EncodeUtf16BeWithMark(QStringView text)
{
    QByteArray out(2 + text.size() * 2, Qt::Uninitialized);
    out[0] = '\xFE';
    out[1] = '\xFF';
    qToBigEndian<char16_t>(text.utf16(), text.size(), out.data() + 2);
    return out;
}

QByteArray EncodeUtf16LeWithMark(QStringView text)
{
    QByteArray out(2 + text.size() * 2, Qt::Uninitialized);
    out[0] = '\xFF';
    out[1] = '\xFE';
    if (!text.isEmpty())
        qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + 2);
    return out;
}

std::optional<DecodedText> TextFile::Read(const QString &path)
{
    // Files compiled into the program (":/...") are Qt's, never a pipe.
    if (path.startsWith(u':')) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTextFileBytes)
            return std::nullopt;
        return DecodeText(file.readAll());
    }
    const std::optional<QByteArray> bytes = platform::ReadRegularFile(path, kMaxTextFileBytes);
    if (!bytes)
        return std::nullopt;
    return DecodeText(*bytes);
}

std::optional<QStringList> TextFile::ReadLines(const QString &path)
{
    auto decoded = Read(path);
    if (!decoded)
        return std::nullopt;
    return SplitTextLines(decoded->text);
}

bool TextFile::WriteBytes(const QString &path, const QByteArray &bytes,
                          std::optional<QFileDevice::Permissions> permissions, platform::FileWriteFailure *failure,
                          platform::PermissionsFor applies)
{
    platform::FileReplacement file(path);
    if (file.Open(permissions, applies) && file.Write(bytes) && file.Commit())
        return true;
    if (failure)
        *failure = file.Failure();
    return false;
}

TextFile::NewFile TextFile::CreateEmptyUtf16(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // NewOnly: a file that appeared since any earlier check is never written over.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.exists() ? NewFile::Exists : NewFile::Failed;
    if (file.write("\xFF\xFE", 2) != 2 || !file.flush()) {
        file.close();
        file.remove(); // no half-made file left behind
        return NewFile::Failed;
    }
    file.close();
    return NewFile::Created;
}

bool TextFile::WriteUtf16Lines(const QString &path, const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return WriteBytes(path, EncodeUtf16LeWithMark(text));
}

} // namespace slate
