#include "workarea/PanelPlacement.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace slate {

namespace {

QRect FitInsideBounds(QRect r, const QRect &bounds)
{
    r.setWidth(std::min(r.width(), bounds.width()));
    r.setHeight(std::min(r.height(), bounds.height()));
    r.moveLeft(std::clamp(r.left(), bounds.left(), bounds.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), bounds.top(), bounds.bottom() + 1 - r.height()));
    return r;
}

bool HitsAny(const QRect &r, std::span<const QRect> obstacles)
{
    return std::any_of(obstacles.begin(), obstacles.end(),
                       [&r](const QRect &o) { return !o.isEmpty() && r.intersects(o); });
}

// The rectangle moved, whole, as little as it takes to lie past the
// obstacles it hits: each edge either stays or goes just past an obstacle's
// side, so a move past the menu bar and the navigation bar at once is found.
std::optional<QRect> NearestClearMove(const QRect &r, const QRect &bounds, std::span<const QRect> obstacles)
{
    std::vector<int> lefts{r.left()};
    std::vector<int> tops{r.top()};
    for (const QRect &o : obstacles) {
        if (o.isEmpty())
            continue;
        lefts.insert(lefts.end(), {o.right() + 1, o.left() - r.width()});
        tops.insert(tops.end(), {o.bottom() + 1, o.top() - r.height()});
    }
    std::optional<QRect> best;
    int bestDistance = 0;
    for (const int left : lefts) {
        for (const int top : tops) {
            const QRect moved(QPoint(left, top), r.size());
            if (!bounds.contains(moved) || HitsAny(moved, obstacles))
                continue;
            const int distance = std::abs(left - r.left()) + std::abs(top - r.top());
            if (!best || distance < bestDistance) {
                best = moved;
                bestDistance = distance;
            }
        }
    }
    return best;
}

// The largest part of r beside the obstacle, preferring one that holds minimum.
QRect LargestPartBeside(const QRect &r, const QRect &o, QSize minimum)
{
    const QRect parts[] = {QRect(QPoint(r.left(), r.top()), QPoint(o.left() - 1, r.bottom())),
                           QRect(QPoint(o.right() + 1, r.top()), QPoint(r.right(), r.bottom())),
                           QRect(QPoint(r.left(), r.top()), QPoint(r.right(), o.top() - 1)),
                           QRect(QPoint(r.left(), o.bottom() + 1), QPoint(r.right(), r.bottom()))};
    const auto area = [](const QRect &p) { return p.isEmpty() ? 0LL : 1LL * p.width() * p.height(); };
    const auto holds = [&minimum](const QRect &p) {
        return !p.isEmpty() && p.width() >= minimum.width() && p.height() >= minimum.height();
    };
    std::optional<QRect> best;
    for (const QRect &p : parts) {
        if (p.isEmpty())
            continue;
        if (!best || (holds(p) && !holds(*best)) || (holds(p) == holds(*best) && area(p) > area(*best)))
            best = p;
    }
    return best.value_or(QRect());
}

} // namespace

QRect PanelHomeRect(PanelType type, const QRect &area, QSize size)
{
    switch (type) {
    case kPanelLayerInfo:
    case kPanelOutputInfo:
        // Along the right edge, from the top, at least as tall as the work area.
        return QRect(area.right() + 1 - size.width(), area.top(), size.width(),
                     std::max(size.height(), area.height()));
    case kPanelSources: return QRect(area.left(), area.top(), area.width(), size.height());
    case kPanelLayerList:
    case kPanelScenes:
    case kPanelSceneSwitch: {
        const int height = std::min(size.height(), area.height());
        return QRect(area.left(), area.bottom() + 1 - height, area.width(), height);
    }
    case kPanelInputInfo:
    case kPanelMultiPreview:
    case kPanelNetworkInputs:
    case kPanelAll: break;
    }
    return area;
}

QRect FitClearOf(QRect wanted, const QRect &bounds, std::span<const QRect> obstacles, QSize minimum)
{
    QRect r = FitInsideBounds(wanted, bounds);
    if (!HitsAny(r, obstacles))
        return r;
    if (const auto moved = NearestClearMove(r, bounds, obstacles))
        return *moved;
    const QRect whole = r;
    for (const QRect &o : obstacles)
        if (!o.isEmpty() && r.intersects(o))
            r = LargestPartBeside(r, o, minimum);
    if (r.width() >= minimum.width() && r.height() >= minimum.height())
        return r;
    // The part beside is too small: grown to the minimum, it may still lie
    // clear past the wanted rectangle's edge (a work-area panel reaching
    // past the main window's side).
    const QRect grown(whole.topLeft(), r.size().expandedTo(minimum).boundedTo(bounds.size()));
    if (const auto moved = NearestClearMove(grown, bounds, obstacles))
        return *moved;
    return r;
}

QRect WidenClearOf(QRect placed, int width, const QRect &bounds, std::span<const QRect> obstacles)
{
    if (placed.isEmpty() || placed.width() >= width)
        return placed;
    // Edge by edge, each as far as it goes clear: the rectangle grows into
    // free room only.
    const auto grow = [&](const QRect &r, int wanted, bool right) {
        for (int w = wanted; w > r.width(); --w) {
            QRect grown = r;
            if (right)
                grown.setRight(r.left() + w - 1);
            else
                grown.setLeft(r.right() + 1 - w);
            if (bounds.contains(grown) && !HitsAny(grown, obstacles))
                return grown;
        }
        return r;
    };
    placed = grow(placed, width, true);
    return grow(placed, width, false);
}

} // namespace slate
