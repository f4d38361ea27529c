#pragma once

namespace slate {

// Brightness and contrast are held 0-255 in the screen records and shown to
// the operator as 0-100; the time adjustment is shown as held, 0-2000.
inline constexpr int kShownLevelMax = 100;
inline constexpr int kTimeAdjustMax = 2000;

// The shown value of a held level: rounded to the nearest step.
int ShownLevel(int held);
// The held value of a shown level (0 -> 0, 30 -> 76, 50 -> 128, 100 -> 255).
int HeldLevel(int shown);
int ClampShownLevel(int value);
int ClampTimeAdjust(int value);

} // namespace slate
