/*
 * Keeps a flag under the Download section's CutOff key, with "1" meaning set. The writer reads the
 * flag first and writes "1" or "0" only when it differs, so an unchanged flag reports success.
 */
#include "shell/CutDownloadNote.h"

#include "device/files/SettingsFile.h"

namespace slate {

namespace {

constexpr char16_t kSection[] = u"Download";
constexpr char16_t kKey[] = u"CutOff";

} // namespace

bool CutDownloadNoted(const SettingsFile &settings)
{
    // A missing key or any other value reads as not set.
    return settings.Read(kSection, kKey) == QLatin1String("1");
}

bool NoteCutDownload(const SettingsFile &settings, bool cut)
{
    if (CutDownloadNoted(settings) == cut)
        return true;
    return settings.Write(QString::fromUtf16(kSection), QString::fromUtf16(kKey),
                          cut ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace slate
