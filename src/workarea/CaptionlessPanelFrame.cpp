/*
 * Finds what a point on a self-drawn panel frame touches and turns a left press there into a move
 * or resize by the window system. Where the window system cannot move the panel, a follower object
 * moves it with the mouse instead. The chain runs StartFrameDragAt, PanelFrameHitAt,
 * CaptionlessNcHitTest, then StartFrameDragFrom. The file also paints the caption strip and bounds
 * the part a title change repaints.
 */
#include "workarea/CaptionlessPanelFrame.h"

#include "controls/GradientFill.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"

#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QMetaObject>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace slate {

PanelFrameHit CaptionlessNcHitTest(const EdgeRect &w, const EdgeRect &captionStrip, QPoint p)
{
    const int x = p.x();
    const int y = p.y();
    // Corners are tested before edges, so they win. For a window at left 100, top 50, the point
    // (102, 65) is within 20 pixels of both the left and top edges and gives TopLeft, not Left.
    const bool nearLeft = x <= w.left + kPanelCornerReach;
    const bool nearRight = x >= w.right - kPanelCornerReach;
    const bool nearTop = y <= w.top + kPanelCornerReach;
    const bool nearBottom = y >= w.bottom - kPanelCornerReach;
    if (nearLeft && nearTop)
        return PanelFrameHit::TopLeft;
    if (nearRight && nearTop)
        return PanelFrameHit::TopRight;
    if (nearLeft && nearBottom)
        return PanelFrameHit::BottomLeft;
    if (nearRight && nearBottom)
        return PanelFrameHit::BottomRight;
    if (x <= w.left + kPanelBorderReach)
        return PanelFrameHit::Left;
    if (x >= w.right - kPanelBorderReach)
        return PanelFrameHit::Right;
    if (y <= w.top + kPanelBorderReach)
        return PanelFrameHit::Top;
    if (y >= w.bottom - kPanelBorderReach)
        return PanelFrameHit::Bottom;
    // A window of zero width or height has no caption, even for a point inside the strip.
    if (w.width() > 0 && w.height() > 0 && captionStrip.contains(p))
        return PanelFrameHit::Caption;
    return PanelFrameHit::Default;
}

PanelFrameHit PanelFrameHitAt(const QWidget &panel, QPoint globalPoint)
{
    const QPoint origin = panel.mapToGlobal(QPoint(0, 0));
    return CaptionlessNcHitTest(EdgeRect::fromSize(origin.x(), origin.y(), panel.width(), panel.height()),
                                EdgeRect::fromSize(origin.x(), origin.y(), panel.width(), kPanelCaptionHeight),
                                globalPoint);
}

void PostCloseOnCommand(QWidget *panel)
{
    // Queued, so the close runs after the current event handler returns. A null panel is ignored.
    if (panel)
        QMetaObject::invokeMethod(panel, &QWidget::close, Qt::QueuedConnection);
}

static bool StartFrameDragFrom(QWidget *panel, PanelFrameHit hit, QPoint pressedAt);

bool StartFrameDragAt(QWidget *panel, QPoint globalPoint, Qt::MouseButton button)
{
    // Only the left button starts a drag. Any other button leaves the press to the panel's
    // content.
    if (!panel || button != Qt::LeftButton)
        return false;
    return StartFrameDragFrom(panel, PanelFrameHitAt(*panel, globalPoint), globalPoint);
}

bool IsPanelCloseKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

std::optional<bool> NavigationButtonUpAfter(const QWidget &panel, const QEvent &event)
{
    if (event.type() != QEvent::WindowStateChange)
        return std::nullopt;
    // Minimised is checked first; a panel hidden but not minimised gives nothing.
    if (panel.isMinimized())
        return true;
    if (panel.isVisible())
        return false;
    return std::nullopt;
}

namespace {

// Moves a panel with the mouse until the button is released, for a window
// system that cannot move it (no window manager).
class PanelDragFollower : public QObject {
public:
    // Parented to the panel, so it goes with it. The offset keeps the grabbed point under the
    // cursor: pressed at (300, 200) on a panel at (250, 190), the offset is (50, 10), and the
    // mouse at (400, 260) moves the panel to (350, 250).
    PanelDragFollower(QWidget *panel, QPoint pressedAt) : QObject(panel), m_panel(panel), m_offset(pressedAt - panel->pos())
    {
        panel->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseMove) {
            m_panel->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_offset);
            // Consumed, so the panel's own move handling does not see these events during the
            // drag.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Hide)
            deleteLater();
        return false;
    }

private:
    QWidget *m_panel;
    QPoint m_offset;
};

} // namespace

static bool StartFrameDragFrom(QWidget *panel, PanelFrameHit hit, QPoint pressedAt)
{
    // Only a top-level widget with a window handle can be moved or sized this way.
    QWindow *window = panel && panel->isWindow() ? panel->windowHandle() : nullptr;
    if (!window)
        return false;
    switch (hit) {
    case PanelFrameHit::Caption:
        // A caption hit reports true whether the window system or the follower moves the panel.
        if (!window->startSystemMove())
            new PanelDragFollower(panel, pressedAt);
        return true;
    case PanelFrameHit::Left: return window->startSystemResize(Qt::LeftEdge);
    case PanelFrameHit::Right: return window->startSystemResize(Qt::RightEdge);
    case PanelFrameHit::Top: return window->startSystemResize(Qt::TopEdge);
    case PanelFrameHit::Bottom: return window->startSystemResize(Qt::BottomEdge);
    case PanelFrameHit::TopLeft: return window->startSystemResize(Qt::TopEdge | Qt::LeftEdge);
    case PanelFrameHit::TopRight: return window->startSystemResize(Qt::TopEdge | Qt::RightEdge);
    case PanelFrameHit::BottomLeft: return window->startSystemResize(Qt::BottomEdge | Qt::LeftEdge);
    case PanelFrameHit::BottomRight: return window->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
    case PanelFrameHit::Default: break;
    }
    return false;
}

// The current cursor position stands for the press point.
bool StartFrameDrag(QWidget *panel, PanelFrameHit hit) { return StartFrameDragFrom(panel, hit, QCursor::pos()); }

QRect PanelCaptionRect(int width) { return QRect(0, 0, width, kPanelCaptionHeight); }

QRect PanelCaptionTextRect(int width, const QString &from, const QString &to)
{
    // A bound, not a measure: shaping both titles would cost more than the
    // buttons it spares. No glyph advances further than the font's widest
    // glyph or its line height (a full-width glyph of a fallback font).
    constexpr int kOverhang = 4; // either side, for glyphs that overhang their advance
    const QFontMetrics metrics(SkinFont(20, QFont::Bold));
    const int widest = std::max(metrics.maxWidth(), metrics.height());
    const qsizetype longest = std::max(from.size(), to.size());
    // Twelve characters with a widest glyph of 30 span 12 × 30 + 8 = 368 pixels, clamped to the
    // width. The rectangle starts 4 pixels before the title and is cut to the strip.
    const qsizetype span = std::min<qsizetype>(longest * widest + 2 * kOverhang, width);
    return QRect(kPanelCaptionTextLeft - kOverhang, 0, int(span), kPanelCaptionHeight)
        .intersected(PanelCaptionRect(width));
}

void DrawPanelCaption(QPainter &painter, int width, const QString &title)
{
    // With a height of 26 each half is 13 pixels. For an odd height, the lower half would take the
    // extra row.
    const int half = kPanelCaptionHeight / 2;
    FillGradientRect(painter, QRect(0, 0, width, half), ColorFromRef(skin::kFaceUpperStart),
                     ColorFromRef(skin::kFaceUpperEnd), 1);
    FillGradientRect(painter, QRect(0, half, width, kPanelCaptionHeight - half), ColorFromRef(skin::kFaceLowerStart),
                     ColorFromRef(skin::kFaceLowerEnd), 1);
    // Saved and restored so the font and pen set here stay out of the caller's painter.
    painter.save();
    painter.setFont(SkinFont(20, QFont::Bold));
    painter.setPen(ColorFromRef(skin::kAccent));
    painter.drawText(QRect(kPanelCaptionTextLeft, 0, width - kPanelCaptionTextLeft, kPanelCaptionHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    painter.restore();
}

} // namespace slate
