#include "workarea/CanvasLabels.h"

#include "device/tables/InputTable.h"
#include "device/tables/PortName.h"

#include <QStringBuilder>

namespace slate {
namespace {

// A two-half input's signal is wide when it is not a plain 3840 x 2160 one
// and wider than 2304.
bool IsWideSignal(const _SIGNAL_INFO &s)
{
    if (s.SIGNALHACTIVE == 3840)
        return s.SIGNALVACTIVE != 2160;
    return s.SIGNALHACTIVE > 2304;
}

QString AreaEnding(const _LAYER_INFO &layer, const InputTable &inputs)
{
    const PortId source = layer.sourcePort();
    switch (PortTypeMaskOf(source)) {
    case PortType::FourK:
        if (layer.area4k >= 1 && layer.area4k <= 4)
            return QStringLiteral(" ") + QChar(u'A' + (layer.area4k - 1));
        return {};
    case PortType::DpHalves: {
        const _INPUT_INFO *input = inputs.FindInputByPortId(source);
        if (!input || !input->signal || !IsWideSignal(*input->signal) || layer.area4k > 1)
            return {};
        return layer.area4k == 0 ? QStringLiteral(" L") : QStringLiteral(" R");
    }
    default: return {};
    }
}

} // namespace

QString LayerCellLabel(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs)
{
    const QString name = inputs.empty() ? QStringLiteral("N/A") : GetInputPortName(layer.sourcePort(), inputs);
    // Joined in one allocation: a load labels every layer window.
    if (withAreaEnding)
        return QLatin1String("Layer-") % QString::number(layer.id + 1) % QLatin1String(" : Src.:") % name
               % AreaEnding(layer, inputs);
    return QLatin1String("Layer-") % QString::number(layer.id + 1) % QLatin1String(" : Src.:") % name;
}

QString ScreenCellLabel(const _SCREEN_INFO &screen, bool haveOutputs)
{
    return screen.name + QLatin1Char(':')
           + (haveOutputs ? GetOutputPortName(screen.outputPortId()) : QStringLiteral("N/A"));
}

} // namespace slate
