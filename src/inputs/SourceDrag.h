#pragma once

#include "device/tables/PortId.h"

#include <QPoint>

namespace slate {

// A press becomes a drag once the pointer leaves the 11 x 11 square around it.
inline constexpr int kSourceDragThreshold = 5;
constexpr bool IsSourceDragMove(QPoint press, QPoint now)
{
    const int dx = now.x() - press.x(), dy = now.y() - press.y();
    return dx > kSourceDragThreshold || dx < -kSourceDragThreshold || dy > kSourceDragThreshold
           || dy < -kSourceDragThreshold;
}

// What a tile hands over when dropped or clicked: the multi-preview layout
// names an area by the card bits (1-4) and a second half by bit 10; a layer
// takes the input itself with its 4K quarter.
struct SourceDropPayload {
    PortId multiPreviewPort = 0;
    PortId layerPort = 0;
    int quarter = 0;
    friend bool operator==(const SourceDropPayload &, const SourceDropPayload &) = default;
};
SourceDropPayload SourceDropPayloadOf(int tileKind, PortId input);

} // namespace slate
