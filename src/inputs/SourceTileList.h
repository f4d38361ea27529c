#pragma once

#include "device/tables/InputTable.h"

#include <QString>

#include <optional>
#include <vector>

namespace slate {

// The sources panel holds at most this many tiles; inputs beyond them get none.
inline constexpr int kMaxSourceTiles = 180;

// What part of its input a tile shows.
enum SourceTileKind : int {
    kTileWhole = 0, // the only tile of an input, or the first half of a two-area input
    kTileAreaA = 1, // areas A to D of a four-area input: 1 to 4
    kTileAreaD = 4,
    kTileSecondHalf = 5, // the second half of a two-area input
    kTileFourAreaWhole = 9, // the whole picture of a four-area input
};

constexpr bool IsWholeTile(int kind) { return kind == kTileWhole || kind == kTileFourAreaWhole; }
constexpr bool IsAreaTile(int kind) { return kind >= kTileAreaA && kind <= kTileAreaD; }

struct SourceTile {
    int kind = kTileWhole;
    int input = -1; // index in the input table
    QString picture; // file name under the program's "Image" folder; empty: none
    friend bool operator==(const SourceTile &, const SourceTile &) = default;
};

struct SourceTileBuild {
    std::vector<SourceTile> tiles;
    int inputsLeftOut = 0; // inputs that found no room below kMaxSourceTiles
};

// The tiles of the whole input table in table order: five for a four-area
// input, two for a two-area input, one for any other; inputs without a port
// record get none. An input whose tiles would pass kMaxSourceTiles gets none.
SourceTileBuild BuildSourceTiles(const InputTable &inputs);

// The picture of an input type: "AV.png" ... "camera.png"; for a four-area
// input HDMI or DP by its source kind; the marked variant with "_S"/"_s".
// Empty for the types that have no picture of their own.
QString SourceTilePicture(PortId id, std::uint8_t sourceKind, bool marked);

// Gives the tiles of four-area inputs the picture of their current source.
// Walks the tiles, never the table positions, so tiles built from an older
// table are left alone where they no longer match. True when one changed.
bool UpdateFourAreaPictures(std::vector<SourceTile> &tiles, const InputTable &inputs);

// ceil(tiles / per page); 0 without tiles.
constexpr int SourcePageCount(int tiles, int perPage) { return perPage > 0 ? (tiles + perPage - 1) / perPage : 0; }

// The tile that shows a source: the input's whole tile, or with a layer's
// 4K quarter its area tile (a four-area input) or its second half (a two-area
// input). None for "no source", an input without tiles or a quarter its input
// does not have.
std::optional<int> SourceTileOf(const std::vector<SourceTile> &tiles, const InputTable &inputs, PortId source,
                                std::optional<int> quarter);

} // namespace slate
