// Random bytes as a picture file for a background slot: the header checks,
// then the row stream over whatever they let through, and the same bytes as
// a thumbnail data package.
#include "device/protocol/LargePackage.h"
#include "device/protocol/UploadReplies.h"
#include "overlays/BmpPicture.h"

#include <QBuffer>

#include <array>
#include <cstddef>
#include <cstdint>

using namespace slate;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QBuffer file;
    file.setData(reinterpret_cast<const char *>(data), qsizetype(size));
    file.open(QIODevice::ReadOnly);
    if (auto info = ReadBmpInfo(file)) {
        BmpRowStream stream(file, *info);
        std::array<std::uint8_t, 1344> chunk{};
        std::size_t got = 1;
        while (!stream.AtEnd() && got > 0) {
            if (!stream.Read(chunk.data(), chunk.size(), got))
                __builtin_trap(); // the checks promised the rows lie within the file
        }
    }
    std::array<std::uint8_t, LargePackage::kSize> package{};
    std::copy_n(data, std::min(size, package.size()), package.begin());
    (void)DecodeSlotDataPart(package);
    return 0;
}
