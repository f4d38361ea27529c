#include "workarea/CanvasItemChange.h"

namespace slate {

// Builds the copy reported for a finished change. A screen carries only its output's left and top
// as the mosaic position; a layer's record is filled from its output rectangle and fields, always
// switched on.
CanvasItemChange MakeItemChange(const CCell &cell)
{
    CanvasItemChange change;
    change.key = cell.key();
    const EdgeRect &o = cell.m_rcOutput;
    if (cell.isScreen()) {
        change.mosaicLeft = o.left;
        change.mosaicTop = o.top;
        return change;
    }
    _LAYER_INFO &layer = change.layer;
    layer.id = cell.m_nLayerId;
    layer.source = cell.m_nPortId;
    layer.HS = o.left;
    layer.VS = o.top;
    layer.HACTIVE = o.width();
    layer.VACTIVE = o.height();
    layer.onOff = 1;
    layer.borderOn = cell.m_bBorder ? 1 : 0;
    // The colour's low byte is red, the next is green and the third is blue.
    layer.borderRed = int(cell.m_crBorder & 0xFF);
    layer.borderGreen = int((cell.m_crBorder >> 8) & 0xFF);
    layer.borderBlue = int((cell.m_crBorder >> 16) & 0xFF);
    layer.area4k = std::uint8_t(cell.m_nQuarter);
    layer.lastLeft = layer.lastTop = layer.lastRight = layer.lastBottom = 0;
    layer.remark.clear();
    return change;
}

} // namespace slate
