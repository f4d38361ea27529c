// Random bytes as a text file in every encoding the reader knows: decoding and
// line splitting never fail, and UTF-16 text survives a write and a read.
#include "device/files/TextFile.h"
#include "platform/LegacyCodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace slate;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const char *const codePages[] = {"CP1252", "CP936", "CP1251"};
    platform::setLegacyCodePage(codePages[data[0] % 3]);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    const DecodedText decoded = DecodeText(bytes);
    const QStringList lines = SplitTextLines(decoded.text);
    for (const QString &line : lines) {
        if (line.contains(u'\n'))
            std::abort();
    }
    if (DecodeText(EncodeUtf16LeWithMark(decoded.text)).text != decoded.text)
        std::abort();
    return 0;
}
