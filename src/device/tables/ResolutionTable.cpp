/*
 * Holds the fixed list of output resolutions a screen can take, and the test a custom width and
 * height must pass. Both lookups walk the static rows in order and stop at the terminator row, so
 * that row is never returned or matched.
 */
#include "device/tables/ResolutionTable.h"

#include <utility>

namespace slate {

namespace {

const std::array<ResolutionEntry, 14> &table()
{
    // Built once on first call. Rows 0-12 hold their position as index; the last row holds
    // kResolutionTerminator and an empty name.
    static const std::array<ResolutionEntry, 14> rows = {{
        {0, 1920, 1080, 60.0f, QStringLiteral("1920\u00D71080 60Hz")},
        {1, 1024, 768, 60.0f, QStringLiteral("1024\u00D7768 60Hz")},
        {2, 1366, 768, 60.0f, QStringLiteral("1366\u00D7768 60Hz")},
        {3, 1440, 900, 60.0f, QStringLiteral("1440\u00D7900 60Hz")},
        {4, 1280, 1024, 60.0f, QStringLiteral("1280\u00D71024 60Hz")},
        {5, 1680, 1050, 60.0f, QStringLiteral("1680\u00D71050 60Hz")},
        {6, 1600, 1200, 60.0f, QStringLiteral("1600\u00D71200 60Hz")},
        {7, 2560, 816, 60.0f, QStringLiteral("2560\u00D7816 60Hz")},
        {8, 1440, 1440, 60.0f, QStringLiteral("1440\u00D71440 60Hz")},
        {9, 1920, 1080, 60.0f, QStringLiteral("1080P 60Hz")},
        {10, 1920, 1080, 60.0f, QStringLiteral("1080i 60Hz")},
        {11, 1280, 720, 60.0f, QStringLiteral("720P 60Hz")},
        {kCustomResolutionIndex, 0, 0, 0.0f, QStringLiteral("Custom Reso. / \u5B9A\u5236\u5206\u8FA8\u7387")},
        {kResolutionTerminator, 0, 0, 0.0f, QString()},
    }};
    return rows;
}

// Total rasters a custom mode must fit in with its blanking; every pair
// multiplies to 2 475 000.
constexpr std::pair<int, int> kTotalRasters[] = {
    {2200, 1125}, {2250, 1100}, {2475, 1000}, {2750, 900}, {3000, 825}, {1980, 1250},
    {1875, 1320}, {1800, 1375}, {1650, 1500}, {1500, 1650}, {1375, 1800}, {1320, 1875},
    {1250, 1980}, {1125, 2200}, {1100, 2250}, {1000, 2475}, {900, 2750},
};
constexpr int kMinHorizontalBlanking = 120;
constexpr int kMinVerticalBlanking = 20;
constexpr long long kMaxCustomPixels = 2304000;

} // namespace

std::span<const ResolutionEntry> ResolutionTable()
{
    return table();
}

const ResolutionEntry *FindResolution(int index)
{
    for (const auto &row : table()) {
        if (row.index == kResolutionTerminator)
            break;
        // Only the low byte is compared, so 256 and 0 both find row 0.
        if ((row.index & 0xFF) == index)
            return &row;
    }
    return nullptr;
}

bool IsValidResolution(int width, int height)
{
    // The size box is checked before the table, so no row can pass outside 256-2560 wide and
    // 642-2560 high.
    if (width < 256 || width > 2560 || height < 642 || height > 2560)
        return false;
    for (const auto &row : table()) {
        if (row.index == kResolutionTerminator)
            break;
        // A size listed in the table passes without the pixel cap or the blanking test.
        if (row.width == width && row.height == height)
            return true;
    }
    // The cap is inclusive: 1920 x 1200 is exactly 2 304 000 pixels and goes on to the raster
    // test.
    if ((long long)width * height > kMaxCustomPixels)
        return false;
    // Passes when some total raster leaves at least 120 columns and 20 lines of blanking. For
    // example, 1600 x 1000 fits 2200 x 1125, with 600 and 125 to spare. 1920 x 1200 fails, because
    // every raster at least 2040 wide is at most 1125 high.
    for (const auto &[totalWidth, totalHeight] : kTotalRasters) {
        if (totalWidth - width >= kMinHorizontalBlanking && totalHeight - height >= kMinVerticalBlanking)
            return true;
    }
    return false;
}

} // namespace slate
