#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/UploadReplies.h"
#include "device/tables/LogoInfo.h"
#include "device/tables/PortInfo.h"
#include "overlays/BackgroundCommands.h"
#include "overlays/BackgroundUpload.h"

#include <QImage>
#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace slate {

class OutputTable;

// What the background panel asks of the program; all called on the window thread.
struct BackgroundPanelHooks {
    std::function<bool()> ensureLogin;  // true when no login is needed or it succeeded
    std::function<bool()> isConnected;  // false, after telling the operator, when the link is down
    std::function<bool()> isSerialLink;
    std::function<bool()> hasPictureLink; // the TCP link that carries pictures is up
    // Opens that link as the work area's connect button does; done(ok) once
    // the processor answered (the opener tells the operator of a refusal).
    std::function<void(std::function<void(bool ok)> done)> openPictureLink;
    // A Yes/No question; onYes runs after a Yes.
    std::function<void(const QString &question, std::function<void()> onYes)> ask;
    // `departed` (may be empty) is told on the window thread once the frame
    // has left, in the time of `now`, the link's clock.
    std::function<void(std::uint16_t id, const CommandFrame::Params &params, DepartureNotice departed)> sendCommand;
    std::function<std::int64_t()> now;
    std::function<void(int offset, int length, std::span<const std::uint8_t> data)> sendChunk;
    std::function<void()> loadBackground;           // 0x0109 [0xFF] with the main window's busy state
    std::function<void(const QString &text)> busy;  // progress text, busy until the processor answers
    std::function<void(const QString &text, int range, int position)> progress;
    std::function<void()> closeProgress;
    std::function<void(const QString &text)> message;
    std::function<std::optional<QString>()> pickFile;                         // a bitmap file, or none
    std::function<std::optional<std::uint32_t>(std::uint32_t rgb)> chooseColour; // 0xRRGGBB
    std::function<void(bool enabled)> enablePanel;
    std::function<void()> changed; // rows, pictures or swatches changed: redraw
};

// One row button as the panel shows it.
struct BackgroundButtonView {
    bool visible = false;
    bool enabled = false; // false: the disabled look, clicks ignored
    bool checked = false;
};

struct BackgroundRowView {
    bool visible = false;
    bool nameEnabled = true;
    QString name;
    std::array<BackgroundButtonView, kBackgroundButtons> buttons;
    bool fourth = false; // the "BKG" button reads "4" (logo outputs)
};

// Per output and row button: the file picked, whether it is selected for the
// next command, whether its mark or thumbnail is drawn, and its picture.
struct BackgroundSlotState {
    QString path;
    bool selected = false;
    bool shown = false;
    QImage picture; // thumbnail size; null when none
};

struct BackgroundOutputState {
    std::array<BackgroundSlotState, kBackgroundButtons> entries;
    std::uint32_t colour = 0; // 0xRRGGBB
    bool swatchShown = false;
    bool colourCurrent = false;
    bool swatchBesideFive = false; // logo outputs: beside "5", else beside "BKG"
};

// The background and logo panel without its widgets: two modes, five pages
// of sixteen rows over the output table, what each click sends, "Load
// Background", "Set Background" with the upload, "ReadLogo" and the thumbnails.
class BackgroundPanelModel {
public:
    enum class Mode { Selection = 0, Setting = 1 };
    enum : int { kTimerReadLogo = 107 };
    static constexpr int kReadLogoPauseMs = 50;
    static constexpr qint64 kPreviewFileLimit = 64 * 1024 * 1024;

    BackgroundPanelModel(OutputTable &outputs, BackgroundPanelHooks hooks, OverlayTimers timers);

    // --- opening, pages, rows
    void SetMode(Mode mode) { mode_ = mode; }
    Mode CurrentMode() const { return mode_; }
    int Page() const { return page_; }
    void RefreshRows();
    // A reported output: nothing until the last one, then rows and page buttons anew.
    void UpdateOutputPages(const _PORT_INFO &port);
    void OnPageButton(int page);
    bool PageButtonVisible(int page) const { return pageVisible_[std::size_t(page - 1)]; }
    bool ReadLogoVisible() const { return readLogoVisible_; }
    bool LogoOutputs() const { return logoOutputs_; }
    const BackgroundRowView &Row(int row) const { return rows_[std::size_t(row)]; }
    // The output shown in a row of the current page; -1 when none.
    int OutputOfRow(int row) const;
    const BackgroundOutputState &Output(int output) const { return states_[std::size_t(output)]; }
    // Rows the table fills (at most 72).
    int OutputCount() const;

    // --- replies and loaded records
    void ApplyLogoState(const _LOGO_INFO &record);
    // A thumbnail part; true when it completed a slot's picture.
    bool OnThumbnailPart(const SlotDataPart &part);
    bool SetThumbnail(int output, int slot);

    // --- operator actions
    // A row button was clicked; it has already toggled to checkedNow.
    void OnRowButton(int row, int button, bool checkedNow);
    void OnSwatch(int row);
    void OnCheckMark(int row, int button); // Setting mode
    void OnLoadBackground();
    void OnSetBackground();
    void OnReadLogo();
    void OnTimer(int id);
    // The processor answered a load (0x0109) or a logo command (0x0202).
    void OnLoadAnswered();

    BackgroundUpload &Upload() { return upload_; }
    // The program's calls, replaceable (tests answer the file and colour choosers).
    BackgroundPanelHooks &Hooks() { return hooks_; }
    void SetTexts(BackgroundUpload::Texts texts) { upload_.SetTexts(std::move(texts)); }
    // The logo records' slot masks as (output index, mask), for the project file.
    std::vector<std::pair<int, std::uint8_t>> SlotMasks() const;
    // Picks the file for a slot, as the Setting mode's row buttons do.
    void PickSlotFile(int output, int slot);
    bool LoadSlotPreview(const QString &path, int output, int slot);
    std::size_t ReadLogoQueued() const { return readLogo_.size(); }

private:
    _PORT_INFO *portOf(int output);
    _LOGO_INFO *logoOf(int output);
    BackgroundKind kindOf(int output) const;
    bool onPage(int output) const;
    int rowOf(int output) const { return output % kBackgroundRowsPerPage; }
    void hideRows();
    // The selected slots of background outputs, in table order.
    std::vector<BackgroundUploadJob> backgroundJobs();
    // Whether any logo output has an entry up to lastEntry marked: "Set
    // Background" saves "1" to "4" (kBkg), "Load Background" loads "1" to "5" (kFive).
    bool logoSlotsMarked(int lastEntry) const;
    // "Set Background" without the picture link: offers to open it, then uploads.
    void offerPictureLink();
    void applyLogoButtons(int output, const _LOGO_INFO &logo);
    void setChecked(int output, std::initializer_list<std::pair<int, bool>> states);
    void checkOnly(int output, int button);
    void changed();
    void sendReadLogo();
    std::vector<LogoSlotTriple> collectLogoTriples(int lastEntry, bool clearMask);
    void sendLogoBatches(int mode, const std::vector<LogoSlotTriple> &triples, const QString &text);

    OutputTable &outputs_;
    BackgroundPanelHooks hooks_;
    OverlayTimers timers_;
    Mode mode_ = Mode::Selection;
    int page_ = 1;
    std::array<bool, kBackgroundPages> pageVisible_{true, false, false, false, false};
    bool readLogoVisible_ = true;
    // The kind of the output whose logo state was shown last: "Load
    // Background" loads the logo entries when set, else every background.
    bool logoOutputs_ = false;
    std::array<BackgroundRowView, kBackgroundRowsPerPage> rows_{};
    std::array<BackgroundOutputState, kBackgroundOutputs> states_{};
    std::deque<std::pair<CommandFrame::Params, int>> readLogo_;
    BackgroundUpload upload_;
};

} // namespace slate
