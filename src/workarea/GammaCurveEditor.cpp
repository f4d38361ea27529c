/*
 * Holds the two control points as plot pixels and converts them to and from 0..255 values.
 * Dragging, placing or typing a point writes its values through StorePair into the chosen user
 * table of the screen and of the edge block. A release or a placing double-click then sends the
 * screen's tables. A label double-click records its point in m_dragIndex for ApplyEditValue.
 */
#include "workarea/GammaCurveEditor.h"

#include "device/files/LeadingInt.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ScreenCommands.h"

#include <algorithm>
#include <cmath>

namespace slate {

namespace {

constexpr int kMaxValue = 255;
constexpr QChar kFullWidthComma(0xFF0C);

// Tables are numbered from 1; any other number gives null, and callers then read or write nothing.
UserTablePoints *TableOf(GammaCurveEditor::TablePoints &tables, int table)
{
    return table >= 1 && table <= kUserGammaTableCount ? &tables[std::size_t(table - 1)] : nullptr;
}

QPoint PairOf(const UserTablePoints &t, int i) { return i == 0 ? QPoint(t.x1, t.y1) : QPoint(t.x2, t.y2); }

} // namespace

QPoint GammaCurveEditor::ValueToPoint(QPoint v)
{
    // Value (128,128) lands at x 10+128 = 138 and y 210-100.4, truncated to 109.
    const double x = double(kPlotRight - kPlotLeft) * v.x() / kMaxValue + kPlotLeft;
    const double y = kPlotBottom - double(kPlotBottom - kPlotTop) * v.y() / kMaxValue;
    return {int(std::trunc(x)), int(std::trunc(y))};
}

QPoint GammaCurveEditor::PointToValue(QPoint p) const
{
    const int vx = (p.x() * kMaxValue) / (kPlotRight - kPlotLeft) - kPlotLeft;
    // With the client height of 225, plot row 210 gives vy 0 and row 10 gives 255; the point
    // (138,109) comes back as the value (128,128).
    const int vy = int(std::trunc(double((m_clientHeight - p.y()) * kMaxValue) / (kPlotBottom - kPlotTop) - 19.0));
    // Another client height than the panel's would leave the 0..255 range.
    return {std::clamp(vx, 0, kMaxValue), std::clamp(vy, 0, kMaxValue)};
}

QRect GammaCurveEditor::Handle(int i) const
{
    const QPoint p = Point(i);
    return {p.x() - kHandleSize / 2, p.y() - kHandleSize / 2, kHandleSize, kHandleSize};
}

QRect GammaCurveEditor::Label(int i) const
{
    const QRect h = Handle(i);
    return {h.left() + h.width(), h.top(), kLabelWidth, kLabelHeight};
}

void GammaCurveEditor::SetControlPoints(QPoint value0, QPoint value1)
{
    m_points[0] = ValueToPoint(value0);
    m_points[1] = ValueToPoint(value1);
}

std::vector<QString> GammaCurveEditor::LabelTexts(int i) const
{
    std::vector<QString> texts;
    const auto text = [](QPoint v) { return QStringLiteral("(%1,%2)").arg(v.x()).arg(v.y()); };
    if (m_edgeTables)
        if (const UserTablePoints *t = TableOf(*m_edgeTables, m_table))
            texts.push_back(text(PairOf(*t, i)));
    if (_SCREEN_INFO *screen = m_screen ? m_screen() : nullptr)
        if (const UserTablePoints *t = TableOf(screen->userTables, m_table))
            texts.push_back(text(PairOf(*t, i)));
    return texts;
}

QPoint GammaCurveEditor::ClampToPlot(QPoint at)
{
    // Both ends are inclusive, so a point may sit on the row and column just past Plot()'s last
    // pixel.
    return {std::clamp(at.x(), kPlotLeft, kPlotRight), std::clamp(at.y(), kPlotTop, kPlotBottom)};
}

void GammaCurveEditor::PlacePoint(int i, QPoint point) { m_points[std::size_t(i)] = point; }

void GammaCurveEditor::StorePair(int i, int vx, int vy)
{
    // The same pair goes into each table that is found; a missing one is skipped.
    const auto store = [&](UserTablePoints *t) {
        if (!t)
            return;
        (i == 0 ? t->x1 : t->x2) = vx;
        (i == 0 ? t->y1 : t->y2) = vy;
    };
    if (_SCREEN_INFO *screen = m_screen ? m_screen() : nullptr)
        store(TableOf(screen->userTables, m_table));
    // Before the panel has prepared its first new screen there is no edge
    // block to write into.
    if (m_edgeTables)
        store(TableOf(*m_edgeTables, m_table));
}

void GammaCurveEditor::UpdatePointValue()
{
    // m_dragIndex is -1 until a press or a double-click picks a point.
    if (m_dragIndex < 0 || m_dragIndex > 1)
        return;
    const QPoint v = PointToValue(Point(m_dragIndex));
    StorePair(m_dragIndex, v.x(), v.y());
}

bool GammaCurveEditor::Press(QPoint at)
{
    for (int i = 1; i >= 0; --i)
        if (Handle(i).contains(at)) {
            // m_dragIndex stays set after the drag ends, so a later ApplyEditValue edits this
            // point.
            m_dragging = true;
            m_dragIndex = i;
            return true;
        }
    return false;
}

bool GammaCurveEditor::Move(QPoint at)
{
    if (!m_dragging)
        return false;
    // Each move stores the new values in the tables; only the release sends them.
    PlacePoint(m_dragIndex, ClampToPlot(at));
    UpdatePointValue();
    return true;
}

bool GammaCurveEditor::Release(QPoint at)
{
    // Without a drag under way, nothing is stored or sent.
    if (!Move(at))
        return false;
    SendGammaCurve();
    m_dragging = false;
    return true;
}

std::optional<int> GammaCurveEditor::DoubleClick(QPoint at)
{
    for (int i = 0; i < 2; ++i)
        if (Label(i).contains(at)) {
            m_dragIndex = i;
            return i;
        }
    // m_nextPoint cycles 0, 1, 0: the first placing double-click moves point 0, the next moves
    // point 1, and the third moves point 0 again.
    if (m_nextPoint > 1)
        m_nextPoint = 0;
    m_dragIndex = m_nextPoint;
    PlacePoint(m_dragIndex, ClampToPlot(at));
    m_nextPoint = m_dragIndex + 1;
    UpdatePointValue();
    SendGammaCurve();
    return std::nullopt;
}

QString GammaCurveEditor::EditText(int i) const
{
    QPoint v;
    // The edge block wins when set; the screen is read only without one, and with neither the text
    // is "0,0".
    if (m_edgeTables) {
        if (const UserTablePoints *t = TableOf(*m_edgeTables, m_table))
            v = PairOf(*t, i);
    } else if (_SCREEN_INFO *screen = m_screen ? m_screen() : nullptr) {
        if (const UserTablePoints *t = TableOf(screen->userTables, m_table))
            v = PairOf(*t, i);
    }
    return QStringLiteral("%1,%2").arg(v.x()).arg(v.y());
}

std::pair<int, int> GammaCurveEditor::ParseEditPair(const QString &text)
{
    const auto split = [&](QChar comma) -> std::pair<QString, QString> {
        const qsizetype at = text.indexOf(comma);
        if (at < 0)
            return {};
        return {text.left(at), text.mid(at + 1)};
    };
    // "12,300" gives (12,255); a text with no ASCII comma, or just ",", is split again at the
    // full-width comma.
    auto [x, y] = split(QLatin1Char(','));
    if (x.isEmpty() && y.isEmpty())
        std::tie(x, y) = split(kFullWidthComma);
    return {std::clamp(LeadingInt(x), 0, kMaxValue), std::clamp(LeadingInt(y), 0, kMaxValue)};
}

void GammaCurveEditor::ApplyEditValue(const QString &text)
{
    if (m_dragIndex < 0 || m_dragIndex > 1)
        return;
    const auto [vx, vy] = ParseEditPair(text);
    // Stores without sending; the tables go out at the next release or placing double-click.
    PlacePoint(m_dragIndex, ValueToPoint({vx, vy}));
    StorePair(m_dragIndex, vx, vy);
}

void GammaCurveEditor::SendGammaCurve()
{
    _SCREEN_INFO *screen = m_screen ? m_screen() : nullptr;
    // Both a screen and a sender are needed; the points stay stored either way.
    if (!screen || !m_send)
        return;
    m_send(CMD_SET_GAMMA_CURVE, GammaCurveParams(*screen));
    // The curves went out as the operator holds them: theirs now.
    screen->SettingHeld(kGammaUnreported);
}

} // namespace slate
