/*
 * Rejects any name that cannot stand alone as a single file name within a folder.
 */
#include "workarea/SceneFileName.h"

namespace slate {

bool IsOnePathComponent(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    // Both slash kinds, colons, DEL and characters below space are refused.
    for (const QChar c : name)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

} // namespace slate
