#include "inputs/SourceDrag.h"

#include "inputs/SourceTileList.h"

namespace slate {

namespace {
constexpr PortId kSecondHalfBit = 0x0400;
} // namespace

// Turns a tile kind and an input into the port ids a drop or click hands over.
SourceDropPayload SourceDropPayloadOf(int tileKind, PortId input)
{
    if (IsAreaTile(tileKind))
        return {PortId((input & ~kPortCardMask) | (tileKind << 7)), input, tileKind};
    if (tileKind == kTileSecondHalf)
        return {PortId(input | kSecondHalfBit), input, 1};
    return {input, input, 0};
}

} // namespace slate
