/*
 * Works out which rectangle of a layer's source its preview shows, from the input table's signal
 * record for the layer's source port. Four-area inputs use the chosen area's window inside the
 * area's standard size, two-half inputs a half of the crop width when the signal counts as split,
 * and everything else the crop window or the whole signal. A source with no input or no signal
 * yields nothing.
 */
#include "layers/LayerPreviewArea.h"

#include "device/tables/InputTable.h"

namespace slate {
namespace {

EdgeRect CropOrWhole(const _SIGNAL_INFO &s)
{
    if (s.CROPONOFF != 0)
        return EdgeRect::fromSize(s.CROPHS, s.CROPVS, s.CROPHACTIVE, s.CROPVACTIVE);
    return {0, 0, s.SIGNALHACTIVE, s.SIGNALVACTIVE};
}

bool IsSplitSignal(const _SIGNAL_INFO &s)
{
    // A 3840×2160 picture counts as unsplit and any other width above 2304 as split: 3840×1080
    // splits, 1920×1080 does not.
    if (s.SIGNALHACTIVE == 3840 && s.SIGNALVACTIVE == 2160)
        return false;
    return s.SIGNALHACTIVE > 2304;
}

} // namespace

std::optional<LayerPreviewArea> PreviewAreaOf(const _LAYER_INFO &layer, const InputTable &inputs)
{
    const PortId source = layer.sourcePort();
    const _INPUT_INFO *input = IsNoPort(source) ? nullptr : inputs.FindInputByPortId(source);
    if (!input || !input->signal)
        return std::nullopt;
    const _SIGNAL_INFO &s = *input->signal;
    const EdgeRect signal{0, 0, s.SIGNALHACTIVE, s.SIGNALVACTIVE};
    switch (PortTypeMaskOf(source)) {
    case PortType::FourK:
        // area4k counts from 1; 0 or a number above kAreasPer4kInput falls through to the
        // crop-or-whole result.
        if (layer.area4k >= 1 && layer.area4k <= kAreasPer4kInput) {
            const _AREA4K_INFO &a = input->areas[layer.area4k - 1u];
            return LayerPreviewArea{{0, 0, a.W_Stand_Hact, a.W_Stand_Vact},
                                    EdgeRect::fromSize(a.W_Hs, a.W_Vs, a.W_Hactive, a.W_Vactive)};
        }
        break;
    case PortType::DpHalves: {
        if (!IsSplitSignal(s))
            break; // not split: the whole picture (or its crop), as for a plain input
        // The halves come from the crop width even when cropping is off: a crop width of 3840
        // gives area 0 columns 0–1920 and area 1 columns 1920–3840.
        const int half = s.CROPHACTIVE / 2;
        if (layer.area4k == 0)
            return LayerPreviewArea{signal, {0, 0, half, s.CROPVACTIVE}};
        if (layer.area4k == 1)
            return LayerPreviewArea{signal, {half, 0, 2 * half, s.CROPVACTIVE}};
        // Any area past 1 previews nothing.
        return LayerPreviewArea{signal, {}};
    }
    default: break;
    }
    return LayerPreviewArea{signal, CropOrWhole(s)};
}

} // namespace slate
