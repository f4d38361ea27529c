/*
 * Turns text typed into a layer list cell into a number and writes it into the matching field of a
 * layer record. The result says whether the window moved or resized, another field changed, or the
 * edit was refused.
 */
#include "layers/LayerCellEdit.h"

#include "layers/LayerRowTexts.h"

#include <algorithm>

namespace slate {

int CellNumber(const QString &typed)
{
    // Only the first nine characters count, so at most nine digits are read and the long long
    // cannot overflow. For example, " -42x" skips the space, takes the minus and reads 42, giving
    // -42.
    const QString text = typed.left(9);
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0; // nine digits at most: no overflow
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = value * 10 + (text[i].unicode() - u'0');
    return int(negative ? -value : value);
}

CellEditOutcome ApplyCellEdit(_LAYER_INFO &layer, int column, const QString &text)
{
    const int n = CellNumber(text);
    switch (column) {
    case kLayerColLeft:
        layer.lastLeft = layer.HS;
        layer.HS = n;
        return CellEditOutcome::WindowChanged;
    case kLayerColTop:
        layer.lastTop = layer.VS;
        layer.VS = n;
        return CellEditOutcome::WindowChanged;
    case kLayerColWidth:
        if (n <= 0)
            return CellEditOutcome::Refused;
        // The old right edge is kept before the width changes: HS 100 with HACTIVE 200 stores
        // lastRight 300.
        layer.lastRight = layer.HS + layer.HACTIVE;
        layer.HACTIVE = n;
        return CellEditOutcome::WindowChanged;
    case kLayerColHeight:
        if (n <= 0)
            return CellEditOutcome::Refused;
        layer.lastBottom = layer.VS + layer.VACTIVE;
        layer.VACTIVE = n;
        return CellEditOutcome::WindowChanged;
    case kLayerColTransparency:
        layer.transparency = std::clamp(n, 0, 255);
        return CellEditOutcome::Changed;
    default: return CellEditOutcome::None;
    }
}

} // namespace slate
