#include "outputs/OutputLevels.h"

#include <algorithm>

namespace slate {

int ShownLevel(int held) { return int(held / 2.55 + 0.5); }

int HeldLevel(int shown)
{
    // The hundredfold value in single precision, the rest in double: the
    // processor's own tables were made this way, so 30 gives 76, not 77.
    const float hundredfold = float(shown * 100);
    return int((double(hundredfold) * 2.55 + 50) / 100);
}

int ClampShownLevel(int value) { return std::clamp(value, 0, kShownLevelMax); }

int ClampTimeAdjust(int value) { return std::clamp(value, 0, kTimeAdjustMax); }

} // namespace slate
