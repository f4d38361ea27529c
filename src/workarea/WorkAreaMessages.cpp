/*
 * Picks among three translations of one message by the language the settings name.
 */
#include "workarea/WorkAreaMessages.h"

#include "device/files/SettingsFile.h"

namespace slate {

QString WorkAreaText(const QString &english, const QString &chinese, const QString &russian)
{
    const QString language = GetCurLanguage();
    if (language == QLatin1String("Chinese"))
        return chinese;
    if (language == QLatin1String("Russian"))
        return russian;
    // Any other language name, an empty one included, falls back to English.
    return english;
}

} // namespace slate
