#include "controls/SkinColors.h"

namespace slate {

QColor ColorFromRef(COLORREF ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

COLORREF RefFromColor(const QColor &colour)
{
    return RGBRef(colour.red(), colour.green(), colour.blue());
}

} // namespace slate
