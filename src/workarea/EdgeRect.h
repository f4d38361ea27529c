#pragma once

#include <QPoint>
#include <QRect>

#include <algorithm>

namespace slate {

// A rectangle by its four edges, as the canvas keeps positions: right and
// bottom lie one past the last pixel, and nothing keeps the edges ordered
// until the rectangle is normalised.
struct EdgeRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool isNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }

    constexpr EdgeRect normalized() const
    {
        return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
    }
    constexpr EdgeRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Grows each edge outwards by its own amount (negative amounts shrink).
    constexpr EdgeRect grown(int l, int t, int r, int b) const { return {left - l, top - t, right + r, bottom + b}; }
    constexpr EdgeRect grown(const EdgeRect &by) const { return grown(by.left, by.top, by.right, by.bottom); }
    constexpr EdgeRect shrunk(const EdgeRect &by) const { return grown(-by.left, -by.top, -by.right, -by.bottom); }

    // Left and top inclusive, right and bottom exclusive.
    constexpr bool contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    // All four edges inclusive.
    constexpr bool containsInclusive(QPoint p) const
    {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    }

    QRect toQRect() const { return QRect(left, top, width(), height()); }
    static EdgeRect fromQRect(const QRect &r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }
    static constexpr EdgeRect fromSize(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

    friend constexpr bool operator==(const EdgeRect &, const EdgeRect &) = default;
};

// The common part of two rectangles; all zero when it is empty.
constexpr EdgeRect Intersection(const EdgeRect &a, const EdgeRect &b)
{
    const EdgeRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                     std::min(a.bottom, b.bottom)};
    return r.isEmpty() ? EdgeRect{} : r;
}

constexpr bool IntersectsNonEmpty(const EdgeRect &a, const EdgeRect &b) { return !Intersection(a, b).isEmpty(); }

} // namespace slate
