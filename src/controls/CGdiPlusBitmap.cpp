/*
 * Loads a compiled-in PNG by resource id and reports whether it decoded.
 */
#include "controls/CGdiPlusBitmap.h"

#include "controls/SkinResources.h"

namespace slate {

bool CGdiPlusBitmapResource::Load(int resourceId)
{
    m_bitmap = LoadPngResource(resourceId);
    return !m_bitmap.isNull();
}

} // namespace slate
