// Random Annex B bytes through the check of a preview decoder's parameter
// sets: every set read stays inside the standard's ranges, and the check of
// the whole frame never reads outside it.
#include "platform/H264SequenceSize.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

using namespace slate::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto read = ReadH264SequenceSize(bytes)) {
        if (read->widthMacroblocks < 1 || read->widthMacroblocks > (1 << 20) || read->heightMacroblocks < 1 ||
            read->heightMacroblocks > (2 << 20) || read->referenceFrames < 0 || read->referenceFrames > 16 ||
            read->chromaFormat < 0 || read->chromaFormat > 3 || read->bitDepth < 8 || read->bitDepth > 14)
            std::abort();
    }
    const bool within = H264SequenceSizesWithin(bytes, {1920, 1088, 32768, 1, 8});
    const bool nothingWithin = H264SequenceSizesWithin(bytes, {0, 0, 0, 0, 0});
    // A frame that keeps within nothing has no set, and so keeps within anything.
    if (nothingWithin && !within)
        std::abort();
    return 0;
}
