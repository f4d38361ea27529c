#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/ScreenInfo.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace slate {

// The gamma-curve editor without its window: two control points of one user
// gamma table on a 0..255 x 0..255 plot, dragged, placed by double-click or
// typed. Moved points go into the table of the screen (when there is one)
// and of the panel's edge block; the screen's four tables go to the
// processor after a drag or a double-click, never while no screen is set.
class GammaCurveEditor {
public:
    using ScreenLookup = std::function<_SCREEN_INFO *()>;
    using CommandSender = std::function<void(std::uint16_t, const CommandFrame::Params &)>;
    using TablePoints = std::array<UserTablePoints, kUserGammaTableCount>;

    static constexpr int kPlotLeft = 10;
    static constexpr int kPlotTop = 10;
    static constexpr int kPlotRight = 265;
    static constexpr int kPlotBottom = 210;
    static constexpr int kClientHeight = 225; // what the panel gives the window
    static constexpr int kHandleSize = 24;
    static constexpr int kLabelWidth = 70;
    static constexpr int kLabelHeight = 20;

    void SetCommandSender(CommandSender send) { m_send = std::move(send); }
    // The screen whose tables are edited, looked up at every edit; none while
    // the panel prepares a new screen.
    void SetScreen(ScreenLookup screen) { m_screen = std::move(screen); }
    void SetEdgeTables(TablePoints *tables) { m_edgeTables = tables; }
    void SetTable(int table) { m_table = table; }
    int Table() const { return m_table; }
    void SetClientHeight(int height) { m_clientHeight = height; }

    // Places both points from values (0..255 each).
    void SetControlPoints(QPoint value0, QPoint value1);

    QPoint Point(int i) const { return m_points[std::size_t(i)]; }
    QRect Handle(int i) const;
    QRect Label(int i) const;
    static QRect Plot() { return QRect(QPoint(kPlotLeft, kPlotTop), QPoint(kPlotRight - 1, kPlotBottom - 1)); }
    static QPoint ValueToPoint(QPoint value);
    QPoint PointToValue(QPoint point) const;

    // The texts drawn at a point's label: the edge block's pair, then the
    // screen's pair when a screen is set (drawn over the first).
    std::vector<QString> LabelTexts(int i) const;

    // Mouse: a press inside a handle starts dragging that point (the second
    // point wins where both overlap); a move drags it inside the plot; a
    // release drags it once more and sends the tables.
    bool Press(QPoint at);
    bool Move(QPoint at);
    bool Release(QPoint at);
    bool IsDragging() const { return m_dragging; }
    int DragIndex() const { return m_dragIndex; }
    int NextPoint() const { return m_nextPoint; }

    // A double-click on a label gives that point to open the value editor
    // over; anywhere else it places the next point there and sends.
    std::optional<int> DoubleClick(QPoint at);
    // "%d,%d" of the point's pair, as the value editor opens with it.
    QString EditText(int i) const;
    // The value editor's text for the point being edited: split at the first
    // "," (or the first full-width comma when both halves are empty), each
    // half a decimal number clamped to 0..255. Not sent until the next drag.
    void ApplyEditValue(const QString &text);
    static std::pair<int, int> ParseEditPair(const QString &text);

    // Sends 0x0157 with the screen's four tables; nothing without a screen.
    void SendGammaCurve();

private:
    void PlacePoint(int i, QPoint point);
    void StorePair(int i, int vx, int vy);
    void UpdatePointValue();
    static QPoint ClampToPlot(QPoint at);

    CommandSender m_send;
    ScreenLookup m_screen;
    TablePoints *m_edgeTables = nullptr;
    std::array<QPoint, 2> m_points{QPoint(kPlotLeft, kPlotBottom), QPoint(kPlotLeft, kPlotBottom)};
    bool m_dragging = false;
    int m_dragIndex = -1;
    int m_nextPoint = 0;
    int m_table = 1;
    int m_clientHeight = kClientHeight;
};

} // namespace slate
