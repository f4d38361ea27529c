#pragma once

#include "device/files/TextFile.h"

#include <QString>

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
// left out. nullopt when the file cannot be read at all.
std::optional<ReadableText> ReadReadableText(const QString &path, qsizetype maxLineChars, qint64 maxKeptBytes);

} // namespace slate
