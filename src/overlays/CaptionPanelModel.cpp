/*
 * Keeps the selected caption channel's settings and a list of outputs, built from the output
 * table's screens, whose port type can show captions. Operator handlers edit area, text, font,
 * colours and picture, and re-measure so the caption is never narrower than the summed widths of
 * the outputs switched on. Switch, direction and speed changes send the quick settings at once.
 * Preview gives the bitmap to the upload channel with its go held, then sends the outputs frames,
 * a 200 ms pause, and the full settings, each step started by a departure notice and the
 * settings-pause timer, before releasing go. Save waits for OnCaptionState or its 15 s timer, and
 * both paths end in EndSave.
 */
#include "overlays/CaptionPanelModel.h"

#include "device/files/LanguageFile.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "layers/RemarkLabel.h"
#include "overlays/CaptionPixels.h"

#include <algorithm>

namespace slate {

namespace {

// The only port type numbers CaptionCapable accepts; outputs of any other type get no row.
constexpr int kCaptionTypeSdi = 4;
constexpr int kCaptionTypeEthernet = 6;

bool CaptionCapable(PortId id)
{
    const int type = PortTypeNumberOf(id);
    return type == kCaptionTypeSdi || type == kCaptionTypeEthernet;
}

// Clamps before narrowing, so -5 becomes 0 and 70000 becomes 65535 instead of wrapping.
std::uint16_t ClampU16(int value) { return std::uint16_t(std::clamp(value, 0, 0xFFFF)); }

} // namespace

// Each text is looked up by its language key; an empty text is never shown, since Tell drops empty
// strings.
CaptionTexts CaptionTexts::FromLanguage()
{
    auto t = [](const char *key) { return LoadLangString(QString::fromLatin1(key)); };
    CaptionTexts x;
    x.waiting = t("IDS_CAPTION_WAITING");
    x.saving = t("IDS_CAPTION_SAVING");
    x.saveError = t("IDS_CAPTION_SAVE_ERROR");
    x.alpha = t("IDS_CAPTION_ALPHA");
    x.left = t("IDS_CAPTION_LEFT");
    x.right = t("IDS_CAPTION_RIGHT");
    x.freeze = t("IDS_CAPTION_FREEZE");
    x.caption = t("IDS_CAPTION_CAPTION");
    x.columnOnOff = t("IDS_CAPTION_COLUMN_ONOFF");
    x.columnPort = t("IDS_CAPTION_COLUMN_PORT");
    x.columnPosition = t("IDS_CAPTION_COLUMN_VPOSITION");
    x.timeout = t("IDS_CAPTION_TIMEOUT");
    x.layerLimit = t("IDS_CAPTION_LAYER_LIMIT");
    x.pictureLimits = t("IDS_CAPTION_PICTURE_LIMITS");
    x.saveQuestion = t("IDS_CAPTION_SAVE_QUESTION");
    x.upper = t("IDS_CAPTION_UPPER");
    x.nether = t("IDS_CAPTION_NETHER");
    x.noOutput = t("IDS_CAPTION_NO_OUTPUT");
    x.saveNoAnswer = t("IDS_CAPTION_SAVE_NO_ANSWER");
    x.refused = t("IDS_CAPTION_REFUSED");
    x.noAnswer = t("IDS_CAPTION_NO_ANSWER");
    x.openFailed = t("IDS_CAPTION_OPEN_FAILED");
    x.uploadBusy = t("IDS_UPLOAD_BUSY");
    return x;
}

// The default caption font; OnFontChosen reapplies NoAntialias, so text is always measured and
// rendered without antialiasing.
CaptionPanelModel::CaptionPanelModel(OutputTable &outputs, CaptionPanelHooks hooks, OverlayTimers timers)
    : m_outputs(outputs), m_hooks(std::move(hooks)), m_timers(std::move(timers))
{
    m_font = QFont(QStringLiteral("Arial"));
    m_font.setPixelSize(32);
    m_font.setWeight(QFont::Bold);
    m_font.setStyleHint(QFont::SansSerif);
    m_font.setStyleStrategy(QFont::NoAntialias);
}

void CaptionPanelModel::Changed()
{
    if (m_hooks.changed)
        m_hooks.changed();
}

// Empty text is dropped, so an empty language string or an empty problem produces no message.
void CaptionPanelModel::Tell(const QString &text)
{
    if (m_hooks.message && !text.isEmpty())
        m_hooks.message(text);
}

// With no send hook, the departure notice is told at once (with now(), or 0 without a clock), so
// Preview's step chain still advances.
void CaptionPanelModel::Send(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed)
{
    if (m_hooks.sendCommand)
        m_hooks.sendCommand(id, params, std::move(departed));
    else if (departed)
        departed(m_hooks.now ? m_hooks.now() : 0);
}

// Each call kills any pending pause and bumps m_pauseFrame, so only the newest notice can arm the
// timer. Older notices do nothing, as do notices told after the model is destroyed (the weak_ptr
// to m_alive has expired) and notices arriving once the settings sequence is over. The pause
// counts 200 ms from departedMs, using the now hook as the current time or, without it, the
// departure time itself.
DepartureNotice CaptionPanelModel::SettingsPauseAfter()
{
    m_timers.kill(kTimerSettingsPause);
    const std::uint64_t frame = ++m_pauseFrame;
    return [this, alive = std::weak_ptr<bool>(m_alive), frame](std::int64_t departedMs) {
        if (alive.expired() || frame != m_pauseFrame || m_settingsStep == SettingsStep::None)
            return;
        const std::int64_t now = m_hooks.now ? m_hooks.now() : departedMs;
        m_timers.arm(kTimerSettingsPause, MsLeftAfter(departedMs, kSettingsPauseMs, now));
    };
}

// Without a login hook, changes are always allowed.
bool CaptionPanelModel::MayChange() { return !m_hooks.ensureLogin || m_hooks.ensureLogin(); }

// Null when the port has no output entry or that entry has no screen.
_SCREEN_INFO *CaptionPanelModel::ScreenOf(PortId port)
{
    _OUTPUT_INFO *entry = m_outputs.FindOutputByPortId(port);
    return entry && entry->screen ? &*entry->screen : nullptr;
}

// Starts from the stored record, so fields the panel does not edit keep their stored values. Width
// and height are clamped to 16 bits before being written.
_CAPTION_SETTING CaptionPanelModel::CurrentSetting() const
{
    _CAPTION_SETTING s = m_outputs.captionSettings()[std::size_t(m_channel)];
    s.width = ClampU16(m_width);
    s.height = ClampU16(m_height);
    s.hStart = m_hStart;
    s.vStart = m_vStart;
    s.direction = m_direction;
    s.speed = m_speed;
    s.on = m_switchOn ? 1 : 0;
    s.backAlpha = m_backAlpha;
    s.foreAlpha = m_foreAlpha;
    s.foreColor = m_foreColor;
    s.backColor = m_backColor;
    return s;
}

// --- opening and the processor's reports

void CaptionPanelModel::Open()
{
    // The list is filled while the captionShown flags still hold the processor's state; only then
    // are they cleared and the settings requested. The reply comes back through
    // OnSettingsReported.
    FillCaptionList();
    m_outputs.ClearOutputCaptionFlags();
    Send(CMD_GET_CAPTION_SETTINGS, CommandFrame::blankParams());
}

// Rows already on add their window widths to m_onWidthSum, and the reserve is twice the widest of
// them. Example: on widths 1920 and 1280 give a sum of 3200, a reserve of 3840 and a WidthLimit of
// 21845 - 3840 = 18005.
void CaptionPanelModel::FillCaptionList()
{
    m_rows.clear();
    m_onWidthSum = 0;
    int largest = 0;
    const std::size_t channel = std::size_t(m_channel);
    const int recordHeight = m_outputs.captionSettings()[channel].height;
    for (int i = 0; i < int(m_outputs.count()); ++i) {
        _OUTPUT_INFO *entry = m_outputs.at(i);
        if (!entry || !entry->screen)
            continue;
        // An entry without a port falls back to its screen's output port, and its row is named
        // "N/A".
        const PortId port = entry->port ? entry->port->id : entry->screen->outputPortId();
        if (!CaptionCapable(port))
            continue;
        _SCREEN_INFO &screen = *entry->screen;
        CaptionRow row;
        row.port = port;
        row.name = entry->port ? GetOutputPortName(port) : QStringLiteral("N/A");
        row.on = screen.captionShown[channel] != 0;
        row.windowWidth = screen.windowWidth;
        row.windowHeight = screen.windowHeight;
        if (row.on) {
            m_onWidthSum += row.windowWidth;
            largest = std::max(largest, row.windowWidth);
        }
        // The upper channel sits at 0. Other channels sit at window height minus the stored
        // record's height, never below 0: 1080 - 60 = 1020. The value is written into the screen
        // as well.
        row.position = m_channel == 0 ? 0 : std::max(0, screen.windowHeight - recordHeight);
        screen.captionValue[channel] = ClampU16(row.position);
        m_rows.push_back(row);
    }
    m_widthReserve = 2 * largest;
    Changed();
}

// The panel loads the record only when it is known and its channel field matches the selection;
// otherwise the controls are just redrawn. Width is clamped to kCaptionMinSize..19285 and height
// to kCaptionMinSize..kCaptionMaxHeight, and the font's pixel size follows the height.
void CaptionPanelModel::ShowCaptionSettings(int channel)
{
    if (channel < 0 || channel >= kCaptionChannelCount)
        return;
    const _CAPTION_SETTING &s = m_outputs.captionSettings()[std::size_t(channel)];
    if (m_known[std::size_t(channel)] && s.channel == m_channelSelection) {
        m_width = std::clamp(int(s.width), kCaptionMinSize, kMaxWidthEdit);
        m_height = std::clamp(int(s.height), kCaptionMinSize, kCaptionMaxHeight);
        m_hStart = s.hStart;
        m_vStart = s.vStart;
        m_foreColor = s.foreColor;
        m_backColor = s.backColor;
        m_font.setPixelSize(m_height);
        // Values the lists do not hold select their first item.
        m_speed = s.speed <= 15 ? s.speed : 0;
        m_backAlpha = s.backAlpha <= 3 ? s.backAlpha : 0;
        m_foreAlpha = s.foreAlpha <= 3 ? s.foreAlpha : 0;
        m_direction = s.direction <= 1 ? s.direction : 0;
        // A newly shown record starts the preview unscrolled.
        m_scrollOffset = 0;
        m_switchOn = s.on != 0;
        FillCaptionList();
    }
    Changed();
}

void CaptionPanelModel::OnSettingsReported(int channel)
{
    if (channel < 0 || channel >= kCaptionChannelCount)
        return;
    // Marks the record known first; ShowCaptionSettings ignores unknown records.
    m_known[std::size_t(channel)] = true;
    ShowCaptionSettings(channel);
}

// An answer replaces the 15 s timer with a 100 ms one, and that timer's expiry calls
// EndSave(false). Status 0 shows the save error.
void CaptionPanelModel::OnCaptionState(int status)
{
    if (!m_saving)
        return; // no Save waits for it
    m_timers.kill(kTimerSaveNoAnswer);
    m_timers.arm(kTimerSaveAnswered, kSaveAnsweredMs);
    if (status == 0)
        Tell(m_texts.saveError);
}

// Ids this model does not own are ignored.
void CaptionPanelModel::OnTimer(int id)
{
    switch (id) {
    case kTimerSaveAnswered:
        EndSave(false);
        return;
    case kTimerSaveNoAnswer:
        EndSave(true);
        return;
    case kTimerSettingsPause:
        // The pause is one-shot: it is killed before the next step runs, so it fires once per
        // step.
        m_timers.kill(kTimerSettingsPause);
        SendSettingsStep();
        return;
    default:
        return;
    }
}

// Both timers are killed before the m_saving check, so whichever path ends the save first stops
// the other.
void CaptionPanelModel::EndSave(bool tellNoAnswer)
{
    m_timers.kill(kTimerSaveAnswered);
    m_timers.kill(kTimerSaveNoAnswer);
    if (!m_saving)
        return;
    m_saving = false;
    if (m_hooks.busy)
        m_hooks.busy(BusyWait::CaptionSave, false, {});
    if (m_hooks.enablePanel)
        m_hooks.enablePanel(true);
    if (tellNoAnswer)
        Tell(m_texts.saveNoAnswer);
    Changed();
}

// --- the operator

void CaptionPanelModel::OnChannel(int channel)
{
    if (channel < 0 || channel >= kCaptionChannelCount)
        return;
    m_channel = channel;
    m_channelSelection = channel;
    ShowCaptionSettings(channel);
}

// Counts `also` as if it were on, so the reserve can be measured before that row is switched on.
int CaptionPanelModel::LargestOnWidth(PortId also) const
{
    int largest = 0;
    for (const CaptionRow &row : m_rows)
        if (row.on || row.port == also)
            largest = std::max(largest, row.windowWidth);
    return largest;
}

// Switching on is refused with a message when the layer limit is exceeded, and needs the row's
// screen. The reserve is recomputed with the new row. Example: one 1920 row on plus a new 1920 row
// gives 3840 <= 21845 - 3840, so it turns on. Switching off subtracts the width only when the
// screen exists and leaves m_widthReserve as it was.
void CaptionPanelModel::OnRowDoubleClick(int row)
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return;
    CaptionRow &r = m_rows[std::size_t(row)];
    if (!r.on) {
        if (m_hooks.layerLimitExceeded && m_hooks.layerLimitExceeded(r.port)) {
            Tell(m_texts.layerLimit);
        } else if (ScreenOf(r.port)) {
            m_widthReserve = 2 * LargestOnWidth(r.port);
            // A selection too wide for the processor silently stays off.
            if (m_onWidthSum + r.windowWidth <= kCaptionWidthLimitValue - m_widthReserve) {
                m_onWidthSum += r.windowWidth;
                r.on = true;
            }
        }
    } else {
        if (ScreenOf(r.port))
            m_onWidthSum -= r.windowWidth;
        r.on = false;
    }
    // Re-measures so the caption width follows the new on-width sum.
    Remeasure();
}

// Upper-channel positions are fixed. Lower-channel values are raised to at least half the window
// height: typing 300 on a 1080 window keeps 540. The screen is updated only when TakeRows runs.
int CaptionPanelModel::OnPositionEdited(int row, int value)
{
    if (row < 0 || std::size_t(row) >= m_rows.size())
        return 0;
    CaptionRow &r = m_rows[std::size_t(row)];
    if (m_channel == 0)
        return r.position;
    r.position = std::clamp(std::max(value, r.windowHeight / 2), 0, 0xFFFF);
    Changed();
    return r.position;
}

int CaptionPanelModel::OnWidthEdited(int width)
{
    // The width is capped by WidthLimit first; the outer clamp runs last, so kCaptionMinSize wins
    // if the limit falls below it. Any width change disables Save.
    m_width = std::clamp(std::min(width, WidthLimit()), kCaptionMinSize, kMaxWidthEdit);
    m_scrollOffset = 0;
    m_saveEnabled = false; // the processor's bitmap no longer matches
    Changed();
    return m_width;
}

int CaptionPanelModel::OnHeightEdited(int height)
{
    m_height = std::clamp(height, kCaptionMinSize, kCaptionMaxHeight);
    m_saveEnabled = false;
    Changed();
    return m_height;
}

// Lower channel only: each row is placed so the caption's bottom meets the window's bottom (1080 -
// 60 = 1020), and screen slot 1 gets the same value.
void CaptionPanelModel::ApplyLowerPositions()
{
    if (m_channel != 1)
        return;
    for (CaptionRow &row : m_rows) {
        row.position = std::max(0, row.windowHeight - m_height);
        if (_SCREEN_INFO *screen = ScreenOf(row.port))
            screen->captionValue[1] = ClampU16(row.position);
    }
}

// Width is raised to at least m_onWidthSum. An empty measurement, as from empty text, leaves the
// width and only re-clamps the height.
void CaptionPanelModel::Remeasure()
{
    // A chosen picture keeps its own size; only the outputs' width may widen it.
    const QSize extent = m_pictureMode ? QSize(m_pictureWidth, m_height) : MeasureRemarkText(m_text, m_font);
    if (extent.width() > 0 && extent.height() > 0) {
        OnWidthEdited(std::max(extent.width(), m_onWidthSum));
        OnHeightEdited(extent.height());
    } else {
        OnHeightEdited(m_height);
    }
    ApplyLowerPositions();
    Changed();
}

void CaptionPanelModel::OnTextChanged(const QString &text)
{
    m_text = text;
    m_pictureMode = false;
    Remeasure();
}

void CaptionPanelModel::OnFontChosen(const QFont &font)
{
    m_font = font;
    m_font.setStyleStrategy(QFont::NoAntialias);
    // An empty text becomes "Welcome" so the new font has something to measure.
    if (m_text.isEmpty())
        m_text = QStringLiteral("Welcome");
    Remeasure();
}

void CaptionPanelModel::OnForegroundColour(std::uint32_t colorRef)
{
    // Keeps the low 24 bits and drops the top byte of the colour value.
    m_foreColor = colorRef & 0xFFFFFF;
    Changed();
}

void CaptionPanelModel::OnBackgroundColour(std::uint32_t colorRef)
{
    m_backColor = colorRef & 0xFFFFFF;
    Changed();
}

void CaptionPanelModel::OnBackgroundAlpha(int alpha)
{
    // Keeps the alpha within 0..3 by masking, so 5 becomes 1.
    m_backAlpha = std::uint8_t(alpha & 3);
    Changed();
}

bool CaptionPanelModel::OnPictureChosen(const QString &path)
{
    CaptionPictureFault fault = CaptionPictureFault::None;
    // Read against the current WidthLimit. On failure the previous text or picture state stays
    // unchanged.
    const std::optional<CaptionPicture> picture = ReadCaptionPicture(path, WidthLimit(), &fault);
    if (!picture) {
        Tell(fault == CaptionPictureFault::CannotOpen ? m_texts.openFailed : m_texts.pictureLimits);
        return false;
    }
    m_pictureWidth = picture->width;
    // Height is set before width; the width is at least the on-width sum.
    OnHeightEdited(picture->height);
    OnWidthEdited(std::max(m_onWidthSum, picture->width));
    ApplyLowerPositions();
    m_scrollOffset = 0;
    m_pictureMode = true;
    m_picturePath = path;
    Changed();
    return true;
}

void CaptionPanelModel::SendQuickSettings()
{
    Send(CMD_CAPTION_SETTINGS, CaptionQuickSettingsParams(CurrentSetting(), std::uint8_t(m_channel)));
}

bool CaptionPanelModel::OnSwitch(bool on)
{
    // A refused login redraws the switch to its previous state.
    if (!MayChange()) {
        Changed(); // the switch shows its state before the click
        return false;
    }
    if (on) {
        // Any row that is on and exceeds the layer limit turns the switch off before anything is
        // sent.
        for (const CaptionRow &row : m_rows) {
            if (row.on && m_hooks.layerLimitExceeded && m_hooks.layerLimitExceeded(row.port)) {
                m_switchOn = false;
                Changed();
                Tell(m_texts.layerLimit);
                return false;
            }
        }
    }
    m_switchOn = on;
    SendQuickSettings();
    // Keeps the stored record in step with what was just sent.
    m_outputs.captionSettings()[std::size_t(m_channel)].on = on ? 1 : 0;
    Changed();
    return true;
}

void CaptionPanelModel::OnDirection(int direction)
{
    if (!MayChange()) {
        Changed();
        return;
    }
    // Clamped to 0..1 and stored before sending; the speed below is clamped to 0..15 the same way.
    m_direction = std::uint8_t(std::clamp(direction, 0, 1));
    m_outputs.captionSettings()[std::size_t(m_channel)].direction = m_direction;
    SendQuickSettings();
}

void CaptionPanelModel::OnSpeed(int speed)
{
    if (!MayChange()) {
        Changed();
        return;
    }
    m_speed = std::uint8_t(std::clamp(speed, 0, 15));
    m_outputs.captionSettings()[std::size_t(m_channel)].speed = m_speed;
    SendQuickSettings();
}

// Entries come from the rows that are on, in row order. A full send also clears the screen flags
// of rows that are off and carries the negated hStart as the start offset (hStart 100 gives
// 65436). A quick send leaves the flags of rows that are off untouched.
std::vector<CaptionOutputEntry> CaptionPanelModel::TakeRows(bool full)
{
    const std::size_t channel = std::size_t(m_channel);
    std::vector<CaptionOutputEntry> entries;
    for (const CaptionRow &row : m_rows) {
        _SCREEN_INFO *screen = ScreenOf(row.port);
        if (!row.on) {
            if (full && screen) {
                screen->captionShown[channel] = 0;
                screen->captionValue[channel] = 0;
            }
            continue;
        }
        const std::uint16_t position = ClampU16(row.position);
        entries.push_back({row.port, position, full ? std::uint16_t(-int(m_hStart)) : std::uint16_t(0)});
        if (screen) {
            screen->captionShown[channel] = 1;
            screen->captionValue[channel] = position;
        }
    }
    return entries;
}

void CaptionPanelModel::OnInitialize()
{
    if (!MayChange())
        return;
    // Initialize sends the outputs frames and then the init command, with no pauses between them.
    for (const CommandFrame::Params &frame : CaptionChannelFrames(std::uint8_t(m_channel), TakeRows(false)))
        Send(CMD_CAPTION_CHANNEL, frame);
    Send(CMD_CAPTION_INIT, CaptionInitParams(std::uint8_t(m_channel)));
}

std::optional<std::vector<std::uint8_t>> CaptionPanelModel::CaptionBytes(CaptionBitmapFormat *format,
                                                                         QString *problem) const
{
    auto fail = [problem](const QString &text) -> std::optional<std::vector<std::uint8_t>> {
        if (problem)
            *problem = text;
        return std::nullopt;
    };
    std::vector<std::uint8_t> bytes;
    CaptionBitmapFormat f;
    if (m_pictureMode) {
        // Checked again: the file may have changed since it was chosen.
        CaptionPictureFault fault = CaptionPictureFault::None;
        // Checked against the full 21845 limit, not WidthLimit.
        const std::optional<CaptionPicture> picture = ReadCaptionPicture(m_picturePath, kCaptionWidthLimitValue, &fault);
        if (!picture)
            return fail(fault == CaptionPictureFault::CannotOpen ? m_texts.openFailed : m_texts.pictureLimits);
        f.bitsPerPixel = std::uint8_t(picture->bitsPerPixel);
        f.pictureWidth = ClampU16(picture->width);
        bytes = ConvertCaptionPicture(picture->pixels, picture->bitsPerPixel);
    } else {
        const std::vector<std::uint8_t> bits = RenderCaptionTextBits(m_text, m_font, m_width, m_height);
        // Text is rendered at the panel's width and height, and its set and clear bits become the
        // foreground and background pixel bytes, each built from a colour and an alpha.
        bytes = ConvertCaptionTextBits(bits, CaptionPixelByte(m_foreColor, m_foreAlpha),
                                       CaptionPixelByte(m_backColor, m_backAlpha));
    }
    // An empty conversion is reported as an open failure. The format is written only on success;
    // text mode keeps 1 bit and width 0.
    if (bytes.empty())
        return fail(m_texts.openFailed);
    if (format)
        *format = f;
    return bytes;
}

void CaptionPanelModel::OnPreview()
{
    // Checks run in order: connection, login, at least one row on, then an upload channel that is
    // present and idle.
    if (m_hooks.isConnected && !m_hooks.isConnected())
        return;
    if (!MayChange())
        return;
    if (std::none_of(m_rows.begin(), m_rows.end(), [](const CaptionRow &r) { return r.on; })) {
        Tell(m_texts.noOutput);
        return;
    }
    if (!m_uploads || m_uploads->Busy()) {
        Tell(m_texts.uploadBusy);
        return;
    }
    QString problem;
    // Writes m_sendingFormat, which the Settings step later sends.
    std::optional<std::vector<std::uint8_t>> bytes = CaptionBytes(&m_sendingFormat, &problem);
    if (!bytes) {
        Tell(problem); // nothing sent; Save stays as it was
        return;
    }
    BitmapUploadChannel::Request request;
    request.kind = BitmapKind::Caption;
    request.channel = std::uint8_t(m_channel);
    request.bytes = std::move(*bytes);
    request.holdGo = true; // the first chunk follows the settings
    // Each pause lies on the wire: it counts from the departure of the frame before it.
    m_settingsStep = SettingsStep::Outputs;
    // This notice arms the first pause once the upload's start command leaves; the timer then runs
    // the Outputs step.
    request.startDeparted = SettingsPauseAfter();
    request.finished = [this](BitmapUploadOutcome outcome) { UploadFinished(outcome); };
    m_uploading = true;
    // If Begin refuses, the step is reset to None, so any pause notice already issued does
    // nothing.
    if (!m_uploads->Begin(std::move(request))) {
        m_settingsStep = SettingsStep::None;
        m_uploading = false;
        Tell(m_texts.uploadBusy);
        return;
    }
    if (m_hooks.busy)
        m_hooks.busy(BusyWait::CaptionUpload, true, m_texts.waiting);
    if (m_hooks.enablePanel)
        m_hooks.enablePanel(false);
    // Save becomes available after an upload starts; a later width or height edit turns it off
    // again.
    m_saveEnabled = true;
    Changed();
}

// The Outputs step hangs the pause notice on its last frame. With no frames, the notice is told at
// once so the Settings step still follows. The Settings step sends the full settings, stores them
// as known with on=1 and the channel set, then releases go so the first chunk follows.
void CaptionPanelModel::SendSettingsStep()
{
    switch (m_settingsStep) {
    case SettingsStep::None:
        return;
    case SettingsStep::Outputs: {
        m_settingsStep = SettingsStep::Settings;
        const auto frames = CaptionChannelFrames(std::uint8_t(m_channel), TakeRows(true));
        DepartureNotice pause = SettingsPauseAfter();
        for (std::size_t i = 0; i < frames.size(); ++i)
            Send(CMD_CAPTION_CHANNEL, frames[i], i + 1 == frames.size() ? std::move(pause) : DepartureNotice{});
        if (frames.empty())
            pause(m_hooks.now ? m_hooks.now() : 0);
        return;
    }
    case SettingsStep::Settings: {
        m_settingsStep = SettingsStep::None;
        const std::size_t channel = std::size_t(m_channel);
        _CAPTION_SETTING sent = CurrentSetting();
        Send(CMD_CAPTION_SETTINGS, CaptionFullSettingsParams(sent, std::uint8_t(m_channel), m_sendingFormat));
        sent.on = 1;
        sent.channel = std::uint8_t(m_channel);
        m_outputs.captionSettings()[channel] = sent;
        m_known[channel] = true;
        if (m_uploads)
            m_uploads->ReleaseGo();
        return;
    }
    }
}

// Clearing the step and killing the pause stops any settings still due, since pending notices
// check for SettingsStep::None.
void CaptionPanelModel::UploadFinished(BitmapUploadOutcome outcome)
{
    m_uploading = false;
    // An upload ended before its go sends none of the settings still due.
    m_settingsStep = SettingsStep::None;
    m_timers.kill(kTimerSettingsPause);
    // The end command has gone (or nothing was sent): the busy display ends
    // here, not only on the processor's job-done report.
    if (m_hooks.busy)
        m_hooks.busy(BusyWait::CaptionUpload, false, {});
    if (m_hooks.enablePanel)
        m_hooks.enablePanel(true);
    switch (outcome) {
    case BitmapUploadOutcome::Done:
    // A completed or closed upload shows no message.
    case BitmapUploadOutcome::Closed: break;
    case BitmapUploadOutcome::Refused: Tell(m_texts.refused); break;
    case BitmapUploadOutcome::NoAnswer: Tell(m_texts.noAnswer); break;
    case BitmapUploadOutcome::TimedOut: Tell(m_texts.timeout); break;
    }
    Changed();
}

// Disables Save and the panel and arms the 15 s no-answer timer; OnCaptionState or that timer ends
// the save through EndSave.
void CaptionPanelModel::OnSave()
{
    if (!MayChange())
        return;
    if (m_hooks.busy)
        m_hooks.busy(BusyWait::CaptionSave, true, m_texts.saving);
    Send(CMD_CAPTION_SAVE, CommandFrame::blankParams());
    m_saveEnabled = false;
    m_saving = true;
    if (m_hooks.enablePanel)
        m_hooks.enablePanel(false);
    m_timers.arm(kTimerSaveNoAnswer, kSaveNoAnswerMs);
    Changed();
}

// With nothing new to save the panel closes. Yes starts Save (when connected or with no connection
// hook) and keeps the panel open while it runs; No closes without saving; no ask callback counts
// as No.
bool CaptionPanelModel::OnClose(const std::function<Answer(const QString &question)> &ask)
{
    if (!m_saveEnabled)
        return true;
    switch (ask ? ask(m_texts.saveQuestion) : Answer::No) {
    case Answer::Yes:
        if (!m_hooks.isConnected || m_hooks.isConnected())
            OnSave();
        return false;
    case Answer::No:
        return true;
    case Answer::Cancel:
        return false;
    }
    return false;
}

// Scrolls only when the caption is at least as wide as the panel; dragging left raises the offset.
// Example: width 1000 in a 600 panel caps a picture at 400 and text at (400 + 6) / 2 = 203.
void CaptionPanelModel::OnPreviewDrag(int pressX, int releaseX, int panelWidth)
{
    if (m_width < panelWidth)
        return;
    const int cap = m_pictureMode ? m_width - panelWidth : (m_width - panelWidth + 6) / 2;
    m_scrollOffset = std::clamp(m_scrollOffset + pressX - releaseX, 0, std::max(0, cap));
    Changed();
}

} // namespace slate
