#include "device/link/StreamReassembler.h"

#include "device/protocol/LargePackage.h"

namespace slate {

void StreamReassembler::Feed(std::span<const std::uint8_t> bytes, const FrameScanner::FrameHandler &onFrame,
                             const FrameScanner::BadPackageHandler &onBadPackage)
{
    std::vector<std::uint8_t> joined;
    std::span<const std::uint8_t> run = bytes;
    if (!m_pending.empty()) {
        joined.swap(m_pending);
        joined.insert(joined.end(), bytes.begin(), bytes.end());
        run = joined;
    }

    std::size_t i = 0;
    while (i < run.size()) {
        const auto rest = run.subspan(i);
        if (CommandFrame::hasStart(rest)) {
            if (rest.size() < CommandFrame::kSize)
                break;
            // A start that fails its sum was no frame: the scan goes on
            // from its next byte, so a stray ED CB never swallows the
            // frames behind it.
            if (auto frame = CommandFrame::parse(rest)) {
                onFrame(*frame);
                i += CommandFrame::kSize;
            } else {
                ++i;
            }
        } else if (LargePackage::hasPackageMagic(rest)) {
            if (rest.size() < LargePackage::kSize)
                break;
            const auto package = rest.first(LargePackage::kSize);
            if (LargePackage::isValid(package)) {
                FrameScanner::ScanPackageFrames(package, onFrame);
                i += LargePackage::kSize;
            } else {
                // Likewise for a magic that starts no package.
                if (onBadPackage)
                    onBadPackage(package.first(LargePackage::kDataSize));
                ++i;
            }
        } else if ((rest.size() == 1 && rest[0] == CommandFrame::kStart0) ||
                   (rest.size() < LargePackage::kMagicSize && LargePackage::couldBePackagePrefix(rest))) {
            // The start of a frame or package whose next bytes are still on the way.
            break;
        } else {
            ++i;
        }
    }
    // Whatever stopped the scan is shorter than a package, so this stays bounded.
    m_pending.assign(run.begin() + std::ptrdiff_t(i), run.end());
}

} // namespace slate
