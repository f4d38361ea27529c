#pragma once

#include <optional>

namespace slate {

// Scroll codes of a scroll bar request.
enum ScrollCode : int {
    kScrollLineUp = 0, // also line left
    kScrollLineDown = 1, // also line right
    kScrollPageUp = 2,
    kScrollPageDown = 3,
    kScrollThumbPosition = 4,
    kScrollThumbTrack = 5,
    kScrollTop = 6,
    kScrollBottom = 7,
    kScrollEnd = 8,
};

// One scroll bar of a scrolling panel and the shift of its contents: one
// unit is one pixel and the page is the client size along the axis.
class ScrollAxis {
public:
    ScrollAxis(int minimum = 0, int maximum = 0) : m_min(minimum), m_max(maximum) {}

    int minimum() const { return m_min; }
    int maximum() const { return m_max; }
    int page() const { return m_page; }
    int position() const { return m_pos; }
    int offset() const { return m_offset; }
    // The largest position: maximum - page + 1 (never below the minimum).
    int lastPosition() const;

    void setRange(int minimum, int maximum);
    // Sets the position as a scroll bar does (kept inside the range) without
    // moving the contents.
    void setPosition(int position);

    // Applies a scroll code; returns by how much the contents move (old
    // offset - new position), nothing when the code moves nothing.
    std::optional<int> scrollTo(int code, int trackPosition = 0);

    // A new client size along the axis: the page follows it. When the window
    // was maximised, or the position sits at its end (and not at the
    // minimum), the contents realign with the position: returns the shift.
    std::optional<int> resize(int clientSize, bool maximised);

    // Moves the contents to the bar's position; returns the shift.
    int syncOffset();

private:
    int m_min = 0;
    int m_max = 0;
    int m_page = 0;
    int m_pos = 0;
    int m_offset = 0;
};

// Wheel scroll lines above this (or below 1) stand for "one page per notch".
inline constexpr int kMaxWheelScrollLines = 100;

// How many one-pixel line messages a wheel turn sends: (|delta| x lines / 120)
// x 10 in integer arithmetic. A page-per-notch setting scrolls one page per
// whole notch instead, so the count stays bounded by the page.
int WheelLineMessages(int wheelDelta, int wheelScrollLines, int page);

} // namespace slate
