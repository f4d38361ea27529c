/*
 * Cuts one run of received bytes into 39-byte command frames and 1360-byte packages, handing each
 * frame whose sum holds to onFrame. Scan walks the run one byte at a time. A package whose sum
 * holds goes to ScanPackageFrames, which scans its frame area through Scan again with framesOnly
 * set, so packages never nest. A frameless package goes to onDataPackage, and a package whose sum
 * fails goes to onBadPackage.
 */
#include "device/protocol/FrameScanner.h"

#include "device/protocol/LargePackage.h"

#include <algorithm>

namespace slate {

void FrameScanner::ScanPackageFrames(std::span<const std::uint8_t> package, const FrameHandler &onFrame,
                                     const DataPackageHandler &onDataPackage)
{
    if (package.size() < LargePackage::kSize)
        return;
    if (package[LargePackage::kCountOffset] == 0) {
        if (onDataPackage)
            onDataPackage(package.first(LargePackage::kSize));
        return;
    }
    // The count byte can exceed 34. Capping it keeps count x 39 (at most 1326) inside the 1344
    // data bytes, so the subspan stays inside the package.
    const std::size_t count =
        std::min<std::size_t>(package[LargePackage::kCountOffset], LargePackage::kMaxFrames);
    Scan(package.subspan(LargePackage::kDataOffset, count * CommandFrame::kSize), onFrame, {}, true);
}

void FrameScanner::Scan(std::span<const std::uint8_t> run, const FrameHandler &onFrame,
                        const BadPackageHandler &onBadPackage, bool framesOnly,
                        const DataPackageHandler &onDataPackage)
{
    std::size_t i = 0;
    while (i < run.size()) {
        const auto rest = run.subspan(i);
        if (CommandFrame::hasStart(rest)) {
            if (rest.size() < CommandFrame::kSize)
                return;
            if (auto frame = CommandFrame::parse(rest))
                onFrame(*frame);
            // A frame whose sum fails still advances 39 bytes, so its body is not searched again
            // for a start.
            i += CommandFrame::kSize;
        } else if (!framesOnly && LargePackage::hasPackageMagic(rest)) {
            if (rest.size() < LargePackage::kSize)
                return;
            const auto package = rest.first(LargePackage::kSize);
            if (LargePackage::isValid(package))
                ScanPackageFrames(package, onFrame, onDataPackage);
            else if (onBadPackage)
                onBadPackage(package.first(LargePackage::kDataSize));
            i += LargePackage::kSize;
        } else {
            ++i;
        }
    }
}

} // namespace slate
