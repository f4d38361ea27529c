#pragma once

#include "platform/FileReplacement.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace slate {

// How a text file's bytes were stored.
enum class TextEncoding {
    Utf16Le,  // began with the mark FF FE, or UTF-16LE text without it
    Utf16Be,  // began with the mark FE FF, or UTF-16BE text without it
    Utf8,     // valid UTF-8, with or without the mark EF BB BF
    CodePage, // anything else: the legacy code page of the current language
};

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf16Le;
    bool utf8Mark = false; // the UTF-8 form began with EF BB BF
    QByteArray codePage;   // the code page used, for TextEncoding::CodePage
    // False when the bytes fit no text form (NUL or other control characters
    // that no text file of ours holds): the text is a guess, and writing it
    // back would damage the file.
    bool reliable = true;
};

// Files larger than this are not read as text: every text file of the program
// is small, and a bigger one is not one of ours.
inline constexpr qint64 kMaxTextFileBytes = 64 * 1024 * 1024;

// FF FE means UTF-16LE and FE FF UTF-16BE (a trailing odd byte is dropped),
// unless the file's line ends are those of 8-bit text (Utf16MarkScan): then
// FE FF is left out, as a mark is, and what follows is read as below. Bytes
// with NULs are UTF-16 without a mark when the NULs fall on one side of the
// byte pairs, as the ASCII characters of any INI or list file put them.
// Otherwise valid UTF-8 is UTF-8, and anything else is read in the legacy
// code page of the current language.
DecodedText DecodeText(QByteArrayView bytes);

// The same for bytes whose form is known, without a mark: UTF-16 of the
// given order (little-endian when true), or 8-bit text (UTF-8 when valid,
// else the legacy code page).
DecodedText DecodeUtf16Text(QByteArrayView bytes, bool littleEndian);
DecodedText DecodeEightBitText(QByteArrayView bytes);

// Whether the bytes at a file's start are a UTF-16 mark, told over the whole
// file, handed over in pieces in order. FF FE always is: the program writes
// UTF-16LE, and every text it writes must read back as written, whatever
// bytes its characters have. FE FF is not when the rest holds a line feed
// byte and no line feed character of that order (00 0A where a character
// starts): a legacy code page whose first characters have the mark's bytes
// ("þÿ" in CP1252, "юя" in CP1251), spoilt or by chance. Every line the
// program writes in UTF-16BE (only into a file read so) ends in 00 0A.
class Utf16MarkScan {
public:
    // False once the answer is known: the rest need not be handed over.
    bool Feed(QByteArrayView piece);
    // After the last piece: the mark's byte order (true: little-endian);
    // nullopt when there is none.
    std::optional<bool> Mark() const;
    // The bytes at the start that are no text: a mark, or FE FF standing
    // where one goes without being one.
    qsizetype MarkBytes() const;

private:
    enum class Start { Unknown, None, Little, Big };
    Start start_ = Start::Unknown;
    char first_ = 0;
    qint64 seen_ = 0;
    char last_ = 0;
    bool lineFeedByte_ = false;
    bool lineFeedUnit_ = false;
};

// Utf16MarkScan over the whole of bytes.
std::optional<bool> Utf16Mark(QByteArrayView bytes);

// Which side of the byte pairs the NULs of mark-less UTF-16 fall on (true:
// little-endian): the ASCII characters of every INI or list line (names, '=',
// line ends) put theirs on the high side. nullopt when they fit neither.
std::optional<bool> Utf16OrderWithoutMark(QByteArrayView bytes);

// Text holds no control character but tab, line feed and carriage return.
bool LooksLikeText(QStringView text);

// Lines end at LF; each loses one CR before it, or a CR that ends the text.
// A final line without a line end is a line; an empty text has none.
QStringList SplitTextLines(QStringView text);

// Calls `line(QStringView)` for each line of `text` by the rule of
// SplitTextLines, without copying them; stops when it returns false.
template <typename LineFn>
void ForEachTextLine(QStringView text, LineFn &&line)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        const bool lastLine = end < 0;
        if (lastLine)
            end = text.size();
        QStringView one = text.sliced(start, end - start);
        if (one.endsWith(u'\r'))
            one.chop(1);
        if (!line(one) || lastLine)
            return;
        start = end + 1;
    }
}

// The mark FF FE followed by the text as UTF-16LE.
QByteArray EncodeUtf16LeWithMark(QStringView text);
// The mark FE FF followed by the text as UTF-16BE.
QByteArray EncodeUtf16BeWithMark(QStringView text);

// The program's line-oriented text files: read whole with encoding detection,
// written whole (or not at all) as UTF-16LE with the mark.
class TextFile {
public:
    // nullopt when the file is missing, unreadable or too large.
    static std::optional<DecodedText> Read(const QString &path);
    static std::optional<QStringList> ReadLines(const QString &path);

    // Replaces the file in one step (platform::FileReplacement, which says
    // what it refuses); the old file stays when anything fails, and failure
    // says why. With permissions given they are set on the new file (for
    // whom `applies` says), else it keeps the old one's.
    [[nodiscard]] static bool WriteBytes(const QString &path, const QByteArray &bytes,
                                         std::optional<QFileDevice::Permissions> permissions = std::nullopt,
                                         platform::FileWriteFailure *failure = nullptr,
                                         platform::PermissionsFor applies = platform::PermissionsFor::AnyFile);
    // A new text file holding only the UTF-16LE byte-order mark (an empty
    // project), its folder made first. A file already there is left alone.
    enum class NewFile { Created, Exists, Failed };
    [[nodiscard]] static NewFile CreateEmptyUtf16(const QString &path);
    // Each line is written followed by CR LF.
    static bool WriteUtf16Lines(const QString &path, const QStringList &lines);
};

} // namespace slate
