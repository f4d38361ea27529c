/*
 * Clamps one edited field of an output window so that the window fits its output, from the four
 * field values and the output's size.
 */
#include "workarea/OutputWindowClamp.h"

#include <algorithm>

namespace slate {

int ClampOutputWindowField(const OutputWindowValues &w, OutputWindowField field, int outputWidth, int outputHeight)
{
    // Wide means the right side passes the output: with an output 1920 wide, left 1800 and width
    // 200, the left clamps to 1720 and the width to 120.
    const bool wide = outputWidth < w.left + w.width;
    const bool tall = outputHeight < w.top + w.height;
    int value = 0;
    switch (field) {
    case OutputWindowField::Left: value = wide ? outputWidth - w.width : w.left; break;
    case OutputWindowField::Top: value = tall ? outputHeight - w.height : w.top; break;
    case OutputWindowField::Width: value = wide ? outputWidth - w.left : w.width; break;
    case OutputWindowField::Height: value = tall ? outputHeight - w.top : w.height; break;
    }
    // When the window alone is wider than the output, the left would be negative, so it becomes 0.
    return std::max(0, value);
}

} // namespace slate
