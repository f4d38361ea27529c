#include "device/files/ReadableText.h"

#include "device/files/Profile.h"
#include "platform/RegularFile.h"

#include <algorithm>
#include <cstring>

namespace slate {

namespace {

constexpr qsizetype kReadPieceBytes = 1 << 20;
// How much of the start tells how the text is stored, when no mark does.
constexpr qsizetype kSampleBytes = 1 << 20;
// Of a line too long to keep, the start kept to tell whether it is a header.
constexpr qsizetype kOverlongStartUnits = 16;
// An 8-bit encoding takes at most this many bytes for one UTF-16 character
// (UTF-8 three, the legacy code pages two).
constexpr qsizetype kMaxBytesPerCharacter = 4;

// How the file's bytes make characters and lines.
struct TextUnits {
    int size = 1;           // bytes per unit: 2 for UTF-16
    bool bigEndian = false; // for UTF-16
    qsizetype markBytes = 0; // the byte-order mark at the start, not part of a line
};

// From the scan of the whole file and the sample at its start.
TextUnits UnitsOf(const Utf16MarkScan &wholeFile, QByteArrayView start)
{
    if (const std::optional<bool> little = wholeFile.Mark())
        return {2, !*little, 2};
    const qsizetype markBytes = std::min(start.size(), wholeFile.MarkBytes());
    const QByteArrayView sample = start.sliced(markBytes);
    if (const std::optional<bool> little = Utf16OrderWithoutMark(sample.first(sample.size() & ~qsizetype(1))))
        return {2, !*little, markBytes};
    return {1, false, markBytes};
}

} // namespace

// Cuts the bytes into lines as they come, at line feeds of whole units,
// keeping each line that is not too long, within a limit on all it keeps. A
// line too long keeps only its start, followed by a character no text holds,
// so that the line reader leaves it out and still tells a header.
class ReadableTextReader::Cutter {
public:
    Cutter(TextUnits units, qsizetype maxLineChars, qint64 maxKeptBytes)
        : units_(units)
        , maxLineBytes_(units.size == 2 ? (maxLineChars + 2) * 2 : maxLineChars * kMaxBytesPerCharacter + 2)
        , maxKeptBytes_(maxKeptBytes)
    {
    }

    // False once nothing more is kept.
    bool Feed(QByteArrayView bytes)
    {
        if (!carry_.isEmpty()) {
            const qsizetype need = std::min(bytes.size(), units_.size - carry_.size());
            carry_ += bytes.first(need);
            bytes = bytes.sliced(need);
            if (carry_.size() == units_.size) {
                Cut(carry_);
                carry_.clear();
            }
        }
        const qsizetype whole = bytes.size() - bytes.size() % units_.size;
        Cut(bytes.first(whole));
        carry_ = bytes.sliced(whole).toByteArray();
        return !full_;
    }

    void Finish()
    {
        if (!carry_.isEmpty())
            leftOut_ = true; // half a character
        if (!line_.isEmpty() || overlong_)
            EndLine();
    }

    const TextUnits &Units() const { return units_; }
    const QByteArray &Kept() const { return kept_; }
    bool LeftOut() const { return leftOut_; }

private:
    // Whole units, in order.
    void Cut(QByteArrayView bytes)
    {
        qsizetype from = 0;
        while (from < bytes.size() && !full_) {
            const qsizetype end = LineEnd(bytes, from);
            if (end < 0) {
                Add(bytes.sliced(from));
                return;
            }
            Add(bytes.sliced(from, end - from));
            EndLine();
            from = end;
        }
    }

    // Just past the next line feed at or after from; -1 when there is none.
    qsizetype LineEnd(QByteArrayView bytes, qsizetype from) const
    {
        const char *data = bytes.data();
        for (qsizetype at = from; at < bytes.size();) {
            const void *found = std::memchr(data + at, '\n', std::size_t(bytes.size() - at));
            if (!found)
                return -1;
            const qsizetype feed = static_cast<const char *>(found) - data;
            if (units_.size == 1)
                return feed + 1;
            // A line feed unit: 0A 00, or 00 0A in big-endian order.
            const qsizetype unitStart = feed - feed % 2;
            const qsizetype other = units_.bigEndian ? unitStart : unitStart + 1;
            if (feed == (units_.bigEndian ? unitStart + 1 : unitStart) && data[other] == 0)
                return unitStart + 2;
            at = feed + 1;
        }
        return -1;
    }

    void Add(QByteArrayView part)
    {
        if (overlong_)
            return;
        if (line_.size() + part.size() <= maxLineBytes_) {
            line_ += part;
            return;
        }
        overlong_ = true;
        const qsizetype start = kOverlongStartUnits * units_.size;
        if (line_.size() < start)
            line_ += part.first(std::min(part.size(), start - line_.size()));
    }

    void EndLine()
    {
        QByteArray line = overlong_ ? OverlongStart() : line_;
        if (overlong_)
            leftOut_ = true;
        line_.clear();
        overlong_ = false;
        if (qint64(kept_.size()) + line.size() > maxKeptBytes_) {
            full_ = true;
            leftOut_ = true;
            return;
        }
        kept_ += line;
    }

    // The start of an overlong line, a character no text holds, a line feed.
    QByteArray OverlongStart() const
    {
        QByteArray start;
        if (units_.size == 2) {
            start = line_.first(std::min(line_.size(), kOverlongStartUnits * 2) & ~qsizetype(1));
            start += units_.bigEndian ? QByteArray("\0\x01\0\n", 4) : QByteArray("\x01\0\n\0", 4);
            return start;
        }
        // Only its ASCII start: a character cut in two would change how the
        // whole file decodes.
        for (const char c : line_.first(std::min(line_.size(), kOverlongStartUnits))) {
            if (quint8(c) >= 0x80)
                break;
            start += c;
        }
        return start + "\x01\n";
    }

    const TextUnits units_;
    const qsizetype maxLineBytes_;
    const qint64 maxKeptBytes_;
    QByteArray carry_; // the start of a unit cut by a piece's end
    QByteArray line_;
    bool overlong_ = false;
    QByteArray kept_;
    bool leftOut_ = false;
    bool full_ = false;
};

ReadableTextReader::ReadableTextReader(qsizetype maxLineChars, qint64 maxKeptBytes, const Utf16MarkScan &wholeFile)
    : maxLineChars_(maxLineChars), maxKeptBytes_(maxKeptBytes), wholeFile_(wholeFile)
{
}

ReadableTextReader::~ReadableTextReader() = default;

bool ReadableTextReader::Feed(QByteArrayView piece)
{
    if (cutter_)
        return cutter_->Feed(piece);
    start_ += piece;
    if (start_.size() < kSampleBytes)
        return true;
    return Begin();
}

bool ReadableTextReader::Begin()
{
    const TextUnits units = UnitsOf(wholeFile_, QByteArrayView(start_).first(std::min(start_.size(), kSampleBytes)));
    cutter_ = std::make_unique<Cutter>(units, maxLineChars_, maxKeptBytes_);
    const bool more = cutter_->Feed(QByteArrayView(start_).sliced(units.markBytes));
    start_ = QByteArray();
    return more;
}

ReadableText ReadableTextReader::Finish()
{
    ReadableText readable;
    if (!cutter_ && start_.isEmpty())
        return readable; // nothing at all
    if (!cutter_)
        Begin();
    cutter_->Finish();
    readable.leftOut = cutter_->LeftOut();

    // The kept lines decode in the form the file was found to have.
    const TextUnits &units = cutter_->Units();
    readable.kept = units.size == 2 ? DecodeUtf16Text(cutter_->Kept(), !units.bigEndian)
                                    : DecodeEightBitText(cutter_->Kept());

    QString kept;
    bool underUnreadableHeader = false;
    ForEachTextLine(readable.kept.text, [&](QStringView line) {
        const bool isText = line.size() <= maxLineChars_ && LooksLikeText(line);
        const ProfileLine parsed = ParseProfileLine(line);
        if (parsed.kind == ProfileLine::Section)
            underUnreadableHeader = !isText;
        if (!isText || underUnreadableHeader) {
            readable.leftOut = true;
            return true;
        }
        readable.anySetting = readable.anySetting || parsed.kind != ProfileLine::Other;
        kept += line;
        kept += u"\r\n";
        return true;
    });
    readable.kept.text = std::move(kept);
    readable.kept.reliable = true;
    return readable;
}

std::optional<ReadableText> ReadReadableText(const QString &path, qsizetype maxLineChars, qint64 maxKeptBytes)
{
    // Read twice where the start looks like a mark: what the two bytes are
    // depends on the line ends of the whole file.
    Utf16MarkScan wholeFile;
    if (!platform::ReadRegularFileInPieces(path, kReadPieceBytes,
                                           [&wholeFile](QByteArrayView piece) { return wholeFile.Feed(piece); }))
        return std::nullopt;
    ReadableTextReader reader(maxLineChars, maxKeptBytes, wholeFile);
    if (!platform::ReadRegularFileInPieces(path, kReadPieceBytes,
                                           [&reader](QByteArrayView piece) { return reader.Feed(piece); }))
        return std::nullopt;
    return reader.Finish();
}

} // namespace slate
