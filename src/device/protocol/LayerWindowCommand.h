#pragma once

#include "device/protocol/CommandIds.h"
#include "device/protocol/CommandFrame.h"
#include "device/tables/LayerInfo.h"

#include <cstdint>

namespace slate {

class CFXSocket;


// Byte 26: on/off in bits 0-3, the border flag in bit 4.
inline constexpr std::uint8_t kLayerBorderBit = 0x10;

// The border colour in one byte: red in bits 5-7, green in bits 2-4, blue in
// bits 0-1 (the top bits of each 0..255 component).
std::uint8_t PackLayerBorderColour(int red, int green, int blue);

// The 32 parameter bytes of 0x0100 for a record. Values a record may hold
// but the processor cannot take are brought into range first: zoom sizes to
// 1..3840, zoom positions so the shown part stays inside the source, the 4K
// area to what the source has, transparency to 0..255.
CommandFrame::Params LayerWindowParams(const _LAYER_INFO &layer);

// The 32 parameter bytes of 0x043D.
CommandFrame::Params SourceAllLayersParams(std::uint16_t source, std::uint8_t area);

// Sends the record's 0x0100 through `link`. Null record or link, or a scene
// shown in preview: nothing.
void SendLayerWindow(CFXSocket *link, const _LAYER_INFO *layer, bool scenePreviewActive);

} // namespace slate
