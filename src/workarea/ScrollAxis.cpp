/*
 * Keeps one scroll bar's range, page and position apart from the offset by which the contents are
 * actually shifted. scrollTo and resize move the position first and then call syncOffset, which
 * returns the pixel shift for the caller to apply. lastPosition bounds every position that
 * setPosition accepts. WheelLineMessages turns a wheel turn into a capped count of one-pixel line
 * messages.
 */
#include "workarea/ScrollAxis.h"

#include <algorithm>
#include <cstdlib>

namespace slate {
namespace {
// No turn of the wheel scrolls further than the whole canvas.
constexpr long long kMaxWheelLineMessages = 10000;
} // namespace

// A page of 0 counts as 1 here, so the last position is then the maximum; for example minimum 0,
// maximum 999 and page 200 give 800.
int ScrollAxis::lastPosition() const { return std::max(m_min, m_max - std::max(m_page, 1) + 1); }

void ScrollAxis::setRange(int minimum, int maximum)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
    // Re-clamps the old position, since the new range may have cut it off.
    setPosition(m_pos);
}

void ScrollAxis::setPosition(int position) { m_pos = std::clamp(position, m_min, lastPosition()); }

std::optional<int> ScrollAxis::scrollTo(int code, int trackPosition)
{
    const int last = lastPosition();
    int next = 0;
    switch (code) {
    case kScrollLineUp: next = std::max(m_min, m_pos - 1); break;
    case kScrollLineDown: next = std::min(m_pos + 1, last); break;
    case kScrollPageUp: next = std::max(m_min, m_pos - m_page); break;
    case kScrollPageDown: next = std::min(m_pos + m_page, last); break;
    case kScrollThumbTrack: next = trackPosition; break;
    case kScrollTop: next = m_min; break;
    case kScrollBottom: next = last; break;
    default: return std::nullopt;
    }
    if (next == -1)
        return std::nullopt;
    setPosition(next);
    return syncOffset();
}

int ScrollAxis::syncOffset()
{
    // Old offset minus new position: offset 100 and position 140 give -40.
    const int shift = m_offset - m_pos;
    m_offset = m_pos;
    return shift;
}

std::optional<int> ScrollAxis::resize(int clientSize, bool maximised)
{
    m_page = std::max(0, clientSize);
    // The new page moves the last position, so the position is clamped again before the end test
    // below.
    setPosition(m_pos);
    if (maximised || (m_pos == lastPosition() && m_pos != m_min))
        return syncOffset();
    return std::nullopt;
}

int WheelLineMessages(int wheelDelta, int wheelScrollLines, int page)
{
    const long long delta = std::llabs(static_cast<long long>(wheelDelta));
    // Multiplies before dividing: delta 240 with 3 lines gives 240 * 3 / 120 * 10 = 60; with a
    // page-per-notch setting and page 500 it gives 2 * 500 = 1000.
    const long long count = (wheelScrollLines < 1 || wheelScrollLines > kMaxWheelScrollLines)
                                ? delta / 120 * std::max(page, 0)
                                : delta * wheelScrollLines / 120 * 10;
    return int(std::min(count, kMaxWheelLineMessages));
}

} // namespace slate
