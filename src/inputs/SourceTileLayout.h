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
inline constexpr int kMatrixButtonRowHeight = 34; // two rows in the panel's 110 pixels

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
// (never one over another). Preview mode spreads 8 a page over the width; a
// panel too narrow to keep each tile's name and toggle box clear of the
// picture before it gets narrower pictures (never one tile over another).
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

// The matrix input page: the band below the caption strip, which scrolls
// when the rows of the buttons in use are more than it holds, and the 144
// buttons in rows of 30 in it (in the band's scrolled content). A row is as
// high as two rows fill the panel's own height; a taller panel shows more rows.
struct MatrixInputPageLayout {
    EdgeRect band; // in the panel
    int contentHeight = 0; // the rows in use
    bool scrolls = false; // a scroll bar `scrollBarWidth` wide stands at the band's right
    std::vector<EdgeRect> buttons; // in the content, button 1 first
};
MatrixInputPageLayout LayoutMatrixInputButtons(const EdgeRect &client, int buttonsInUse, int scrollBarWidth);

} // namespace slate
