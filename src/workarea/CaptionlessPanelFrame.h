#pragma once

#include "workarea/EdgeRect.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <Qt>

#include <optional>

class QEvent;
class QPainter;
class QString;
class QWidget;

namespace slate {

// The work-area panels have no title bar of the system: each draws its own
// caption strip and is moved by it, sized at its edges and corners, and closed
// by a small button of its own.
inline constexpr int kPanelCaptionHeight = 26;
inline constexpr int kPanelCaptionTextLeft = 10; // where a panel's title starts
inline constexpr int kPanelCornerReach = 20;
inline constexpr int kPanelBorderReach = 3;
// The close button's picture (24 x 24).
inline constexpr int kPanelCloseImage = 32863;
inline constexpr int kPanelCloseSize = 24;

enum class PanelFrameHit { Default, Caption, Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

// What a point (screen coordinates) of a panel's window rectangle touches:
// corners first (20 pixels along each edge), then the edges (3 pixels
// inward), then the caption strip (empty windows have none), else Default.
PanelFrameHit CaptionlessNcHitTest(const EdgeRect &window, const EdgeRect &captionStrip, QPoint p);

// What a point (screen coordinates) of a top-level panel touches. Its window
// rectangle is its own: the panels have no frame of the window system, and
// the one the toolkit reads while the window manager frames them can be a
// 1x1 frame at the window's corner for as long as the panel is shown.
PanelFrameHit PanelFrameHitAt(const QWidget &panel, QPoint globalPoint);

// Asks the panel to close through its own close handling (the work-area
// panels hide themselves); never destroys it.
void PostCloseOnCommand(QWidget *panel);

// Moves or sizes a top-level panel through the window system for a press at a
// frame hit; false (nothing started) for Default or a panel without a window.
// Where the window system cannot move it, the panel follows the mouse itself
// until the button is released.
bool StartFrameDrag(QWidget *panel, PanelFrameHit hit);

// A left press on a panel's frame (its caption strip, edges or corners):
// moves or sizes it. False when the press is for the panel's content.
bool StartFrameDragAt(QWidget *panel, QPoint globalPoint, Qt::MouseButton button);

// Enter and Escape, which never close a panel; other keys are not for this.
bool IsPanelCloseKey(int key);

// After a panel's change event: whether its navigation button shows up
// (minimised: true) or down (restored and visible: false); nothing for
// other changes.
std::optional<bool> NavigationButtonUpAfter(const QWidget &panel, const QEvent &event);

// The caption strip across `width`: two grey gradients, the title in bold
// orange Arial at x 10, centred vertically.
void DrawPanelCaption(QPainter &painter, int width, const QString &title);
// Where DrawPanelCaption draws across `width`.
QRect PanelCaptionRect(int width);
// The part of that strip a title change from `from` to `to` repaints: the
// longer title's span, so the buttons beyond it (close, pages) keep their
// pixels and are not painted again.
QRect PanelCaptionTextRect(int width, const QString &from, const QString &to);

} // namespace slate
