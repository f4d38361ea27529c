#pragma once

#include "device/protocol/OutputReplies.h"
#include "device/protocol/SceneEncoder.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerInfo.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortId.h"

#include <array>
#include <vector>

namespace slate {

// What a read of the processor brought, kept apart from what is shown: a
// read's reports fill it, and nothing the canvas shows, a download sends or
// the close saves changes while they come. The layout's owner puts it in
// place once, at the read's end, or leaves the layout as it was.
struct ReadCopy {
    InputTable inputs;
    OutputTable outputs;
    std::array<_LAYER_INFO, kLayerCount> layers{};
    LayerGroupMasks groupMasks{};
    int mpipOutputs = 0;
    int normalOutputs = kMaxOutputs;
    // It started empty (a read that starts over), not from what was shown.
    bool fromEmpty = true;
    // Every Ethernet output's preview records came: its boards are told.
    bool ethernetBoardsReported = false;
    // The input preview boards reported, told once the copy is in place
    // (putting it there releases the boards told before).
    std::vector<_BOARD_INFO> inputPreviewBoards;
    // The caption channels whose settings the read brought; the others keep
    // the program's.
    std::array<bool, kCaptionChannelCount> captionSettingsReported{};

    // A port list to show: without one nothing the read brought can be shown.
    bool HoldsPorts() const { return !inputs.empty() || !outputs.empty(); }
};

} // namespace slate
