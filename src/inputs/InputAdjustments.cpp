/*
 * Keeps the adjustment state of the input the signal editor shows and turns the operator's edits
 * into frames. The report handlers and editing methods first call FollowShownInput, which drops
 * the kept standard clock, timing and pan when the shown port or area changes. A report is then
 * taken only when ReportIsForShown matches its input. Edits are clamped or checked and kept. They
 * are sent through the send hook only when ShownSource finds the shown input's signal record, and
 * messages to the operator go through the tell hook.
 */
#include "inputs/InputAdjustments.h"

#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "device/protocol/CommandIds.h"
#include "inputs/InputSignalEditor.h"

#include <algorithm>

namespace slate {

namespace {

// Pan values are bounded to -32..32.
constexpr int kPanLimit = 32;
// The greatest distance a typed clock may have from the reported standard clock.
constexpr int kClockWindow = 100;
constexpr std::size_t kTimingTexts = 8;

// Reads a 16-bit field as signed: 0xFFFE gives -2, and 0x0010 gives 16.
int Signed16(int value) { return std::int16_t(std::uint16_t(value)); }

// An integer edit's text; nullopt for a non-number.
std::optional<int> IntegerOf(const QString &text)
{
    // Trimmed so that " 1920 " is accepted; an empty text or "19x" gives nullopt.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

} // namespace

InputAdjustments::InputAdjustments(InputSignalEditor &editor, Hooks hooks) : m_editor(editor), m_hooks(std::move(hooks))
{
}

void InputAdjustments::Send(std::uint16_t id, const CommandFrame::Params &params) const
{
    if (m_hooks.send)
        m_hooks.send(id, params);
}

void InputAdjustments::Tell(const QString &text) const
{
    if (m_hooks.tell)
        m_hooks.tell(text);
}

void InputAdjustments::FollowShownInput()
{
    // Both the port and the area must match. m_vga is not cleared here, only the optional reports.
    if (m_followed == m_editor.ShownPortId() && m_followedArea == m_editor.Area())
        return;
    m_followed = m_editor.ShownPortId();
    m_followedArea = m_editor.Area();
    m_standardClock.reset();
    m_timing.reset();
    m_pan.reset();
}

std::optional<std::int32_t> InputAdjustments::ShownSource() const
{
    // There is no source while the editor shows nothing, or when the shown input has no signal
    // record.
    const _SIGNAL_INFO *signal = m_editor.IsShowing() ? m_editor.Signal() : nullptr;
    return signal ? std::optional<std::int32_t>(signal->INPUTPORT) : std::nullopt;
}

bool InputAdjustments::ReportIsForShown(std::int32_t reportInput, bool byPortToo) const
{
    // The processor names the input as it was asked: by its source word, or
    // (the timing group's ask) by port index and card.
    const int key = reportInput & 0xFFFF;
    // A negative value means no input word is shown; only the low 16 bits are compared.
    const int shown = m_editor.ShownInputPort();
    if (shown >= 0 && key == (shown & 0xFFFF))
        return true;
    if (!byPortToo)
        return false;
    const PortId id = m_editor.ShownPortId();
    // The port form is index | card << 8: port index 2 on card 1 gives key 0x0102.
    return m_editor.Input() != nullptr && key == (PortIndexOf(id) | PortCardOf(id) << 8);
}

// ---------------------------------------------------------------- VGA

bool InputAdjustments::OnVgaReport(const VgaClockReply &r)
{
    FollowShownInput();
    if (!ReportIsForShown(r.inputPort, false))
        return false;
    // VgaValues takes its fields in the order hpos, vpos, phase, clock. The positions come from
    // the signed 16-bit fields value6 and value8.
    m_standardClock = r.value10;
    m_vga = {Signed16(r.value6), Signed16(r.value8), r.value3, r.value4};
    return true;
}

VgaValues InputAdjustments::CommitVga(VgaField field, VgaValues v)
{
    FollowShownInput();
    switch (field) {
    // Only the field that was left is clamped, for example hpos 40 becomes 32. The other three are
    // sent as given.
    case VgaField::HPos: v.hpos = std::clamp(v.hpos, -32, 32); break;
    case VgaField::VPos: v.vpos = std::clamp(v.vpos, -16, 16); break;
    case VgaField::Phase: v.phase = std::clamp(v.phase, 0, 31); break;
    // With a standard clock of 1344, a typed 1500 is 156 away, more than 100, and goes back to
    // 1344; a typed 1400 stays.
    case VgaField::Clock:
        // Out of the window around the standard clock it goes back to the
        // standard clock itself; before any report there is nothing to check.
        if (m_standardClock && std::abs(v.clock - *m_standardClock) > kClockWindow)
            v.clock = *m_standardClock;
        break;
    }
    // Kept even when no source is found, in which case nothing is sent.
    m_vga = v;
    if (const auto source = ShownSource())
        Send(CMD_SET_INPUT_PARAMS, VgaSetParams(*source, v));
    return v;
}

VgaValues InputAdjustments::StepVga(VgaField field, int step, VgaValues v)
{
    switch (field) {
    // The step is added before CommitVga clamps, so hpos 32 stepped by 1 stays 32.
    case VgaField::HPos: v.hpos += step; break;
    case VgaField::VPos: v.vpos += step; break;
    case VgaField::Phase: v.phase += step; break;
    case VgaField::Clock: v.clock += step; break;
    }
    return CommitVga(field, v);
}

void InputAdjustments::AutoAdjust()
{
    // Nothing is kept here; the processor's new values come back later as a VGA report.
    if (const auto source = ShownSource())
        Send(CMD_SET_INPUT_PARAMS, VgaAutoParams(*source));
}

// ---------------------------------------------------------------- timing

bool InputAdjustments::OnTimingReport(const VgaAdjustReply &r)
{
    FollowShownInput();
    // Ports are matched too, since the timing ask names the input by port index and card. A report
    // TimingOfReport cannot read is refused before its input is checked.
    const std::optional<TimingValues> timing = TimingOfReport(r);
    if (!timing || !ReportIsForShown(r.values[0], true))
        return false;
    m_timing = timing;
    return true;
}

std::optional<TimingCorrection> InputAdjustments::CorrectTimingEdit(TimingField field, const TimingEdits &edits)
{
    FollowShownInput();
    const _INPUT_INFO *input = m_editor.Input();
    if (!m_timing || !input)
        return std::nullopt;
    const PortId id = m_editor.ShownPortId();
    // DP 4K means a 4K-type port whose PORTSRC is not 0.
    const bool dpFourK = PortTypeMaskOf(id) == PortType::FourK && input->PORTSRC != 0;
    TimingCorrection c = CorrectTiming(field, edits, PixelClockLimit(id), dpFourK);
    // A correction that could not be checked is still returned to the caller after the operator is
    // told.
    if (!c.checked)
        Tell(ByLanguage(QStringLiteral("The timing cannot be checked: enter a refresh rate from 23 to 121 and sizes "
                                       "above 0 first."),
                        QStringLiteral("无法检查时序：请先输入 23 到 121 之间的刷新率和大于 0 的分辨率。"),
                        QStringLiteral("Синхронизацию нельзя проверить: сначала введите частоту от 23 до 121 и "
                                       "размеры больше 0.")));
    return c;
}

bool InputAdjustments::DownloadTiming(const std::array<QString, kTimingTexts> &texts, bool advanced)
{
    FollowShownInput();
    // Nothing is sent before the shown input's first timing report.
    if (!m_timing)
        return false;
    const auto source = ShownSource();
    const auto width = IntegerOf(texts[0]);
    const auto height = IntegerOf(texts[1]);
    const auto refresh = Hundredths(texts[2]);
    const auto gamma = Hundredths(texts[3]);
    const auto htotal = IntegerOf(texts[4]);
    const auto hsync = IntegerOf(texts[5]);
    const auto vtotal = IntegerOf(texts[6]);
    const auto vsync = IntegerOf(texts[7]);
    const bool numbers = width && height && refresh && gamma && htotal && hsync && vtotal && vsync;
    // Gamma, hsync and vsync only need to be numbers; they may be 0 or negative.
    if (!numbers || *width <= 0 || *height <= 0 || *refresh <= 0 || *htotal <= 0 || *vtotal <= 0) {
        Tell(ByLanguage(QStringLiteral("The timing is not sent: every field needs a number, and the sizes, totals "
                                       "and refresh rate must be above 0."),
                        QStringLiteral("时序未发送：每项都须为数字，分辨率、总数和刷新率须大于 0。"),
                        QStringLiteral("Синхронизация не отправлена: в каждом поле должно быть число, а размеры, "
                                       "суммы и частота должны быть больше 0.")));
        return false;
    }
    // Checked after the validation, so a missing signal record keeps nothing and tells nothing.
    if (!source)
        return false;
    // Kept before sending, so TimingReport shows what was sent.
    m_timing = TimingValues{*width, *height, *refresh, *gamma, *htotal, *hsync, *vtotal, *vsync};
    Send(CMD_EDID_TIMING, TimingSendParams(m_editor.ShownPortId(), *m_timing, advanced));
    return true;
}

std::optional<TimingValues> InputAdjustments::ResetTiming(bool advanced)
{
    FollowShownInput();
    if (!m_timing)
        return std::nullopt;
    // The default depends only on whether the port is of the 4K type. It is kept even when there
    // is no source to send it to.
    m_timing = DefaultTiming(PortTypeMaskOf(m_editor.ShownPortId()) == PortType::FourK);
    if (ShownSource())
        Send(CMD_EDID_TIMING, TimingSendParams(m_editor.ShownPortId(), *m_timing, advanced));
    return m_timing;
}

// ---------------------------------------------------------------- DP pan

bool InputAdjustments::OnPanReport(const EdidReply &r)
{
    FollowShownInput();
    if (!ReportIsForShown(r.inputPort, false))
        return false;
    // value1 is the horizontal pan and value2 the vertical one, both read as signed 16-bit.
    m_pan = std::pair{Signed16(r.value1), Signed16(r.value2)};
    return true;
}

int InputAdjustments::Pan(PanAxis axis) const
{
    // 0 before any pan report, or after the shown input changed.
    if (!m_pan)
        return 0;
    return axis == PanAxis::Horizontal ? m_pan->first : m_pan->second;
}

std::optional<int> InputAdjustments::CommitPan(PanAxis axis, int typed)
{
    FollowShownInput();
    if (!m_pan)
        return std::nullopt;
    // For example, a typed 40 becomes 32 and a typed -50 becomes -32.
    const int value = std::clamp(typed, -kPanLimit, kPanLimit);
    (axis == PanAxis::Horizontal ? m_pan->first : m_pan->second) = value;
    if (const auto source = ShownSource())
        Send(CMD_DP_PAN, DpPanSetParams(*source, axis, value));
    return value;
}

std::optional<int> InputAdjustments::StepPan(PanAxis axis, int step, int typed)
{
    FollowShownInput();
    if (!m_pan)
        return std::nullopt;
    // typed 31 with a step of 5 becomes 32; CommitPan clamps again, which changes nothing here.
    return CommitPan(axis, std::clamp(typed + step, -kPanLimit, kPanLimit));
}

void InputAdjustments::ResetPan(PanAxis axis)
{
    FollowShownInput();
    // No pan pair is created here, so HasPanReport stays false until a report arrives.
    if (m_pan)
        (axis == PanAxis::Horizontal ? m_pan->first : m_pan->second) = 0;
    if (const auto source = ShownSource())
        Send(CMD_DP_PAN, DpPanSetParams(*source, axis, 0));
}

// ---------------------------------------------------------------- ADC

bool InputAdjustments::Calibrate()
{
    // Without a password hook the calibration is never sent.
    if (!m_hooks.askPassword)
        return false;
    std::optional<QString> typed = m_hooks.askPassword();
    if (!typed)
        return false;
    bool right = false;
    // An empty word is never checked against the hashes. Once one hash matches, the || skips the
    // rest.
    if (!typed->isEmpty() && m_hooks.calibrationHashes)
        for (const QString &hash : m_hooks.calibrationHashes())
            right = right || VerifyPasswordHash(hash, *typed);
    // The typed word does not stay readable in memory.
    typed->fill(QChar(u'\0'));
    // The characters are overwritten before the string is cleared.
    typed->clear();
    if (!right) {
        Tell(QStringLiteral("Password Error")); // the same text in every language
        return false;
    }
    // The word is checked before the source, so a right word with no signal record returns false
    // and tells nothing.
    if (const auto source = ShownSource()) {
        Send(CMD_ADC_CALIBRATE, AdcCalibrateParams(*source));
        return true;
    }
    return false;
}

} // namespace slate

namespace slate {

// Three titles: disabled, enabled before any report, and enabled with the reported standard clock.
QString VgaGroupTitle(bool enabled, std::optional<int> standardClock)
{
    if (!enabled)
        return ByLanguage(QStringLiteral("VGA Adjustment Disabled"), QStringLiteral("VGA 调整不可用"),
                          QStringLiteral("Настройка VGA недоступна"));
    if (!standardClock)
        return ByLanguage(QStringLiteral("VGA Adjustment"), QStringLiteral("VGA 调整"),
                          QStringLiteral("Настройка VGA"));
    const QString clock = QString::number(*standardClock);
    return ByLanguage(QStringLiteral("VGA Adjustment - Standard Clock : %1").arg(clock),
                      QStringLiteral("VGA 调整 - 标准时钟值 : %1").arg(clock),
                      QStringLiteral("Настройка VGA - эталонный такт : %1").arg(clock));
}

QString EdidGroupTitle(bool enabled)
{
    // Only the enabled state selects the title; the three texts go to ByLanguage.
    return enabled ? ByLanguage(QStringLiteral("EDID Setting"), QStringLiteral("EDID 设置"),
                                QStringLiteral("Настройка EDID"))
                   : ByLanguage(QStringLiteral("EDID Disabled"), QStringLiteral("EDID 不可用"),
                                QStringLiteral("EDID недоступен"));
}

} // namespace slate
