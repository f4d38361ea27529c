#include "workarea/CanvasLabels.h"

#include "device/tables/DecimalText.h"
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

QLatin1String AreaEnding(const _LAYER_INFO &layer, const InputTable &inputs)
{
    const PortId source = layer.sourcePort();
    switch (PortTypeMaskOf(source)) {
    case PortType::FourK: {
        static const char *const areas[] = {" A", " B", " C", " D"};
        if (layer.area4k >= 1 && layer.area4k <= 4)
            return QLatin1String(areas[layer.area4k - 1]);
        return {};
    }
    case PortType::DpHalves: {
        const _INPUT_INFO *input = inputs.FindInputByPortId(source);
        if (!input || !input->signal || !IsWideSignal(*input->signal) || layer.area4k > 1)
            return {};
        return QLatin1String(layer.area4k == 0 ? " L" : " R");
    }
    default: return {};
    }
}

} // namespace

QString LayerCellLabel(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs)
{
    const QString name = inputs.empty() ? QStringLiteral("N/A") : GetInputPortName(layer.sourcePort(), inputs);
    // Joined in one allocation: a load labels every layer window.
    const DecimalText number(layer.id + 1);
    if (withAreaEnding)
        return QLatin1String("Layer-") % number.view() % QLatin1String(" : Src.:") % name
               % AreaEnding(layer, inputs);
    return QLatin1String("Layer-") % number.view() % QLatin1String(" : Src.:") % name;
}

QString ScreenCellLabel(const _SCREEN_INFO &screen, bool haveOutputs)
{
    if (!haveOutputs)
        return screen.name % QLatin1String(":N/A");
    return screen.name % QLatin1Char(':') % GetOutputPortName(screen.outputPortId());
}

} // namespace slate
