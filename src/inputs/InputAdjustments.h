#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/InputReplies.h"
#include "inputs/InputAdjustmentCommands.h"
#include "inputs/InputTiming.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace slate {

class InputSignalEditor;

enum class VgaField { HPos, VPos, Phase, Clock };

// The adjustments of the input the signal panel shows: a VGA input's
// position, phase and clock (0x0114 in, 0x0115 out), the timing offered to
// a DVI, DP or 4K source (0x010C), a DP input's pan (0x0180) and the ADC
// calibration (0x0138). Reports about another input than the one shown fill
// nothing, and the reports kept are dropped when the panel turns to another
// input, so an edit never sends one input's values to another. Without the
// shown input's signal record nothing is sent.
class InputAdjustments {
public:
    struct Hooks {
        std::function<void(std::uint16_t id, const CommandFrame::Params &params)> send;
        // A message to the operator, in the current language.
        std::function<void(const QString &text)> tell;
        // The typed calibration word; nullopt when the operator cancelled.
        std::function<std::optional<QString>()> askPassword;
        // Argon2id hashes of the accepted calibration words.
        std::function<QStringList()> calibrationHashes;
    };

    InputAdjustments(InputSignalEditor &editor, Hooks hooks);
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    Hooks &GetHooks() { return m_hooks; }

    // --- VGA
    // A VGA report: true when it is about the shown input and was taken.
    bool OnVgaReport(const VgaClockReply &report);
    const VgaValues &Vga() const { return m_vga; }
    // The last report's standard clock; none before the first report, when
    // the clock is sent as typed.
    std::optional<int> StandardClock() const { return m_standardClock; }
    // An edit left: only its own value is brought into range; all four are
    // kept and sent.
    VgaValues CommitVga(VgaField field, VgaValues typed);
    VgaValues StepVga(VgaField field, int step, VgaValues typed);
    void AutoAdjust();

    // --- timing
    bool OnTimingReport(const VgaAdjustReply &report);
    const std::optional<TimingValues> &TimingReport() const { return m_timing; }
    // The correction of a timing edit that was left; nullopt when nothing
    // happens (no report yet, or the input is not in the table). A
    // correction that cannot be checked tells the operator.
    std::optional<TimingCorrection> CorrectTimingEdit(TimingField field, const TimingEdits &edits);
    // "Download" with the edits' texts in the order width, height, refresh,
    // gamma, htotal, hsync, vtotal, vsync; false (and the operator told)
    // when one is no number or a size, total or the refresh is not above 0.
    bool DownloadTiming(const std::array<QString, 8> &texts, bool advanced);
    // "Reset": the default timing, kept and sent; nullopt before a report.
    std::optional<TimingValues> ResetTiming(bool advanced);

    // --- DP pan
    bool OnPanReport(const EdidReply &report);
    bool HasPanReport() const { return m_pan.has_value(); }
    int Pan(PanAxis axis) const;
    // The edit's value bounded to -32..32, kept and sent; nullopt (nothing
    // sent) before the first report.
    std::optional<int> CommitPan(PanAxis axis, int typed);
    std::optional<int> StepPan(PanAxis axis, int step, int typed);
    // Sends 0, also before any report.
    void ResetPan(PanAxis axis);

    // --- ADC calibration
    // Asks for the calibration word and sends 0x0138 when it is right; a
    // wrong word is told as "Password Error". True when sent.
    bool Calibrate();

private:
    // The kept reports belong to the input they came for.
    void FollowShownInput();
    std::optional<std::int32_t> ShownSource() const;
    bool ReportIsForShown(std::int32_t reportInput, bool byPortToo) const;
    void Send(std::uint16_t id, const CommandFrame::Params &params) const;
    void Tell(const QString &text) const;

    InputSignalEditor &m_editor;
    Hooks m_hooks;
    PortId m_followed = kNoPort;
    int m_followedArea = -1;
    VgaValues m_vga;
    std::optional<int> m_standardClock;
    std::optional<TimingValues> m_timing;
    std::optional<std::pair<int, int>> m_pan; // horizontal, vertical
};

} // namespace slate

namespace slate {

// The VGA group's title: enabled or not, and after a report with its
// standard clock.
QString VgaGroupTitle(bool enabled, std::optional<int> standardClock);
QString EdidGroupTitle(bool enabled);

} // namespace slate
