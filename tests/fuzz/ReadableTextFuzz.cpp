// Random bytes as a damaged settings file, handed over in pieces of random
// sizes: what is kept never depends on where the pieces end, every kept line
// can be read, and the kept text survives its write and a read.
#include "device/files/Profile.h"
#include "device/files/ReadableText.h"
#include "platform/LegacyCodePage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace slate;

namespace {

constexpr qsizetype kFuzzLineChars = 40;
constexpr qint64 kFuzzKeptBytes = 4096;

// Hands bytes to `feed` in the pieces sizes give, until it returns false.
template <typename Feed>
void InPieces(QByteArrayView bytes, const std::uint8_t *sizes, std::size_t sizeCount, Feed &&feed)
{
    std::size_t next = 0;
    while (!bytes.isEmpty()) {
        const qsizetype size = sizeCount ? std::min<qsizetype>(bytes.size(), 1 + sizes[next++ % sizeCount] % 9)
                                         : bytes.size();
        if (!feed(bytes.first(size)))
            break;
        bytes = bytes.sliced(size);
    }
}

// The file scanned whole first, then read, as ReadReadableText does.
ReadableText ReadInPieces(QByteArrayView bytes, const std::uint8_t *sizes, std::size_t sizeCount)
{
    Utf16MarkScan wholeFile;
    InPieces(bytes, sizes, sizeCount, [&wholeFile](QByteArrayView piece) { return wholeFile.Feed(piece); });
    ReadableTextReader reader(kFuzzLineChars, kFuzzKeptBytes, wholeFile);
    InPieces(bytes, sizes, sizeCount, [&reader](QByteArrayView piece) { return reader.Feed(piece); });
    return reader.Finish();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the legacy code page in force, the second how
    // many of the bytes after it give the pieces' sizes.
    static const char *const codePages[] = {"CP1252", "CP936", "CP1251"};
    platform::setLegacyCodePage(codePages[data[0] % 3]);
    const std::size_t sizeCount = std::min<std::size_t>(data[1] % 8, size - 2);
    const std::uint8_t *sizes = data + 2;
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 2 + sizeCount),
                               static_cast<qsizetype>(size - 2 - sizeCount));

    const ReadableText whole = ReadInPieces(bytes, nullptr, 0);
    const ReadableText pieces = ReadInPieces(bytes, sizes, sizeCount);
    if (pieces.kept.text != whole.kept.text || pieces.kept.encoding != whole.kept.encoding
        || pieces.leftOut != whole.leftOut || pieces.anySetting != whole.anySetting)
        std::abort();
    for (const QString &line : SplitTextLines(whole.kept.text))
        if (line.size() > kFuzzLineChars || !LooksLikeText(line))
            std::abort();
    if (DecodeText(ProfileFile(whole.kept).Encode()).text != whole.kept.text)
        std::abort();
    return 0;
}
