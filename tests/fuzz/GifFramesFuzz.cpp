// The GIF walker must stay inside any bytes it is handed and cut out only
// frames that lie wholly inside them.
#include "controls/GifFrames.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const slate::GifLayout layout = slate::SplitGif(bytes);
    for (const auto &frame : layout.frames)
        if (frame.gif.size() > bytes.size() + 1)
            std::abort();
    for (qsizetype pos = 0; pos < bytes.size() && pos < 64; ++pos) {
        const int length = slate::GifBlockLength(bytes, pos);
        if (length > 0 && pos + length > bytes.size())
            std::abort();
    }
    return 0;
}
