#pragma once

#include "device/tables/PortId.h"
#include "workarea/EdgeRect.h"

#include <vector>

namespace slate {

class InputTable;
struct _SIGNAL_INFO;

// How a two-area input splits its picture, from its signal size (16 bits
// each): 2 a 3840 x 2160 picture (not split), 1 two halves, 0 one picture
// shown twice.
int TwoAreaSplitClass(int signalWidth, int signalHeight);

// The part of an input's picture that its layers of one quarter show.
struct LayerAreaRefresh {
    PortId source = 0; // the signal record's source word, which the layers carry
    EdgeRect full;
    EdgeRect part;
    int quarter = 0;
    friend bool operator==(const LayerAreaRefresh &, const LayerAreaRefresh &) = default;
};

// The crop window of a record when crop is on, else its whole picture.
EdgeRect CropOrFullFrame(const _SIGNAL_INFO &signal);

// What the canvas must learn about the layers of an input after its area or
// crop may have changed: none, one or two calls. The input is found by
// `input`, the layers by the source word of its signal record.
std::vector<LayerAreaRefresh> InputAreaRefreshes(const InputTable &inputs, PortId input, int area);

} // namespace slate
