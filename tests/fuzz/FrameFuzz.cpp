// Random bytes through frame and package validation: every offset is tried as
// a start, as a stream reader would.
#include "device/protocol/AckPayload.h"
#include "device/protocol/CommandFrame.h"
#include "device/protocol/LargePackage.h"

#include <cstddef>
#include <cstdint>
#include <span>

using namespace slate;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const auto rest = bytes.subspan(at);
        if (auto frame = CommandFrame::parse(rest)) {
            if (frame->id() == RPL_ACK)
                (void)AckPayload::parse(frame->params());
        }
        if (LargePackage::couldBePackagePrefix(rest)) {
            if (auto package = LargePackage::parse(rest))
                (void)package->frames();
        }
    }
    return 0;
}
