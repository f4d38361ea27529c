/*
 * Corrects one timing edit of the signal panel against the input's pixel-clock limit, in Hz, which
 * depends on the port type. It also turns a device timing report into panel values and gives the
 * reset timing. Text helpers convert between typed reals and hundredths. CorrectTiming works on
 * the edits as they were read, so each call bounds only the field that was left, using the others
 * as they stand.
 */
#include "inputs/InputTiming.h"

#include "device/protocol/InputReplies.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace slate {

namespace {

constexpr int kHBlank = 320;
constexpr int kVBlank = 16;
constexpr int kMinHTotalBlank = 96;
constexpr int kIgnoredMode = 1;

// L / product - minus, truncated toward zero; nullopt when the product
// leaves nothing to divide by or the result is no integer.
std::optional<int> ClockBound(double limit, float product, int minus)
{
    // A product of zero, a negative product or NaN leaves nothing to divide by, so the caller gets
    // no bound and refuses the edit.
    if (!(product > 0.0f) || !std::isfinite(product))
        return std::nullopt;
    const double bound = std::trunc(limit / double(product) - minus);
    // The result must fit an int before it is cast; an overflowing quotient gives nullopt.
    if (!std::isfinite(bound) || bound > std::numeric_limits<int>::max() || bound < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(bound);
}

// Integer division rounds toward zero, so 1921 becomes 1920 and a negative value moves toward
// zero.
int DownTo4(int value) { return value / 4 * 4; }

} // namespace

double PixelClockLimit(PortId input)
{
    switch (PortTypeMaskOf(input)) {
    case PortType::FourK: return 594'000'000.0;
    case PortType::Dp: return 300'000'000.0;
    case PortType::DpHalves: return 280'000'000.0;
    default: return 165'000'000.0;
    }
}

TimingCorrection CorrectTiming(TimingField field, const TimingEdits &e, double limit, bool dpFourK)
{
    const float f = float(e.refresh);
    const float perLine = float(e.height + kVBlank) * f;   // (V + 16) x F
    const float perColumn = float(e.width + kHBlank) * f;  // (H + 320) x F
    TimingCorrection out;
    // A refusal leaves text empty and checked false, so the edit keeps what it holds.
    const auto refuse = [&out] {
        out.checked = false;
        return out;
    };
    switch (field) {
    case TimingField::Width: {
        // Example: limit 165 MHz, height 1080, 60 Hz gives 165e6 / (1096 x 60), which is about
        // 2509.1; minus 320 this truncates to 2189. A typed 2500 is cut to 2189, then rounded down
        // to 2188.
        int w = std::max(e.width, 800);
        const std::optional<int> bound = ClockBound(limit, perLine, kHBlank);
        if (!bound)
            return refuse();
        int wmax = *bound;
        if (!dpFourK) {
            w = std::min(w, 3840);
            wmax = std::min(wmax, 4092);
        }
        w = DownTo4(std::min(w, wmax));
        // A total smaller than the new width is raised to the width plus the blanking.
        if (e.htotal < w)
            out.htotal = w + kHBlank;
        out.text = QString::number(w);
        return out;
    }
    case TimingField::Height: {
        const std::optional<int> hmax = ClockBound(limit, perColumn, kVBlank);
        if (!hmax)
            return refuse();
        // The 600..2160 range applies first, and the clock bound can lower the height below 600.
        const int h = std::min(std::clamp(e.height, 600, 2160), *hmax);
        if (e.vtotal < h)
            out.vtotal = h + kVBlank;
        out.text = QString::number(h);
        return out;
    }
    case TimingField::Refresh: {
        const std::optional<int> fmax =
            ClockBound(limit, float(e.height + kVBlank) * float(e.width + kHBlank), 0);
        if (!fmax)
            return refuse();
        // Example: 1920 x 1080 at 165 MHz gives 165e6 / (2240 x 1096), which truncates to 67, so a
        // typed 75 becomes "67.00". The 23..121 range is applied before the clock cap.
        const float bounded = std::min(std::clamp(f, 23.0f, 121.0f), float(*fmax));
        out.text = QString::asprintf("%.2f", double(bounded));
        return out;
    }
    case TimingField::HSync:
        out.text = QString::number(DownTo4(std::clamp(e.hsync, 16, 320)));
        return out;
    case TimingField::VSync:
        out.text = QString::number(std::clamp(e.vsync, 4, 16));
        return out;
    case TimingField::HTotal: {
        // The total is at least width + 96. Its blanking above the width may be at most the clock
        // bound: with 1920 x 1080 at 60 Hz and 165 MHz that is 589, so a larger total becomes
        // 2508.
        int t = std::max(e.htotal, e.width + kMinHTotalBlank);
        const std::optional<int> bmax = ClockBound(limit, perLine, e.width);
        if (!bmax)
            return refuse();
        t = *bmax < t - e.width ? DownTo4(e.width + *bmax) : DownTo4(t);
        out.text = QString::number(t);
        return out;
    }
    case TimingField::VTotal: {
        // Unlike the horizontal total, the vertical one is not rounded to a multiple of 4.
        int t = std::max(e.vtotal, e.height + kVBlank);
        const std::optional<int> bmax = ClockBound(limit, perColumn, e.height);
        if (!bmax)
            return refuse();
        if (*bmax < t - e.height)
            t = e.height + *bmax;
        out.text = QString::number(t);
        return out;
    }
    }
    return refuse();
}

std::optional<TimingValues> TimingOfReport(const VgaAdjustReply &r)
{
    // Entry 4 of the report is its mode; entry 0 is not read here.
    if (r.values[4] == kIgnoredMode)
        return std::nullopt;
    TimingValues t;
    t.width = r.values[1];
    t.height = r.values[2];
    t.refresh100 = r.values[3];
    t.htotal = r.values[5];
    t.vtotal = r.values[6];
    t.hsync = r.values[7];
    t.vsync = r.values[8];
    t.gamma100 = r.values[9];
    return t;
}

TimingValues DefaultTiming(bool fourK)
{
    TimingValues t;
    t.width = fourK ? 3840 : 1920;
    t.height = fourK ? 2160 : 1080;
    t.refresh100 = 6000;
    // For 1080p this gives totals of 2192 x 1112.
    t.htotal = t.width + 272;
    t.vtotal = t.height + 32;
    t.hsync = 32;
    t.vsync = 4;
    t.gamma100 = 100;
    return t;
}

std::optional<int> Hundredths(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Values beyond a million are rejected so the product with 100 stays well inside int range.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e6)
        return std::nullopt;
    return int(std::lround(value * 100.0));
}

QString RefreshText(int refresh100) { return QString::asprintf("%.2f", double(float(refresh100) / 100.0f)); }

QString GammaText(int gamma100) { return QString::asprintf("%0.1f", double(gamma100) / 100.0); }

} // namespace slate
