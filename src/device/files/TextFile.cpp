#include "device/files/TextFile.h"

#include "platform/LegacyCodePage.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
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

bool hasMark(QByteArrayView bytes, unsigned char first, unsigned char second)
{
    return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == first
           && static_cast<unsigned char>(bytes[1]) == second;
}

// Text holds no control character but tab, line feed and carriage return.
bool looksLikeText(QStringView text)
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

// Which side of the byte pairs the NULs of mark-less UTF-16 fall on (true:
// little-endian): the ASCII characters of every INI or list line (names, '=',
// line ends) put theirs on the high side. nullopt when they fit neither.
std::optional<bool> utf16WithoutMark(QByteArrayView bytes)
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

} // namespace

DecodedText DecodeText(QByteArrayView bytes)
{
    DecodedText out;
    if (hasMark(bytes, 0xFF, 0xFE) || hasMark(bytes, 0xFE, 0xFF)) {
        const bool little = static_cast<unsigned char>(bytes[0]) == 0xFF;
        out.encoding = little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
        out.text = decodeUtf16(bytes.sliced(2), little);
        out.reliable = bytes.size() % 2 == 0 && looksLikeText(out.text);
        return out;
    }

    if (bytes.contains('\0')) {
        // No UTF-8 or code-page text holds a NUL byte.
        if (const auto little = utf16WithoutMark(bytes)) {
            out.encoding = *little ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
            out.text = decodeUtf16(bytes, *little);
            out.reliable = looksLikeText(out.text);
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
        out.reliable = out.reliable && looksLikeText(out.text);
        return out;
    }

    out.encoding = TextEncoding::CodePage;
    out.codePage = platform::legacyCodePage();
    if (auto decoded = platform::decodeCodePage(bytes, out.codePage.constData()))
        out.text = std::move(*decoded);
    else
        out.text = QString::fromLatin1(bytes); // the code page is unknown to iconv
    out.reliable = out.reliable && looksLikeText(out.text);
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
                          std::optional<QFileDevice::Permissions> permissions)
{
    // A save would write through a link to wherever it points.
    const QFileInfo target(path);
    if (target.isSymLink())
        return false;
    // What an interrupted save of this file left beside it goes now.
    RemoveStaleSaves(target.absolutePath(), {target.fileName()}, QDateTime::currentDateTimeUtc());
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

int TextFile::RemoveStaleSaves(const QString &folder, const QStringList &names, const QDateTime &changedBefore)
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
            if (changedBefore.isValid() && entry.lastModified() >= changedBefore)
                continue;
            if (QFile::remove(entry.filePath()))
                ++removed;
        }
    }
    return removed;
}

} // namespace slate
