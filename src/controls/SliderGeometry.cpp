/*
 * Maps slider values to thumb positions and back. The travel is the channel width less both
 * margins and the thumb.
 */
#include "controls/SliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace slate {

int SliderGeometry::thumbCentreX(int value, int minimum, int maximum) const
{
    const int travel = channelWidth - marginRight - thumbWidth - marginLeft;
    double fraction = 0;
    if (maximum != minimum)
        fraction = double(value - minimum) / double(maximum - minimum);
    // Example: a channel of 100, a thumb of 10 and margins of 5 give a travel of 80, so the middle
    // of the range 0-10 lands at 5 + 5 + 40 = 50.
    return thumbWidth / 2 + marginLeft + int(std::trunc(travel * fraction));
}

int SliderGeometry::clampCentreX(int x) const
{
    const int low = marginLeft + thumbWidth / 2;
    const int high = channelWidth - marginRight - thumbWidth / 2;
    return std::clamp(x, low, std::max(low, high));
}

int SliderGeometry::valueAtX(int x, int minimum, int maximum) const
{
    const int divisor = channelWidth - marginRight - marginLeft - thumbWidth - 8;
    if (divisor <= 0)
        return minimum; // no room to travel: the images do not fit a slider
    // Spanning max - min + 1 values over a divisor 8 pixels short of the travel reaches the
    // maximum early; the clamp keeps the result within the range.
    const double v = double(x - thumbWidth / 2 - marginLeft) / divisor * (maximum - minimum + 1) + minimum;
    return std::clamp(int(std::trunc(v)), std::min(minimum, maximum), std::max(minimum, maximum));
}

} // namespace slate
