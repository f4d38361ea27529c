#pragma once

#include "device/tables/PortId.h"
#include "inputs/InputAdjustmentCommands.h"

#include <QString>

#include <optional>

namespace slate {

struct VgaAdjustReply;

// The timing edits of the signal panel and the pixel-clock rule that keeps
// them within what the input can carry. The clock is taken as
// (H + 320) x (V + 16) x F: 320 pixels of horizontal and 16 lines of
// vertical blanking.

enum class TimingField { Width, Height, Refresh, HSync, VSync, HTotal, VTotal };

// The edits as read when one of them is left: integers (0 for a non-number)
// and the refresh rate as a real.
struct TimingEdits {
    int width = 0;
    int height = 0;
    double refresh = 0;
    int htotal = 0;
    int vtotal = 0;
    int hsync = 0;
    int vsync = 0;
};

struct TimingCorrection {
    // False: the other edits leave no pixel clock to check against (a refresh
    // of 0, a size that cancels the blanking); the edit keeps what it holds.
    bool checked = true;
    QString text;                // the edit's corrected text
    std::optional<int> htotal;   // a total that must grow with the size
    std::optional<int> vtotal;
};

// The highest pixel clock of an input, in Hz, by its type.
double PixelClockLimit(PortId input);

// The correction of the edit that was left. dpFourK: a four-area input
// taking its DP connector (no 3840-pixel cap).
TimingCorrection CorrectTiming(TimingField field, const TimingEdits &edits, double limit, bool dpFourK);

// The timing a report carries; nullopt for a report of mode 1, which the
// panel ignores.
std::optional<TimingValues> TimingOfReport(const VgaAdjustReply &report);
// Reset's timing: 4K on a four-area input, else 1080p; 60 Hz, gamma 1.0.
TimingValues DefaultTiming(bool fourK);

// Hundredths of a typed real, rounded (2.3 -> 230); nullopt for a non-number.
std::optional<int> Hundredths(const QString &text);
QString RefreshText(int refresh100); // "60.00"
QString GammaText(int gamma100);     // "1.0"

} // namespace slate
