/*
 * Builds layer and screen labels piece by piece into a CellLabelText, from the records and the
 * input table. LayerCellLabelKey packs everything a layer label depends on into one number, so an
 * item whose key has not changed can keep its string. The QString forms build on the stack and
 * then copy once.
 */
#include "workarea/CanvasLabels.h"

#include "device/tables/DecimalText.h"
#include "device/tables/InputTable.h"
#include "device/tables/PortName.h"

namespace slate {
namespace {

// A two-half input's signal is wide when it is not a plain 3840 x 2160 one
// and wider than 2304.
bool IsWideSignal(const _SIGNAL_INFO &s)
{
    // For example, 3840 x 2160 is not wide, 3840 x 2400 is wide, 2560 wide is wide and 1920 wide
    // is not.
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
        // area4k 1..4 gives " A".." D"; 0 or anything above 4 adds nothing.
        if (layer.area4k >= 1 && layer.area4k <= 4)
            return QLatin1String(areas[layer.area4k - 1]);
        return {};
    }
    case PortType::DpHalves: {
        const _INPUT_INFO *input = inputs.FindInputByPortId(source);
        // Half 0 gives " L" and half 1 gives " R". A missing input or signal, a narrow signal or a
        // half above 1 adds nothing.
        if (!input || !input->signal || !IsWideSignal(*input->signal) || layer.area4k > 1)
            return {};
        return QLatin1String(layer.area4k == 0 ? " L" : " R");
    }
    default: return {};
    }
}

} // namespace

void LayerCellLabel(CellLabelText &label, const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs)
{
    label.Append(QLatin1String("Layer-"));
    label.Append(DecimalText(layer.id + 1).view());
    label.Append(QLatin1String(" : Src.:"));
    // With an empty table no port text is looked up.
    if (inputs.empty()) {
        label.Append(QLatin1String("N/A"));
    } else {
        const PortId source = layer.sourcePort();
        // The port index is shown counted from 1.
        label.Append(DecimalText(PortIndexOf(source) + 1).view());
        label.Append(QLatin1String("-"));
        label.Append(InputTypeNameText(source, inputs));
        label.Append(QLatin1String(" "));
        label.Append(InputSuffixText(source));
    }
    if (withAreaEnding)
        label.Append(AreaEnding(layer, inputs));
}

std::uint64_t LayerCellLabelKey(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs)
{
    const PortId source = layer.sourcePort();
    // With an empty table, the label and its ending read no entries, so a key is still made.
    if (!inputs.empty()) {
        // What LayerCellLabel and AreaEnding look up in the table.
        if (PortTypeMaskOf(source) == PortType::FourK)
            return 0;
        if (withAreaEnding && PortTypeMaskOf(source) == PortType::DpHalves)
            return 0;
    }
    // The id has bits 24..39 of the key, so only ids under 65536 fit.
    if (layer.id < 0 || layer.id >= (1 << 16))
        return 0;
    // Bit 63 is set in every real key, so none equals the 0 that means no key. The other fields
    // are the empty-table flag at bit 41, the ending flag at bit 40, the area in bits 16..23 and
    // the source in the low bits.
    return std::uint64_t(1) << 63 | std::uint64_t(inputs.empty()) << 41 | std::uint64_t(withAreaEnding) << 40
           | std::uint64_t(layer.id) << 24 | std::uint64_t(layer.area4k) << 16 | source;
}

QString LayerCellLabel(const _LAYER_INFO &layer, bool withAreaEnding, const InputTable &inputs)
{
    CellLabelText label;
    LayerCellLabel(label, layer, withAreaEnding, inputs);
    return label.view().toString();
}

void ScreenCellLabel(CellLabelText &label, const _SCREEN_INFO &screen, bool haveOutputs)
{
    label.Append(QStringView(screen.name));
    // Without outputs the port part is replaced by ":N/A".
    if (!haveOutputs) {
        label.Append(QLatin1String(":N/A"));
        return;
    }
    const PortId port = screen.outputPortId();
    label.Append(QLatin1String(":"));
    label.Append(DecimalText(PortIndexOf(port) + 1).view());
    label.Append(QLatin1String("-"));
    label.Append(OutputTypeText(port));
    label.Append(QLatin1String(" "));
    label.Append(OutputCardText(port));
}

QString ScreenCellLabel(const _SCREEN_INFO &screen, bool haveOutputs)
{
    CellLabelText label;
    ScreenCellLabel(label, screen, haveOutputs);
    return label.view().toString();
}

} // namespace slate
