/*
 * Converts a layer's zoom window into the per-cent figures the properties panel shows, and serves
 * its numeric edits: a value in tenths for the field operations, and a text stepped by a delta.
 */
#include "layers/LayerPropertyValues.h"

#include "device/files/LeadingInt.h"

namespace slate {

namespace {

constexpr double kFull = kLayerZoomFull;

double ZoomPercent(std::uint16_t size)
{
    // Zoom is the full size over the active size, so a size of a tenth of kFull gives 1000; a size
    // of 0 counts as the whole source and gives 100.
    return kFull * 100.0 / (size == 0 ? kFull : double(size));
}

double PanPercent(std::uint16_t offset, std::uint16_t size)
{
    const double free = size == 0 || size >= kLayerZoomFull ? kFull : kFull - size;
    return double(offset) * 100.0 / free;
}

} // namespace

LayerZoomView ZoomViewOf(const _LAYER_INFO &layer)
{
    LayerZoomView view;
    view.zoomH = ZoomPercent(layer.ZOOMHACTIVE);
    view.zoomV = ZoomPercent(layer.ZOOMVACTIVE);
    view.panH = PanPercent(layer.ZOOMHS, layer.ZOOMHACTIVE);
    view.panV = PanPercent(layer.ZOOMVS, layer.ZOOMVACTIVE);
    return view;
}

int TenthsOf(double value)
{
    return int(float(value) * 10.0f);
}

QString SteppedEditText(const QString &text, int delta)
{
    return QString::number(qint64(LeadingInt(text)) + delta);
}

} // namespace slate
