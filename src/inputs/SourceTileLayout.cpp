#include "inputs/SourceTileLayout.h"

#include <algorithm>

namespace slate {

namespace {

constexpr int kPreviewRowWidth = 1280; // eight previews with their labels, no gap
constexpr int kPreviewGaps = 7;
constexpr int kPreviewPictureWidth = 88;
constexpr int kPreviewNarrowestPicture = 16;
constexpr int kPreviewNameLead = 9; // a name's left edge before its label's
// The left margin and the eight labels of a later page's row (its first one 10 wider).
constexpr int kPreviewLongestLabels = 10 + 80 + 7 * 70;

constexpr int kPictureTileStep = 94; // icon width and the gap to the next one

std::vector<SourceTileRects> LayoutPictureTiles(int count, const EdgeRect &client)
{
    std::vector<SourceTileRects> tiles(std::size_t(std::max(count, 0)));
    const int perRow = PictureTilesPerRow(client);
    EdgeRect previous;
    for (int i = 0; i < count; ++i) {
        // Each page starts again at the left.
        const int slot = i % perRow;
        EdgeRect icon;
        if (slot == 0) {
            icon = {10, 36, 74, 60};
        } else {
            icon = {previous.right + 20, previous.top, previous.right + 84, previous.top + 24};
        }
        icon.right += 10;
        SourceTileRects &t = tiles[std::size_t(i)];
        t.label = {icon.left, icon.bottom, icon.right, icon.bottom + 15};
        t.name = {t.label.left - 9, t.label.bottom, t.label.left + 74, t.label.bottom + 20};
        t.hit = {icon.left, icon.top, icon.right, t.name.top};
        if (slot == 0)
            icon.right += 10;
        t.icon = icon;
        previous = icon;
    }
    return tiles;
}

std::vector<SourceTileRects> LayoutPreviewTiles(int count, const EdgeRect &client)
{
    std::vector<SourceTileRects> tiles(std::size_t(std::max(count, 0)));
    const int width = client.width();
    const int height = client.height();
    // A tile's name starts 9 pixels left of its label: the gap keeps it (and
    // the toggle box) clear of the picture before. A panel too narrow for
    // that gets narrower pictures, the longest row (a later page's, its first
    // label 10 wider) ending inside it.
    int gap = (width - kPreviewRowWidth) / kPreviewGaps;
    int pictureWidth = kPreviewPictureWidth;
    if (gap < kPreviewNameLead) {
        gap = kPreviewNameLead;
        const int fixed = kPreviewLongestLabels + kPreviewGaps * kPreviewNameLead;
        pictureWidth = std::clamp((width - fixed) / kPreviewTilesPerPage, kPreviewNarrowestPicture, kPreviewPictureWidth);
    }
    for (int i = 0; i < count; ++i) {
        SourceTileRects &t = tiles[std::size_t(i)];
        if (i == 0) {
            t.label = {10, height / 2, 80, height / 2 + 15};
        } else if (i % kPreviewTilesPerPage == 0) {
            t.label = {10, height / 2, 90, height / 2 + 15};
        } else {
            const SourceTileRects &p = tiles[std::size_t(i - 1)];
            t.label = {p.icon.right + gap, p.label.top, p.icon.right + gap + 70, p.label.bottom};
        }
        t.name = {t.label.left - (i == 0 ? 3 : 9), t.label.bottom, t.label.left + 70, t.label.bottom + 20};
        t.icon = {t.label.right, 28, t.label.right + pictureWidth, client.bottom - 2};
        t.hit = t.icon;
    }
    return tiles;
}

} // namespace

int PictureTilesPerRow(const EdgeRect &client)
{
    // The first icon ends at 94, each further one a step to the right.
    int perRow = 1;
    for (int right = kPictureTileStep; perRow < kPictureTilesPerPage && right + kPictureTileStep <= client.right;
         right += kPictureTileStep)
        ++perRow;
    return perRow;
}

int TilesPerPage(bool previewMode, const EdgeRect &client)
{
    return previewMode ? kPreviewTilesPerPage : PictureTilesPerRow(client);
}

std::vector<SourceTileRects> LayoutSourceTiles(int count, bool previewMode, const EdgeRect &client)
{
    return previewMode ? LayoutPreviewTiles(count, client) : LayoutPictureTiles(count, client);
}

SourcePageButtonsLayout LayoutSourcePageButtons(int pages, const EdgeRect &client, int buttonWidth, int buttonHeight)
{
    SourcePageButtonsLayout layout;
    layout.matrixInput = EdgeRect::fromSize(client.right - 134, client.top, 100, buttonHeight);
    const int n = std::clamp(pages, 0, kSourcePageButtons);
    layout.pages.resize(std::size_t(n));
    int right = client.right - 144;
    for (int p = n; p >= 1; --p) {
        layout.pages[std::size_t(p - 1)] = {right - buttonWidth, client.top, right, client.top + buttonHeight};
        right -= buttonWidth + 10;
    }
    const int firstLeft = n > 0 ? layout.pages.front().left : client.right - 144;
    layout.pageLabel = {firstLeft - 50, client.top, firstLeft, client.top + buttonHeight};
    return layout;
}

MatrixInputPageLayout LayoutMatrixInputButtons(const EdgeRect &client, int buttonsInUse, int scrollBarWidth)
{
    constexpr int kBandTop = 32;
    constexpr int kGap = 5;
    MatrixInputPageLayout layout;
    layout.band = {client.left, client.top + kBandTop, client.right, std::max(client.top + kBandTop, client.bottom)};
    // Each row and the gap below it; a row never taller than the panel's own
    // height gives it, so every row in use is reached by a taller panel or by scrolling.
    const int h = std::clamp((client.height() - 42) / 2, 1, kMatrixButtonRowHeight);
    const int rows = (std::clamp(buttonsInUse, 0, kMatrixInputButtons) + kMatrixButtonsPerRow - 1) / kMatrixButtonsPerRow;
    layout.contentHeight = rows * (h + kGap);
    layout.scrolls = layout.contentHeight > layout.band.height();
    const int w = std::max(1, (client.width() - 150 - (layout.scrolls ? scrollBarWidth : 0)) / kMatrixButtonsPerRow);
    layout.buttons.resize(kMatrixInputButtons);
    for (int k = 0; k < kMatrixInputButtons; ++k)
        layout.buttons[std::size_t(k)] = EdgeRect::fromSize(kGap + (k % kMatrixButtonsPerRow) * (w + kGap),
                                                            (k / kMatrixButtonsPerRow) * (h + kGap), w, h);
    return layout;
}

} // namespace slate
