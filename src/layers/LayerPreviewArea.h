#pragma once

#include "device/tables/LayerInfo.h"
#include "workarea/EdgeRect.h"

#include <optional>

namespace slate {

class InputTable;

// The part of its source a layer's preview shows: `part` inside a picture of
// `full` (0, 0, width, height).
struct LayerPreviewArea {
    EdgeRect full;
    EdgeRect part;
};

// By the source's kind: a four-area input's area window inside its standard
// picture; a two-half input's split half (empty beyond area 1) or, when it is
// not split, the whole picture; any other input its crop window when cropping
// is on, else the whole signal. Nothing when the input table holds no input
// with a signal for the source.
std::optional<LayerPreviewArea> PreviewAreaOf(const _LAYER_INFO &layer, const InputTable &inputs);

} // namespace slate
