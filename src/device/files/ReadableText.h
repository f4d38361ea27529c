#pragma once

#include "device/files/TextFile.h"

#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

namespace slate {

// What can be read of a file of INI lines, whatever its size.
struct ReadableText {
    DecodedText kept;        // the lines kept, each ended by CR LF, in the file's own encoding
    bool leftOut = false;    // lines were left out
    bool anySetting = false; // a kept line is a header or a key
};

// Reads the file in pieces and keeps the lines that can be read: each no
// longer than maxLineChars and holding no control character but tab and CR.
// A header that cannot be read takes the lines under it along, up to the
// next header, as the project reader leaves them out, so none of them counts
// in another section. Memory stays bounded: a line too long to keep is never
// held whole, and what is kept ends at maxKeptBytes of the file, the rest
// left out. A file that begins FE FF is read twice: what those two bytes
// are depends on the line ends of all of it (Utf16MarkScan). nullopt when
// the file cannot be read at all.
std::optional<ReadableText> ReadReadableText(const QString &path, qsizetype maxLineChars, qint64 maxKeptBytes);

// The same for bytes handed over in pieces of any size, in order: what is
// kept does not depend on where the pieces end. wholeFile: the same bytes,
// scanned whole before.
class ReadableTextReader {
public:
    ReadableTextReader(qsizetype maxLineChars, qint64 maxKeptBytes, const Utf16MarkScan &wholeFile);
    ~ReadableTextReader();
    ReadableTextReader(const ReadableTextReader &) = delete;
    ReadableTextReader &operator=(const ReadableTextReader &) = delete;

    // False once nothing more is kept: the rest need not be read.
    bool Feed(QByteArrayView piece);
    // After the last piece.
    ReadableText Finish();

private:
    class Cutter;
    // Decides how the text is stored from its start and cuts what came so far.
    bool Begin();
    const qsizetype maxLineChars_;
    const qint64 maxKeptBytes_;
    const Utf16MarkScan wholeFile_;
    QByteArray start_; // the first bytes, until they tell how the text is stored
    std::unique_ptr<Cutter> cutter_;
};

} // namespace slate
