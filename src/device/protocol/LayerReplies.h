#pragma once

#include "device/tables/LayerInfo.h"

#include <cstdint>

namespace slate {

// 0x010D: one layer and the number of layers in the report.
struct LayerReply {
    _LAYER_INFO layer;
    std::int32_t total = 0; // the record whose id + 1 equals it is the last
    friend bool operator==(const LayerReply &, const LayerReply &) = default;
};

// 0x0107: the processor refused a layer.
struct LayerErrorReply {
    std::int32_t layerId = 0;
    friend bool operator==(const LayerErrorReply &, const LayerErrorReply &) = default;
};

} // namespace slate
