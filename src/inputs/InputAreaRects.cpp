/*
 * Works out which part of an input's picture its layers show after the input's timing, area or
 * crop may have changed. InputAreaRefreshes finds the input's entry, takes the source word and
 * whole frame from its signal record, and picks the shown part by port type. Two-area inputs go by
 * TwoAreaSplitClass, four-area inputs by the requested area's window, and the rest by
 * CropOrFullFrame.
 */
#include "inputs/InputAreaRects.h"

#include "device/tables/InputTable.h"

namespace slate {

namespace {

constexpr int kFourKWidth = 3840;
constexpr int kFourKHeight = 2160;
constexpr int kSplitWidthAbove = 2304;

EdgeRect FullFrame(const _SIGNAL_INFO &s) { return {0, 0, s.SIGNALHACTIVE, s.SIGNALVACTIVE}; }

} // namespace

int TwoAreaSplitClass(int signalWidth, int signalHeight)
{
    // Only the low 16 bits of each size count. For example, 3840×2160 gives 2, 3840×1080 or
    // 2560×1440 give 1, and 1920×1080 gives 0.
    const int w = signalWidth & 0xFFFF;
    const int h = signalHeight & 0xFFFF;
    if (w == kFourKWidth)
        return h == kFourKHeight ? 2 : 1;
    return w > kSplitWidthAbove ? 1 : 0;
}

EdgeRect CropOrFullFrame(const _SIGNAL_INFO &s)
{
    if (s.CROPONOFF == 0)
        return FullFrame(s);
    // The crop edges are each start plus its active length, so CROPHS 100 with CROPHACTIVE 800
    // gives left 100 and right 900.
    return {s.CROPHS, s.CROPVS, s.CROPHS + s.CROPHACTIVE, s.CROPVS + s.CROPVACTIVE};
}

std::vector<LayerAreaRefresh> InputAreaRefreshes(const InputTable &inputs, PortId input, int area)
{
    const _INPUT_INFO *entry = inputs.FindInputByPortId(input);
    if (!entry || !entry->signal)
        return {};
    const _SIGNAL_INFO &s = *entry->signal;
    const PortId source = PortId(s.INPUTPORT & 0xFFFF);
    const EdgeRect full = FullFrame(s);
    switch (PortTypeMaskOf(input)) {
    case PortType::DpHalves:
        switch (TwoAreaSplitClass(s.SIGNALHACTIVE, s.SIGNALVACTIVE)) {
        case 2: return {};
        case 1: {
            // In class 1 a 3840-wide picture becomes 0..1920 for quarter 0 and 1920..3840 for
            // quarter 1.
            const int half = s.SIGNALHACTIVE / 2;
            return {{source, full, {0, 0, half, s.SIGNALVACTIVE}, 0},
                    {source, full, {half, 0, s.SIGNALHACTIVE, s.SIGNALVACTIVE}, 1}};
        }
        default: return {{source, full, CropOrFullFrame(s), 0}, {source, full, CropOrFullFrame(s), 1}};
        }
    case PortType::FourK:
        if (area == 0)
            return {{source, full, CropOrFullFrame(s), 0}};
        // Area n reads entries->areas[n-1]; any area past kAreasPer4kInput, or below 0, gives no
        // calls.
        if (area >= 1 && area <= kAreasPer4kInput) {
            const _AREA4K_INFO &a = entry->areas[std::size_t(area - 1)];
            return {{source, full, EdgeRect::fromSize(a.W_Hs, a.W_Vs, a.W_Hactive, a.W_Vactive), area}};
        }
        return {};
    default: return {{source, full, CropOrFullFrame(s), area}};
    }
}

} // namespace slate
