#include "device/link/StreamReassembler.h"

#include "device/protocol/LargePackage.h"

#include <algorithm>

namespace slate {

std::size_t StreamReassembler::Scan(std::span<const std::uint8_t> run, std::size_t stopAt,
                                    const FrameScanner::FrameHandler &onFrame,
                                    const FrameScanner::BadPackageHandler &onBadPackage,
                                    const FrameScanner::DataPackageHandler &onDataPackage)
{
    std::size_t i = 0;
    while (i < stopAt) {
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
                FrameScanner::ScanPackageFrames(package, onFrame, onDataPackage);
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
    return i;
}

void StreamReassembler::Feed(std::span<const std::uint8_t> bytes, const FrameScanner::FrameHandler &onFrame,
                             const FrameScanner::BadPackageHandler &onBadPackage,
                             const FrameScanner::DataPackageHandler &onDataPackage)
{
    std::span<const std::uint8_t> run = bytes;
    if (!m_pending.empty()) {
        // Only as much of the read joins the kept bytes as a package needs:
        // whatever starts among them ends within it.
        const std::size_t kept = m_pending.size();
        const std::size_t joined = std::min(bytes.size(), LargePackage::kSize);
        m_pending.insert(m_pending.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(joined));
        const std::size_t at = Scan(m_pending, kept, onFrame, onBadPackage, onDataPackage);
        if (at < kept) {
            // Still incomplete, which it can only be when the whole read joined.
            m_pending.erase(m_pending.begin(), m_pending.begin() + std::ptrdiff_t(at));
            return;
        }
        m_pending.clear();
        run = bytes.subspan(at - kept);
    }
    const std::size_t at = Scan(run, run.size(), onFrame, onBadPackage, onDataPackage);
    // Whatever stopped the scan is shorter than a package, so this stays bounded.
    m_pending.assign(run.begin() + std::ptrdiff_t(at), run.end());
}

} // namespace slate
