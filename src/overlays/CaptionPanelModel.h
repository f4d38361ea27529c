#pragma once

#include "device/link/BitmapUploadChannel.h"
#include "device/protocol/CommandFrame.h"
#include "device/tables/CaptionSetting.h"
#include "device/tables/PortId.h"
#include "overlays/BackgroundUpload.h"
#include "overlays/CaptionCommands.h"
#include "workarea/BusyWait.h"

#include <QFont>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace slate {

class OutputTable;
struct _SCREEN_INFO;

// What the caption panel asks of the program; all on the window thread.
struct CaptionPanelHooks {
    std::function<bool()> ensureLogin; // true when no login is needed or it succeeded
    std::function<bool()> isConnected; // false, after telling the operator, when the link is down
    std::function<bool(PortId)> layerLimitExceeded;
    // `departed` (may be empty) is told on the window thread once the frame
    // has left, in the time of `now`, the link's clock.
    std::function<void(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed)> sendCommand;
    std::function<std::int64_t()> now;
    // The main window's busy display for the upload or the Save.
    std::function<void(BusyWait wait, bool show, const QString &text)> busy;
    std::function<void(const QString &text)> message;          // told after the current handler returns
    std::function<void(bool enabled)> enablePanel;
    std::function<void()> changed; // controls to show the model anew
};

// The texts the panel shows, in the current language.
struct CaptionTexts {
    QString waiting, saving, saveError, alpha, left, right, freeze, caption, columnOnOff, columnPort, columnPosition,
        timeout, layerLimit, pictureLimits, saveQuestion, upper, nether, noOutput;
    // Beyond the panel's table: outcomes the operator is told of.
    QString saveNoAnswer, refused, noAnswer, openFailed, uploadBusy;
    static CaptionTexts FromLanguage();
};

// One caption-capable output in the panel's list.
struct CaptionRow {
    PortId port = kNoPort;
    QString name;
    bool on = false;
    int position = 0; // the vertical position column
    int windowWidth = 0;
    int windowHeight = 0;
};

// The caption settings panel without its widgets: the two channels, the list
// of caption-capable outputs, the area rules, text and picture modes, the
// settings commands, Initialize, Save, and Preview with its upload through
// the one picture upload channel.
class CaptionPanelModel {
public:
    enum : int {
        kTimerSaveAnswered = 43725, // 100 ms after the processor answered Save
        kTimerSaveNoAnswer = 61183, // 15 s without an answer to Save
        kTimerSettingsPause = 61184, // the 200 ms pauses of Preview's sends
    };
    static constexpr int kSaveAnsweredMs = 100;
    static constexpr int kSaveNoAnswerMs = 15000;
    static constexpr int kSettingsPauseMs = 200;
    static constexpr int kDefaultWidth = 600;
    static constexpr int kDefaultHeight = 60;
    static constexpr int kMaxWidthEdit = 19285;
    enum class Answer { Yes, No, Cancel };

    CaptionPanelModel(OutputTable &outputs, CaptionPanelHooks hooks, OverlayTimers timers);

    void SetUploadChannel(BitmapUploadChannel *channel) { m_uploads = channel; }
    void SetTexts(CaptionTexts texts) { m_texts = std::move(texts); }
    const CaptionTexts &Texts() const { return m_texts; }
    CaptionPanelHooks &Hooks() { return m_hooks; }

    // --- opening and the processor's reports
    // The list from the flags as they are, then the flags cleared and the
    // settings asked for (0x0224).
    void Open();
    void FillCaptionList();
    void ShowCaptionSettings(int channel);
    // The processor reported a channel's record (stored in the output table).
    void OnSettingsReported(int channel);
    // The processor's answer to Save (0x0225).
    void OnCaptionState(int status);
    void OnTimer(int id);

    // --- the operator
    void OnChannel(int channel);
    // A language change shows the upper channel in the list; the channel stays.
    void ResetChannelSelection() { m_channelSelection = 0; }
    void OnRowDoubleClick(int row);
    // The position typed into a row (lower channel); the value it keeps.
    int OnPositionEdited(int row, int value);
    int OnWidthEdited(int width);
    int OnHeightEdited(int height);
    void OnTextChanged(const QString &text);
    void OnFontChosen(const QFont &font);
    void OnForegroundColour(std::uint32_t colorRef);
    void OnBackgroundColour(std::uint32_t colorRef);
    void OnForegroundAlpha(int alpha) { m_foreAlpha = std::uint8_t(alpha & 3); }
    void OnBackgroundAlpha(int alpha);
    // A picture file chosen; false (the operator told) when it cannot be used.
    bool OnPictureChosen(const QString &path);
    // The switch was clicked and now shows `on`; false when it went back off.
    bool OnSwitch(bool on);
    void OnDirection(int direction);
    void OnSpeed(int speed);
    void OnInitialize();
    void OnPreview();
    void OnSave();
    // Closing: true when the panel may hide.
    bool OnClose(const std::function<Answer(const QString &question)> &ask);
    // The preview dragged from x to x.
    void OnPreviewDrag(int pressX, int releaseX, int panelWidth);

    // --- what the panel shows
    int Channel() const { return m_channel; }
    int ChannelSelection() const { return m_channelSelection; }
    const std::vector<CaptionRow> &Rows() const { return m_rows; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    const QString &Text() const { return m_text; }
    const QFont &CaptionFont() const { return m_font; }
    std::uint32_t ForegroundColour() const { return m_foreColor; }
    std::uint32_t BackgroundColour() const { return m_backColor; }
    int ForegroundAlpha() const { return m_foreAlpha; }
    int BackgroundAlpha() const { return m_backAlpha; }
    int Direction() const { return m_direction; }
    int Speed() const { return m_speed; }
    bool SwitchOn() const { return m_switchOn; }
    bool PictureMode() const { return m_pictureMode; }
    const QString &PicturePath() const { return m_picturePath; }
    bool SaveEnabled() const { return m_saveEnabled; }
    bool PositionsEditable() const { return m_channel != 0; }
    int ScrollOffset() const { return m_scrollOffset; }
    int OnWidthSum() const { return m_onWidthSum; }
    int WidthReserve() const { return m_widthReserve; }
    int WidthLimit() const { return kCaptionWidthLimitValue - m_widthReserve; }
    bool Uploading() const { return m_uploading; }
    bool Saving() const { return m_saving; }
    // The settings the panel shows, as a record of the selected channel.
    _CAPTION_SETTING CurrentSetting() const;

    // The pixels Preview would upload, or why there are none.
    std::optional<std::vector<std::uint8_t>> CaptionBytes(CaptionBitmapFormat *format, QString *problem) const;

private:
    static constexpr int kCaptionWidthLimitValue = 21845;

    void Changed();
    void Tell(const QString &text);
    void Send(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed = {});
    // A notice that starts Preview's pause before its next settings step
    // once the frame it goes with has left.
    DepartureNotice SettingsPauseAfter();
    bool MayChange();
    void Remeasure();
    void ApplyLowerPositions();
    int LargestOnWidth(PortId also) const;
    _SCREEN_INFO *ScreenOf(PortId port);
    void SendQuickSettings();
    std::vector<CaptionOutputEntry> TakeRows(bool full);
    void SendSettingsStep();
    void UploadFinished(BitmapUploadOutcome outcome);
    void EndSave(bool tellNoAnswer);

    OutputTable &m_outputs;
    CaptionPanelHooks m_hooks;
    OverlayTimers m_timers;
    BitmapUploadChannel *m_uploads = nullptr;
    CaptionTexts m_texts;

    int m_channel = 0;
    int m_channelSelection = 0;
    std::vector<CaptionRow> m_rows;
    int m_onWidthSum = 0;
    int m_widthReserve = 0;
    int m_width = kDefaultWidth;
    int m_height = kDefaultHeight;
    std::uint16_t m_hStart = 0;
    std::uint16_t m_vStart = 0;
    QString m_text = QStringLiteral("Welcome");
    QFont m_font;
    std::uint32_t m_foreColor = 0x0000FF;
    std::uint32_t m_backColor = 0x000000;
    std::uint8_t m_foreAlpha = 3;
    std::uint8_t m_backAlpha = 0;
    std::uint8_t m_direction = 0;
    std::uint8_t m_speed = 0;
    bool m_switchOn = false;
    bool m_pictureMode = false;
    QString m_picturePath;
    int m_pictureWidth = 0;
    int m_scrollOffset = 0;
    bool m_saveEnabled = false;
    std::array<bool, kCaptionChannelCount> m_known{}; // a reply or a full send set the record
    // Counts the frames whose departure starts a settings pause: only the last one's counts.
    std::uint64_t m_pauseFrame = 0;
    // Gone with the model: a notice told later does nothing.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    // Preview's sends after the start command: the outputs, a pause, the settings.
    enum class SettingsStep { None, Outputs, Settings };
    SettingsStep m_settingsStep = SettingsStep::None;
    bool m_uploading = false;
    bool m_saving = false;
    CaptionBitmapFormat m_sendingFormat;
};

} // namespace slate
