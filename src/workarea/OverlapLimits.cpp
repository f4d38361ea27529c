/*
 * Counts, for each screen cell, the unhidden layer cells whose output rectangles meet it, and
 * compares the count with a limit taken from a port id. The canvas check and the preset check
 * differ only in which limit table they use and which screens they look at.
 */
#include "workarea/OverlapLimits.h"

namespace slate {
namespace {

// Whether more unhidden layers than limit cover the screen.
bool ScreenOverLimit(const CellList &items, const CCell &screen, int limit)
{
    int count = 0;
    for (const auto &layer : items) {
        if (!layer->isLayer() || layer->isHidden())
            continue;
        // The count stops at the first layer past the limit: with a limit of 2, the third layer
        // that meets the screen returns true.
        if (IntersectsNonEmpty(layer->m_rcOutput, screen.m_rcOutput) && ++count > limit)
            return true;
    }
    return false;
}

} // namespace

int CanvasLayerLimit(PortId output)
{
    switch (PortTypeMaskOf(output)) {
    case 0x0000: return 2;
    case 0x0800: return 4;
    case 0x2000:
    case 0x4000: return 6;
    case 0x2800: return 12;
    default: return 4;
    }
}

int PortLayerLimit(PortId output)
{
    switch (PortTypeNumberOf(output)) {
    case 0: return 2;
    case 1: return 4;
    case 5: return 12;
    default: return 4;
    }
}

bool IsOverlapLimitExceeded(const CellList &items)
{
    // Each screen is held to the limit of its own port.
    for (const auto &screen : items)
        if (screen->isScreen() && ScreenOverLimit(items, *screen, CanvasLayerLimit(screen->m_nPortId)))
            return true;
    return false;
}

bool IsPortLayerLimitExceeded(const CellList &items, PortId port)
{
    // Only screens on the given port are checked, and all of them use that port's limit.
    for (const auto &screen : items)
        if (screen->isScreen() && SamePort(screen->m_nPortId, port)
            && ScreenOverLimit(items, *screen, PortLayerLimit(port)))
            return true;
    return false;
}

} // namespace slate
