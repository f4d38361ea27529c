#pragma once

#include "workarea/ScrollAxis.h"

#include <QWidget>

class QScrollBar;

namespace slate {

// A panel whose contents scroll with two scroll bars: one unit is one pixel,
// the page is the visible size, and the contents move by the difference
// between the old and the new position. Children go into contents().
class CScrollDialog : public QWidget {
    Q_OBJECT
public:
    explicit CScrollDialog(QWidget *parent = nullptr);

    QWidget *contents() const { return m_contents; }
    QWidget *viewport() const { return m_viewport; }
    QScrollBar *bar(Qt::Orientation orientation) const;
    const ScrollAxis &axis(Qt::Orientation orientation) const;

    void SetScrollRange(int maxX, int maxY);
    // One scroll request on one bar (ScrollCode).
    void ScrollTo(Qt::Orientation orientation, int code, int trackPosition = 0);
    // Puts a bar at a position and moves the contents there.
    void ScrollToPosition(Qt::Orientation orientation, int position);

    // Wheel lines per notch; the desktop's setting unless a test sets one.
    void SetWheelScrollLines(int lines) { m_wheelLines = lines; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void changeEvent(QEvent *event) override;
    // After every scroll: derived panels copy the positions.
    virtual void OnScrolled() {}

private:
    ScrollAxis &axisOf(Qt::Orientation orientation);
    void Shift(Qt::Orientation orientation, int shift);
    void SyncBar(Qt::Orientation orientation);
    void Relayout(bool maximised);

    QWidget *m_viewport = nullptr;
    QWidget *m_contents = nullptr;
    QScrollBar *m_hBar = nullptr;
    QScrollBar *m_vBar = nullptr;
    ScrollAxis m_x;
    ScrollAxis m_y;
    int m_wheelLines = -2; // unset
};

} // namespace slate
