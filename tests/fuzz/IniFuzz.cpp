// Random bytes as an INI file: lookups never fail, and a key that is set can
// always be read back from the rewritten file.
#include "device/files/Profile.h"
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
    // The first byte picks the legacy code page in force.
    static const char *const codePages[] = {"CP1252", "CP936", "CP1251"};
    platform::setLegacyCodePage(codePages[data[0] % 3]);
    const QByteArrayView bytes(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));

    ProfileFile file(DecodeText(bytes));
    (void)file.Value(u"Setting", u"Language");
    (void)file.Value(u"String", u"IDS_DAY");
    // Bytes that are no text are read, never written back.
    if (!file.reliable())
        return 0;

    file.SetValue(QStringLiteral("Fuzz"), QStringLiteral("key"), QStringLiteral("v\r\n[x]"));
    const ProfileFile reread(DecodeText(file.Encode()));
    if (reread.Value(u"fuzz", u"KEY") != QStringLiteral("v  [x]"))
        std::abort();
    return 0;
}
