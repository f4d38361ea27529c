/*
 * Turns file bytes into text and text back into bytes. Decoding tries a UTF-16 byte order mark
 * first, then UTF-16 without a mark judged by where NUL bytes fall, then UTF-8, and last the
 * system's legacy code page. Each result records whether it looks like text. Utf16MarkScan can be
 * fed a file in pieces: for a file starting FE FF it watches line feeds to decide whether that is
 * big-endian UTF-16 or 8-bit text. Read takes a regular file up to kMaxTextFileBytes through
 * DecodeText. The writers produce UTF-16 with a mark and go through platform::FileReplacement or a
 * new-only QFile.
 */
#include "device/files/TextFile.h"

#include "platform/FileAccount.h"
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
    // A trailing odd byte is dropped here; DecodeUtf16Text then marks the result unreliable.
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
            // Any unit below 0x20 other than tab, LF and CR fails the text; the answer is given at
            // the end of the first block that holds one.
            bad |= (u < 0x20) & (u != u'\t') & (u != u'\n') & (u != u'\r');
        }
        if (bad)
            return false;
    }
    return true;
}

bool Utf16MarkScan::Feed(QByteArrayView piece)
{
    // The first two bytes may arrive in different pieces: byte 0 is kept, and byte 1 settles
    // start_, so FF then FE gives Little and FE then FF gives Big.
    for (; seen_ < 2 && !piece.isEmpty(); ++seen_, piece = piece.sliced(1)) {
        if (seen_ == 0) {
            first_ = piece.front();
            continue;
        }
        const auto a = static_cast<unsigned char>(first_);
        const auto b = static_cast<unsigned char>(piece.front());
        start_ = a == 0xFF && b == 0xFE ? Start::Little : a == 0xFE && b == 0xFF ? Start::Big : Start::None;
        last_ = piece.front();
    }
    // Only a big-endian mark needs the rest of the file, and only until an LF unit is found.
    // Otherwise the result is true only while fewer than two bytes have been seen.
    if (start_ != Start::Big || lineFeedUnit_)
        return start_ == Start::Unknown;
    // The mark takes bytes 0 and 1: a character's second byte has an odd offset.
    const bool oddFirst = seen_ % 2 != 0;
    // last_ carries the byte before the piece, so a NUL ending one piece pairs with an LF starting
    // the next.
    char before = last_;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char c = piece[i];
        if (c == '\n') {
            lineFeedByte_ = true;
            if (before == '\0' && (i % 2 == 0) == oddFirst) {
                lineFeedUnit_ = true;
                return false;
            }
        }
        before = c;
    }
    seen_ += piece.size();
    last_ = before;
    return true;
}

std::optional<bool> Utf16MarkScan::Mark() const
{
    switch (start_) {
    case Start::Little:
        return true;
    case Start::Big:
        // LF bytes exist but none forms a UTF-16 LF, so FE FF were 8-bit bytes. A file with no LF
        // at all stays big-endian.
        if (lineFeedByte_ && !lineFeedUnit_)
            return std::nullopt; // 8-bit lines
        return false;
    case Start::Unknown:
    case Start::None:
        break;
    }
    return std::nullopt;
}

qsizetype Utf16MarkScan::MarkBytes() const
{
    // This is still 2 for a Big start that Mark rejects, so DecodeText drops FE FF before decoding
    // the rest as 8-bit.
    return start_ == Start::Little || start_ == Start::Big ? 2 : 0;
}

std::optional<bool> Utf16Mark(QByteArrayView bytes)
{
    Utf16MarkScan scan;
    scan.Feed(bytes);
    return scan.Mark();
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
        // For example, 100 bytes (50 pairs) with 10 odd NULs and 1 even: 10 >= 2, 80 >= 50 and 10
        // >= 4, so little-endian.
        return side >= 2 && side * 8 >= pairs && side >= 4 * other;
    };
    if (dominant(oddNuls, evenNuls))
        return true;
    if (dominant(evenNuls, oddNuls))
        return false;
    return std::nullopt;
}


DecodedText DecodeUtf16Text(QByteArrayView bytes, bool littleEndian)
{
    DecodedText out;
    out.encoding = littleEndian ? TextEncoding::Utf16Le : TextEncoding::Utf16Be;
    out.text = decodeUtf16(bytes, littleEndian);
    out.reliable = bytes.size() % 2 == 0 && LooksLikeText(out.text);
    return out;
}

DecodedText DecodeEightBitText(QByteArrayView bytes)
{
    DecodedText out;
    // Plain ASCII (most settings files) is UTF-8 that widens in bulk, many
    // times faster than the decoder. Stateless: a sequence cut off at the end
    // is an error, not a pending state.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // When the bytes are all ASCII, Latin-1 widening gives the same text as UTF-8, and the decoder
    // is never run, so it reports no error.
    const bool ascii = QtPrivate::isAscii(QLatin1StringView(bytes.data(), bytes.size()));
    QString text = ascii ? QString::fromLatin1(bytes) : QString(utf8.decode(bytes));
    if (!utf8.hasError()) {
        out.encoding = TextEncoding::Utf8;
        out.utf8Mark = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF
                       && static_cast<unsigned char>(bytes[1]) == 0xBB
                       && static_cast<unsigned char>(bytes[2]) == 0xBF;
        out.text = std::move(text);
        out.reliable = LooksLikeText(out.text);
        return out;
    }

    out.encoding = TextEncoding::CodePage;
    // Reached only when the bytes are not valid UTF-8.
    out.codePage = platform::legacyCodePage();
    if (auto decoded = platform::decodeCodePage(bytes, out.codePage.constData()))
        out.text = std::move(*decoded);
    else
        out.text = QString::fromLatin1(bytes); // the code page is unknown to iconv
    out.reliable = LooksLikeText(out.text);
    return out;
}

DecodedText DecodeText(QByteArrayView bytes)
{
    Utf16MarkScan scan;
    scan.Feed(bytes);
    // A little-endian mark, or a big-endian one whose line feeds are UTF-16 units.
    if (const std::optional<bool> little = scan.Mark())
        return DecodeUtf16Text(bytes.sliced(2), *little);
    const QByteArrayView text = bytes.sliced(scan.MarkBytes());
    // No UTF-8 or code-page text holds a NUL byte.
    if (text.contains('\0')) {
        // An unmarked UTF-16 guess is kept only when it decodes cleanly. Otherwise the bytes go to
        // 8-bit decoding, where the NULs make the result unreliable.
        if (const std::optional<bool> little = Utf16OrderWithoutMark(text)) {
            DecodedText out = DecodeUtf16Text(text, *little);
            if (out.reliable)
                return out;
        }
    }
    return DecodeEightBitText(text);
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
    // The same guard as in decodeUtf16, against an empty view without data.
    if (!text.isEmpty())
        qToLittleEndian<char16_t>(text.utf16(), text.size(), out.data() + 2);
    return out;
}

std::optional<DecodedText> TextFile::Read(const QString &path)
{
    // Files compiled into the program (":/...") are Qt's, never a pipe.
    if (path.startsWith(u':')) {
        QFile file(path);
        // The size is checked before readAll, so an oversized resource is never loaded.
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
    // Commit runs only after the whole Write succeeds.
    if (file.Open(permissions, applies) && file.Write(bytes) && file.Commit())
        return true;
    if (failure)
        *failure = file.Failure();
    return false;
}

TextFile::NewFile TextFile::CreateEmptyUtf16(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!platform::MakeFolders(folder) || !platform::MayWriteInFolder(folder))
        return NewFile::Failed;
    // NewOnly: a file that appeared since any earlier check is never written over.
    QFile file(path);
    // A failed open is reported as Exists when a file is there, else Failed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return file.exists() ? NewFile::Exists : NewFile::Failed;
    // The file holds only the little-endian mark: an empty UTF-16LE text.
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
    // Every line, the last included, ends in CR LF.
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return WriteBytes(path, EncodeUtf16LeWithMark(text));
}

} // namespace slate
