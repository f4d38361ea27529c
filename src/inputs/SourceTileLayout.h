#pragma once

#include "workarea/EdgeRect.h"

#include <vector>

namespace slate {

// Tiles on a page: 14 with pictures, 8 with live previews.
inline constexpr int kPictureTilesPerPage = 14;
inline constexpr int kPreviewTilesPerPage = 8;
inline constexpr int kSourcePageButtons = 23;
inline constexpr int kMatrixInputButtons = 144;
inline constexpr int kMatrixButtonsPerRow = 30;

// The four boxes of a tile in the panel's client coordinates.
struct SourceTileRects {
    EdgeRect icon; // the type picture; in preview mode the preview window
    EdgeRect label; // status dot and number label
    EdgeRect name; // the input's name (double-click renames)
    EdgeRect hit; // presses and clicks
    friend bool operator==(const SourceTileRects &, const SourceTileRects &) = default;
};

// Lays out `count` tiles in a client area. Picture mode puts a page's tiles
// in one row from the left: 14, or as many as fit when the panel is narrower
// (never one over another). Preview mode spreads 8 a page over the width (a
// width below 1280 pulls them together rather than apart).
std::vector<SourceTileRects> LayoutSourceTiles(int count, bool previewMode, const EdgeRect &client);

// Picture tiles whose icon ends inside the client area, 1 to 14.
int PictureTilesPerRow(const EdgeRect &client);
int TilesPerPage(bool previewMode, const EdgeRect &client);

// The preview on/off box above a tile's label.
constexpr EdgeRect PreviewToggleBox(const EdgeRect &label)
{
    return {label.left, label.top - 20, label.left + 16, label.top - 4};
}

// The page buttons (1..pages, each button x button, right to left ending
// 144 pixels from the right edge), "Matrix Input" and the page label.
struct SourcePageButtonsLayout {
    std::vector<EdgeRect> pages; // page 1 first
    EdgeRect matrixInput;
    EdgeRect pageLabel;
};
SourcePageButtonsLayout LayoutSourcePageButtons(int pages, const EdgeRect &client, int buttonWidth, int buttonHeight);

// The 144 matrix input buttons in rows of 30 below the caption strip.
std::vector<EdgeRect> LayoutMatrixInputButtons(const EdgeRect &client);

} // namespace slate
