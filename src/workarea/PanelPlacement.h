#pragma once

#include "workarea/WorkAreaTypes.h"

#include <QRect>
#include <QSize>

#include <span>

namespace slate {

// The place a work-area panel has in the work area `area` (screen
// coordinates) for a panel that would be `size` large: the side panels along
// its right edge from its top, the sources strip along its top, the scene
// panels and the layer list along its bottom, the others over all of it.
QRect PanelHomeRect(PanelType type, const QRect &area, QSize size);

// Where a window that wants the rectangle `wanted` goes: inside `bounds` (the
// screen's usable area) and clear of every obstacle (the menu bar, the
// navigation bar; empty ones are skipped). As large as wanted and moved as
// little as possible past an obstacle when there is room; else the largest
// part of it beside the obstacles, one that holds `minimum` when one does.
QRect FitClearOf(QRect wanted, const QRect &bounds, std::span<const QRect> obstacles, QSize minimum);

// `placed` made as wide as `width` where it can be: its right edge moved
// right, then its left edge left, inside `bounds` and clear of the obstacles.
QRect WidenClearOf(QRect placed, int width, const QRect &bounds, std::span<const QRect> obstacles);

} // namespace slate
