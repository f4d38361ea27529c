/*
 * Holds the background panel's state for up to 72 outputs, shown in pages of sixteen rows, and
 * turns the operator's clicks into background and logo commands. The row and button views in rows_
 * cover only the current page and are rebuilt by RefreshRows, while each output's marks, paths,
 * previews and colour in states_ persist across pages. The kind of output whose logo record was
 * applied last sets logoOutputs_, and that decides whether Load and Set act on logo slots or on
 * background pictures. Picture uploads run through upload_, thumbnail reads are paced by a queue
 * and the kTimerReadLogo timer, and every change is reported through hooks_.changed.
 */
#include "overlays/BackgroundPanelModel.h"

#include "device/files/CommandLog.h"
#include "device/files/SettingsFile.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace slate {

namespace {

// Button indices: 3 is "BKG" (shown as "4" on a logo output), 4 is "5".
constexpr int kBkg = 3;
constexpr int kFive = 4;

// Packs the colour as 0xRRGGBB, the form state.colour and the colour chooser use: 255, 128, 0
// gives 0xFF8000.
std::uint32_t rgbOf(const _LOGO_INFO &logo)
{
    return std::uint32_t(logo.red) << 16 | std::uint32_t(logo.green) << 8 | logo.blue;
}

// Why a click of "Set Background" sent nothing: the kind it stores (that of
// the output whose state was shown last) has nothing marked.
QString NothingToSetText(bool logoKind, bool otherKindMarked)
{
    // Neither kind has anything marked.
    if (!otherKindMarked)
        return ByLanguage(
            QStringLiteral("Nothing was sent: no slot is marked. Choose a picture with a background output's 1, 2 or "
                           "3, or mark a logo output's slots, then click \"Set Background\"."),
            QStringLiteral("未发送任何内容：没有标记任何图号。请先用背景输出的1、2、3选择图片，或标记LOGO输出的图号，再点击“设置背景”。"),
            QStringLiteral("Ничего не отправлено: не отмечен ни один слот. Выберите изображение кнопкой 1, 2 или 3 "
                           "выхода с фоном или отметьте слоты выхода с логотипом, затем нажмите «Установить фон»."));
    // The logo kind is being stored, but only background pictures are marked.
    if (logoKind)
        return ByLanguage(
            QStringLiteral("Nothing was sent. A click stores one kind: the logo slots now, as a logo output's state was "
                           "shown last, and no logo slot is marked. The background pictures you chose stay marked."),
            QStringLiteral("未发送任何内容。每次点击只保存一种：最后显示的是LOGO输出的状态，因此本次保存LOGO图号，"
                           "但没有标记任何LOGO图号。已选择的背景图片保持标记。"),
            QStringLiteral("Ничего не отправлено. Одно нажатие сохраняет один вид: сейчас слоты логотипов, так как "
                           "последним было показано состояние выхода с логотипом, а ни один слот логотипа не отмечен. "
                           "Выбранные фоновые изображения остаются отмеченными."));
    return ByLanguage(
        QStringLiteral("Nothing was sent. A click stores one kind: the background pictures now, as a background "
                       "output's state was shown last, and no picture is chosen. The logo slots you marked stay marked."),
        QStringLiteral("未发送任何内容。每次点击只保存一种：最后显示的是背景输出的状态，因此本次保存背景图片，"
                       "但没有选择任何图片。已标记的LOGO图号保持标记。"),
        QStringLiteral("Ничего не отправлено. Одно нажатие сохраняет один вид: сейчас фоновые изображения, так как "
                       "последним было показано состояние выхода с фоном, а ни одно изображение не выбрано. "
                       "Отмеченные слоты логотипов остаются отмеченными."));
}

QString NothingToLoadText()
{
    return ByLanguage(
        QStringLiteral("Nothing was sent. A click loads one kind: the logo choices now, as a logo output's state was "
                       "shown last, and no logo output has a choice marked. Mark one with its 1 to 5, then click "
                       "\"Load Background\"."),
        QStringLiteral("未发送任何内容。每次点击只加载一种：最后显示的是LOGO输出的状态，因此本次加载LOGO选择，"
                       "但没有任何LOGO输出标记了选择。请先用1至5标记，再点击“加载背景”。"),
        QStringLiteral("Ничего не отправлено. Одно нажатие загружает один вид: сейчас выбор логотипов, так как "
                       "последним было показано состояние выхода с логотипом, а ни у одного выхода с логотипом "
                       "выбор не отмечен. Отметьте его кнопкой от 1 до 5, затем нажмите «Загрузить фон»."));
}

} // namespace

// upload_ is built from members of hooks_, so hooks_ must be initialized first, which requires it
// to be declared before upload_. The view callbacks reach back into the model: one unmarks the
// job's slot, one records the job's file path in the output's logo record, and one only reports a
// change.
BackgroundPanelModel::BackgroundPanelModel(OutputTable &outputs, BackgroundPanelHooks hooks, OverlayTimers timers)
    : outputs_(outputs), hooks_(std::move(hooks)), timers_(timers),
      upload_(BackgroundUploadLink{hooks_.sendCommand, hooks_.sendChunk, hooks_.now}, timers,
              BackgroundUploadView{
                  hooks_.progress, hooks_.closeProgress, hooks_.message, hooks_.enablePanel,
                  [this](const BackgroundUploadJob &job) {
                      // job.output and job.slot come from backgroundJobs, which only produces
                      // outputs below OutputCount and slots 0..2.
                      states_[std::size_t(job.output)].entries[std::size_t(job.slot)].selected = false;
                      changed();
                  },
                  [this](const BackgroundUploadJob &job) {
                      if (_LOGO_INFO *logo = logoOf(job.output))
                          logo->filePaths[std::size_t(job.slot)] = job.path;
                  },
                  [this] { changed(); }})
{
}

// ---------------------------------------------------------------- lookups

int BackgroundPanelModel::OutputCount() const
{
    // Outputs past the 72nd get no row, no upload job and no thumbnail read.
    return int(std::min<std::size_t>(outputs_.count(), kBackgroundOutputs));
}

// Returns null for an index outside 0..OutputCount()-1, a missing entry or an entry without a port
// record.
_PORT_INFO *BackgroundPanelModel::portOf(int output)
{
    if (output < 0 || output >= OutputCount())
        return nullptr;
    _OUTPUT_INFO *entry = outputs_.at(output);
    return entry && entry->port ? &*entry->port : nullptr;
}

_LOGO_INFO *BackgroundPanelModel::logoOf(int output)
{
    if (output < 0 || output >= OutputCount())
        return nullptr;
    _OUTPUT_INFO *entry = outputs_.at(output);
    return entry && entry->logo ? &*entry->logo : nullptr;
}

// An output without a port record counts as None.
BackgroundKind BackgroundPanelModel::kindOf(int output) const
{
    const _OUTPUT_INFO *entry = outputs_.at(output);
    return entry && entry->port ? BackgroundKindOf(entry->port->id) : BackgroundKind::None;
}

// page_ counts from 1: outputs 0..15 are on page 1, so output 17 (17 / 16 + 1 = 2) is on page 2.
bool BackgroundPanelModel::onPage(int output) const
{
    return output / kBackgroundRowsPerPage + 1 == page_;
}

// Maps a row of the current page to its output, or gives -1 for a row outside 0..15, one past the
// last output or a hidden row; row 5 of page 3 is output 37.
int BackgroundPanelModel::OutputOfRow(int row) const
{
    const int output = (page_ - 1) * kBackgroundRowsPerPage + row;
    if (row < 0 || row >= kBackgroundRowsPerPage || output >= OutputCount() || !rows_[std::size_t(row)].visible)
        return -1;
    return output;
}

// Every state change ends here; the hook may be unset.
void BackgroundPanelModel::changed()
{
    if (hooks_.changed)
        hooks_.changed();
}

// ---------------------------------------------------------------- rows and pages

void BackgroundPanelModel::hideRows()
{
    // Resets every button to its default view, so nothing from the previous page carries over.
    for (BackgroundRowView &row : rows_) {
        row.visible = false;
        for (BackgroundButtonView &b : row.buttons)
            b = BackgroundButtonView{};
    }
}

// Buttons exist only in rows_ for the current page; for an output on another page only its states_
// are kept, and this does nothing.
void BackgroundPanelModel::setChecked(int output, std::initializer_list<std::pair<int, bool>> states)
{
    if (!onPage(output))
        return;
    for (auto [button, checked] : states)
        rows_[std::size_t(rowOf(output))].buttons[std::size_t(button)].checked = checked;
}

// Leaves exactly one of the five buttons checked, or none when the button index is outside 0..4.
void BackgroundPanelModel::checkOnly(int output, int button)
{
    if (!onPage(output))
        return;
    for (int b = 0; b < kBackgroundButtons; ++b)
        rows_[std::size_t(rowOf(output))].buttons[std::size_t(b)].checked = b == button;
}

// Rebuilds the current page's rows from the output table, states_ and the logo records; runs on
// page changes and on the last port of an output report.
void BackgroundPanelModel::RefreshRows()
{
    hideRows();
    bool logoOnPage = false;
    const int first = (page_ - 1) * kBackgroundRowsPerPage;
    for (int i = first; i < first + kBackgroundRowsPerPage && i < OutputCount(); ++i) {
        const _PORT_INFO *port = portOf(i);
        // The first output without a port ends the page: its row and every later row stay hidden.
        if (!port)
            break;
        BackgroundRowView &row = rows_[std::size_t(rowOf(i))];
        BackgroundOutputState &state = states_[std::size_t(i)];
        const BackgroundKind kind = BackgroundKindOf(port->id);
        row.visible = true;
        row.name = GetOutputPortName(port->id);
        row.nameEnabled = kind != BackgroundKind::None;
        row.fourth = IsLogoKind(kind);
        logoOnPage = logoOnPage || IsLogoKind(kind);
        const _LOGO_INFO *logo = logoOf(i);
        // Pictures 1..3 show on every row; a None row has them disabled, and a single-slot row
        // enables only picture 1.
        for (int b = 0; b < 3; ++b) {
            row.buttons[std::size_t(b)].visible = true;
            row.buttons[std::size_t(b)].enabled = kind != BackgroundKind::None &&
                                                  !(kind == BackgroundKind::SingleSlot && b > 0);
        }
        // "BKG" only shows the colour choice (or, as "4", the fourth picture): never clickable.
        if (mode_ == Mode::Selection) {
            row.buttons[kBkg].visible = true;
            row.buttons[kFive].visible = IsLogoKind(kind);
            row.buttons[kFive].enabled = IsLogoKind(kind);
            state.swatchBesideFive = IsLogoKind(kind);
            if (kind == BackgroundKind::None)
                state.swatchShown = false;
            // On a logo output a set slotMask bit disables that picture: a mask of 0b010 disables
            // "2".
            if (IsLogoKind(kind) && logo) {
                for (int b = 0; b < 3; ++b)
                    row.buttons[std::size_t(b)].enabled = !(logo->slotMask & (1u << b));
            }
            // Sets the checks from the reported choice and sets logoOutputs_ from this output's
            // kind, so the last output on the page with a logo record decides what Load and Set
            // act on.
            if (logo)
                applyLogoButtons(i, *logo);
            if (IsLogoKind(kind)) {
                // A choice marked but not yet loaded shows over the reported one.
                for (int b = 0; b < kBackgroundButtons; ++b)
                    if (state.entries[std::size_t(b)].selected) {
                        checkOnly(i, b);
                        break;
                    }
            }
        } else {
            // In Setting mode a logo row shows "4" where "BKG" would be and hides "5"; its
            // pictures are unchecked, and each is offered for marking only where its slotMask bit
            // is clear.
            row.buttons[kBkg].visible = IsLogoKind(kind);
            row.buttons[kFive].visible = false;
            if (IsLogoKind(kind)) {
                for (int b = 0; b < 3; ++b) {
                    row.buttons[std::size_t(b)].checked = false;
                    state.entries[std::size_t(b)].shown = !(logo && (logo->slotMask & (1u << b)));
                }
            }
        }
    }
    // The read-logo action is offered only when no logo output is on the page.
    readLogoVisible_ = !logoOnPage;
    changed();
}

void BackgroundPanelModel::UpdateOutputPages(const _PORT_INFO &port)
{
    // Only the last port of a report (index total - 1) redraws; until then ports are still
    // arriving.
    if (port.index + 1 != port.total)
        return;
    hideRows();
    RefreshRows();
    const int n = int(port.total);
    // Page p from 2 to 5 is shown while the total exceeds (p - 1) * 16, so 40 outputs show pages 2
    // and 3; with 16 or fewer the page buttons keep whatever state they had.
    if (n > 16) {
        for (int p = 2; p <= kBackgroundPages; ++p)
            pageVisible_[std::size_t(p - 1)] = n > (p - 1) * 16;
    }
    changed();
}

void BackgroundPanelModel::OnPageButton(int page)
{
    // A page outside 1..5 is ignored and page_ keeps its value.
    if (page < 1 || page > kBackgroundPages)
        return;
    page_ = page;
    RefreshRows();
}

// Reflects one logo record for output i; the checks reach the row only when i is on the current
// page, but the colour and flags always go to states_.
void BackgroundPanelModel::applyLogoButtons(int i, const _LOGO_INFO &logo)
{
    BackgroundOutputState &state = states_[std::size_t(i)];
    state.colour = rgbOf(logo);
    state.swatchShown = true;
    switch (kindOf(i)) {
    case BackgroundKind::SingleSlot:
        logoOutputs_ = false;
        // Choice 3 is the colour; any other value checks picture 1, the only picture a single-slot
        // output has.
        if (logo.choice == 3) {
            setChecked(i, {{0, false}, {1, false}, {2, false}, {kBkg, true}});
            state.colourCurrent = true;
        } else {
            setChecked(i, {{0, true}, {1, false}, {2, false}, {kBkg, false}});
        }
        break;
    case BackgroundKind::Background:
        logoOutputs_ = false;
        // A choice outside 0..3 leaves the buttons as they were.
        if (logo.choice >= 0 && logo.choice <= 2) {
            setChecked(i, {{0, logo.choice == 0}, {1, logo.choice == 1}, {2, logo.choice == 2}, {kBkg, false}});
        } else if (logo.choice == 3) {
            setChecked(i, {{0, false}, {1, false}, {2, false}, {kBkg, true}});
            state.colourCurrent = true;
        }
        break;
    case BackgroundKind::Logo:
        logoOutputs_ = true;
        // Choice 4 ("5") is the logo output's colour.
        if (logo.choice >= 0 && logo.choice <= 4)
            checkOnly(i, logo.choice);
        if (logo.choice == 4)
            state.colourCurrent = true;
        break;
    // An output with no background leaves logoOutputs_ unchanged.
    case BackgroundKind::None: break;
    }
}

void BackgroundPanelModel::ApplyLogoState(const _LOGO_INFO &record)
{
    // A record for an output not on the current page changes nothing here, neither the rows nor
    // logoOutputs_.
    const int i = outputs_.FindOutputIndex(record.port);
    if (i < 0 || i >= OutputCount() || !onPage(i))
        return;
    applyLogoButtons(i, record);
    changed();
}

// ---------------------------------------------------------------- operator actions

void BackgroundPanelModel::OnRowButton(int row, int b, bool checkedNow)
{
    // Rejects a row without an output, a button outside 0..4 and an output without a port; the
    // button must also be shown and enabled.
    const int i = OutputOfRow(row);
    if (i < 0 || b < 0 || b >= kBackgroundButtons || !portOf(i))
        return;
    const PortId port = portOf(i)->id;
    const BackgroundKind kind = kindOf(i);
    BackgroundOutputState &state = states_[std::size_t(i)];
    BackgroundButtonView &button = rows_[std::size_t(row)].buttons[std::size_t(b)];
    if (!button.visible || !button.enabled)
        return;
    // In Setting mode a click marks what "Set Background" will store, and only pictures 1..3 take
    // part.
    if (mode_ == Mode::Setting) {
        if (b > 2)
            return;
        // A logo slot is marked by its check; a background slot instead opens the file picker,
        // where PickSlotFile marks it, so the button itself stays unchecked.
        if (IsLogoKind(kind)) {
            button.checked = checkedNow;
            state.entries[std::size_t(b)].selected = checkedNow;
        } else if (IsBackgroundKind(kind)) {
            PickSlotFile(i, b);
            button.checked = false;
        }
        changed();
        return;
    }
    // In Selection mode a background output loads the stored picture at once; if login is refused,
    // the button is turned back.
    if (IsBackgroundKind(kind) && b <= 2) {
        if (hooks_.ensureLogin && !hooks_.ensureLogin()) {
            button.checked = !checkedNow;
            changed();
            return;
        }
        state.colourCurrent = false;
        checkOnly(i, b);
        if (_LOGO_INFO *logo = logoOf(i))
            logo->choice = b;
        hooks_.sendCommand(CMD_LOAD_BACKGROUND, LoadBackgroundPictureParams(port, b), {});
    } else if (IsLogoKind(kind)) {
        if (b <= 2)
            state.colourCurrent = false;
        if (checkedNow) {
            for (int k = 0; k < kBackgroundButtons; ++k)
                state.entries[std::size_t(k)].selected = k == b;
            checkOnly(i, b);
        } else {
            button.checked = false;
        }
    }
    changed();
}

// Selection mode only: the chooser starts from the stored colour, and its answer is sent at once.
void BackgroundPanelModel::OnSwatch(int row)
{
    const int i = OutputOfRow(row);
    if (i < 0 || mode_ != Mode::Selection || !portOf(i))
        return;
    const BackgroundKind kind = kindOf(i);
    if (kind == BackgroundKind::None)
        return;
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    const PortId port = portOf(i)->id;
    BackgroundOutputState &state = states_[std::size_t(i)];
    const std::optional<std::uint32_t> chosen = hooks_.chooseColour ? hooks_.chooseColour(state.colour) : std::nullopt;
    _LOGO_INFO *logo = logoOf(i);
    if (chosen) {
        // The chooser's value is cut to 24 bits: 0x12FF8000 becomes 0xFF8000 and is sent as 255,
        // 128, 0.
        state.colour = *chosen & 0xFFFFFF;
        state.swatchShown = true;
        state.colourCurrent = true;
        const std::uint8_t r = std::uint8_t(state.colour >> 16), g = std::uint8_t(state.colour >> 8),
                           bl = std::uint8_t(state.colour);
        if (logo) {
            logo->red = r;
            logo->green = g;
            logo->blue = bl;
        }
        // A logo output gets the two 0x0202 commands and has "5" checked and marked; a background
        // output gets 0x0109 with the colour and has "BKG" checked.
        if (IsLogoKind(kind)) {
            for (const auto &params : LogoColourParams(port, r, g, bl))
                hooks_.sendCommand(CMD_LOGO_SLOTS, params, {});
            checkOnly(i, kFive);
            for (int k = 0; k < kBackgroundButtons; ++k)
                state.entries[std::size_t(k)].selected = k == kFive;
        } else {
            hooks_.sendCommand(CMD_LOAD_BACKGROUND, LoadBackgroundColourParams(port, r, g, bl), {});
            checkOnly(i, kBkg);
        }
    } else if (!state.colourCurrent) {
        setChecked(i, {{IsLogoKind(kind) ? kFive : kBkg, false}});
    }
    if (logo)
        logo->choice = IsLogoKind(kind) ? 4 : 3;
    changed();
}

// In Setting mode a check mark toggles any of the five entries, but only one that is shown on the
// row.
void BackgroundPanelModel::OnCheckMark(int row, int b)
{
    const int i = OutputOfRow(row);
    if (i < 0 || mode_ != Mode::Setting || b < 0 || b >= kBackgroundButtons)
        return;
    BackgroundSlotState &slot = states_[std::size_t(i)].entries[std::size_t(b)];
    if (!slot.shown)
        return;
    slot.selected = !slot.selected;
    changed();
}

// Goes through every logo output, not only those on the current page, and turns each marked entry
// from 0 to lastEntry into a triple, then unmarks it. The logo record takes the screen's output
// size for that entry and takes the entry as its choice, so with several marks the last one wins;
// saving also clears the slotMask bit of pictures 1..3.
std::vector<LogoSlotTriple> BackgroundPanelModel::collectLogoTriples(int lastEntry, bool saving)
{
    std::vector<LogoSlotTriple> triples;
    for (int i = 0; i < OutputCount(); ++i) {
        const _PORT_INFO *port = portOf(i);
        if (!port || !IsLogoKind(BackgroundKindOf(port->id)))
            continue;
        _OUTPUT_INFO *entry = outputs_.at(i);
        for (int k = 0; k <= lastEntry; ++k) {
            BackgroundSlotState &slot = states_[std::size_t(i)].entries[std::size_t(k)];
            if (!slot.selected)
                continue;
            if (_LOGO_INFO *logo = logoOf(i)) {
                if (entry->screen) {
                    logo->widths[std::size_t(k)] = std::uint16_t(entry->screen->outputWidth);
                    logo->heights[std::size_t(k)] = std::uint16_t(entry->screen->outputHeight);
                }
                if (saving && k < 3)
                    logo->slotMask = std::uint8_t(logo->slotMask & ~(1u << k));
                logo->choice = k;
            }
            triples.push_back({port->id, k});
            slot.selected = false;
            // Saving unchecks the stored entry; loading checks it as the output's only choice.
            if (saving)
                setChecked(i, {{k, false}});
            else
                checkOnly(i, k);
        }
    }
    return triples;
}

// An empty list sends nothing and leaves the panel enabled; otherwise the panel stays disabled
// after the sends, and OnLoadAnswered enables it again when no upload is running.
void BackgroundPanelModel::sendLogoBatches(int mode, const std::vector<LogoSlotTriple> &triples, const QString &text)
{
    if (triples.empty())
        return;
    if (hooks_.busy)
        hooks_.busy(text);
    if (hooks_.enablePanel)
        hooks_.enablePanel(false);
    for (const auto &params : LogoSlotsParams(mode, triples))
        hooks_.sendCommand(CMD_LOGO_SLOTS, params, {});
}

void BackgroundPanelModel::OnLoadBackground()
{
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    // Each check applies only when its hook is set.
    if (hooks_.isConnected && !hooks_.isConnected())
        return;
    // One variant or the other, never both: the logo entries marked, or every background.
    if (logoOutputs_) {
        if (!logoSlotsMarked(kFive)) {
            hooks_.message(NothingToLoadText());
            return;
        }
        // Loading covers entries 0..4, so the colour ("5") can be loaded as well.
        sendLogoBatches(1, collectLogoTriples(kFive, false),
                        ByLanguage(QStringLiteral("Loading LOGO"), QStringLiteral("正在加载背景"),
                                   QStringLiteral("Загрузка логотипа")));
    } else if (hooks_.loadBackground) {
        if (hooks_.enablePanel)
            hooks_.enablePanel(false);
        // The background variant hands the whole load to the hook, with the panel disabled first.
        hooks_.loadBackground();
    }
    changed();
}

void BackgroundPanelModel::OnSetBackground()
{
    // A click while pictures are uploading is ignored.
    if (upload_.Running())
        return;
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    if (hooks_.isConnected && !hooks_.isConnected())
        return;
    // One kind per click, as for "Load Background": the logo slots marked,
    // or the background pictures (a logo answer must not end an upload's wait).
    // A click with nothing of its kind marked says so.
    if (logoOutputs_) {
        if (!logoSlotsMarked(kBkg)) {
            // NothingToSetText is told whether background pictures are marked, so its message can
            // say they stay marked.
            hooks_.message(NothingToSetText(true, !backgroundJobs().empty()));
            return;
        }
        // Saving covers entries 0..3 only; "5" is left out.
        sendLogoBatches(0, collectLogoTriples(kBkg, true),
                        ByLanguage(QStringLiteral("Saving LOGO"), QStringLiteral("正在保存背景"),
                                   QStringLiteral("Сохранение логотипа")));
        changed();
        return;
    }
    std::vector<BackgroundUploadJob> jobs = backgroundJobs();
    if (jobs.empty()) {
        hooks_.message(NothingToSetText(false, logoSlotsMarked(kBkg)));
        return;
    }
    // A serial link refuses uploads, and a closed picture link leads to an offer to open it; in
    // both cases the marks stay as they are.
    if (hooks_.isSerialLink && hooks_.isSerialLink()) {
        hooks_.message(ByLanguage(QStringLiteral("Com Connection,Can't Set BackGround "),
                                  QStringLiteral("串口连接,不能进行底图设置"),
                                  QStringLiteral("Подключение через COM-порт: фон установить нельзя")));
    } else if (hooks_.hasPictureLink && !hooks_.hasPictureLink()) {
        offerPictureLink();
    } else {
        upload_.Start(std::move(jobs));
    }
    changed();
}

// True when any logo output on any page has a mark among entries 0..lastEntry; lastEntry must be
// below the number of entries.
bool BackgroundPanelModel::logoSlotsMarked(int lastEntry) const
{
    for (int i = 0; i < OutputCount(); ++i) {
        if (!IsLogoKind(kindOf(i)))
            continue;
        const auto &entries = states_[std::size_t(i)].entries;
        if (std::any_of(entries.begin(), entries.begin() + lastEntry + 1,
                        [](const BackgroundSlotState &slot) { return slot.selected; }))
            return true;
    }
    return false;
}

// Each marked slot 0..2 of each background output, on any page, becomes one job carrying the
// picked path, ordered by output and then by slot.
std::vector<BackgroundUploadJob> BackgroundPanelModel::backgroundJobs()
{
    std::vector<BackgroundUploadJob> jobs;
    for (int i = 0; i < OutputCount(); ++i) {
        const _PORT_INFO *port = portOf(i);
        if (!port || !IsBackgroundKind(BackgroundKindOf(port->id)))
            continue;
        for (int k = 0; k < 3; ++k) {
            const BackgroundSlotState &slot = states_[std::size_t(i)].entries[std::size_t(k)];
            if (slot.selected)
                jobs.push_back({i, k, port->id, GetOutputPortName(port->id), slot.path});
        }
    }
    return jobs;
}

void BackgroundPanelModel::offerPictureLink()
{
    // Asked here, where the operator reads it: the work area's own connect
    // button takes no clicks while this panel holds the program.
    const QString question = ByLanguage(
        QStringLiteral("Pictures go to the processor over its TCP link, which is not open. Open it now and set the "
                       "backgrounds?"),
        QStringLiteral("图片需经TCP连接发送到机器，该连接未打开。现在打开连接并设置背景吗？"),
        QStringLiteral("Изображения передаются устройству по TCP-соединению, которое не открыто. Открыть его сейчас "
                       "и установить фон?"));
    // Without ask or openPictureLink, the question is only shown as a message and nothing is
    // uploaded.
    if (!hooks_.ask || !hooks_.openPictureLink) {
        hooks_.message(question);
        return;
    }
    // Both callbacks hold this, so the model must outlive the question and the opening of the
    // link.
    hooks_.ask(question, [this] {
        if (hooks_.enablePanel)
            hooks_.enablePanel(false);
        hooks_.openPictureLink([this](bool ok) {
            // The panel stays disabled while the link opens and is enabled again whatever the
            // result.
            if (hooks_.enablePanel)
                hooks_.enablePanel(true);
            // The selections are still there; another upload may have begun meanwhile.
            if (!ok || upload_.Running() || (hooks_.hasPictureLink && !hooks_.hasPictureLink()))
                return;
            // The jobs are collected again here, so marks changed in the meantime are counted.
            std::vector<BackgroundUploadJob> jobs = backgroundJobs();
            if (!jobs.empty())
                upload_.Start(std::move(jobs));
            changed();
        });
    });
}

// ---------------------------------------------------------------- pictures

void BackgroundPanelModel::PickSlotFile(int output, int slot)
{
    // A missing picker or a cancelled pick changes nothing.
    if (!hooks_.pickFile)
        return;
    const std::optional<QString> path = hooks_.pickFile();
    if (!path)
        return;
    // Refused here already, so no slot is ever erased for a file it cannot take.
    const QString problem = BackgroundFileProblem(*path);
    if (!problem.isEmpty()) {
        hooks_.message(problem);
        return;
    }
    // The slot is marked and shown even when no preview can be read; it then shows an empty
    // picture.
    BackgroundSlotState &state = states_[std::size_t(output)].entries[std::size_t(slot)];
    state.path = *path;
    LoadSlotPreview(*path, output, slot);
    state.selected = true;
    state.shown = true;
    changed();
}

bool BackgroundPanelModel::LoadSlotPreview(const QString &path, int output, int slot)
{
    QImage &picture = states_[std::size_t(output)].entries[std::size_t(slot)].picture;
    // The preview is cleared first, so any failure below leaves no old preview behind.
    picture = QImage();
    if (QFileInfo(path).size() > kPreviewFileLimit)
        return false;
    QImageReader reader(path);
    // The reader's limit is in megabytes: twice the file limit in whole mebibytes, so a 10 MiB
    // file limit allows 20.
    reader.setAllocationLimit(int(kPreviewFileLimit / (1024 * 1024)) * 2);
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // Previews are stretched to 64 by 36 whatever the picture's proportions.
    picture = image.scaled(64, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return true;
}

// Assembles a thumbnail from fixed-size parts in the output's logo record; it returns true only
// when the part with the last index arrives and SetThumbnail succeeds.
bool BackgroundPanelModel::OnThumbnailPart(const SlotDataPart &part)
{
    const _OUTPUT_INFO *found = outputs_.FindOutputByPort(part.portIndex, part.card);
    // This needs FindOutputByPort to point into entries(); an unknown port gives -1, which logoOf
    // turns into null.
    const int i = found ? int(found - outputs_.entries().data()) : -1;
    _LOGO_INFO *logo = logoOf(i);
    // Rejects an out-of-range slot, a part index not below the count, a part that would end past
    // the buffer and a part of the wrong size.
    if (!logo || part.slot >= kLogoChoiceCount || part.part >= part.count ||
        (part.part + 1) * SlotDataPart::kPartBytes > kLogoThumbnailBytes ||
        part.data.size() != SlotDataPart::kPartBytes)
        return false;
    QByteArray &thumbnail = logo->thumbnails[part.slot];
    // The first part, or a buffer of another size, starts a zero-filled buffer, so any part not
    // received decodes as black.
    if (thumbnail.size() != kLogoThumbnailBytes)
        thumbnail = QByteArray(kLogoThumbnailBytes, '\0');
    std::copy(part.data.begin(), part.data.end(), thumbnail.begin() + part.part * SlotDataPart::kPartBytes);
    if (part.part + 1 != part.count)
        return false;
    return SetThumbnail(i, part.slot);
}

// Shows a finished thumbnail as the preview of the row entry it belongs to.
bool BackgroundPanelModel::SetThumbnail(int output, int slot)
{
    _LOGO_INFO *logo = logoOf(output);
    if (!logo || slot < 0 || slot >= kLogoChoiceCount)
        return false;
    int target = -1;
    // A single-slot output shows any slot's thumbnail in its one entry, and a background output
    // only slots 0..2; logo and other outputs keep no preview, and that still counts as success.
    switch (kindOf(output)) {
    case BackgroundKind::SingleSlot: target = 0; break;
    case BackgroundKind::Background: target = slot < 3 ? slot : -1; break;
    default: break;
    }
    if (target < 0)
        return true;
    // The raw 5:6:5 data is wrapped as a BMP by ThumbnailBitmap and decoded by Qt's BMP reader.
    const QImage image = QImage::fromData(ThumbnailBitmap(logo->thumbnails[std::size_t(slot)]), "BMP");
    if (image.isNull())
        return false;
    BackgroundSlotState &state = states_[std::size_t(output)].entries[std::size_t(target)];
    state.picture = image.scaled(64, 36, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    state.shown = true;
    changed();
    return true;
}

// Clears every preview, then queues one thumbnail read per slot: 1 for a single-slot output, 3 for
// a background output, 5 for a logo output, none for others.
void BackgroundPanelModel::OnReadLogo()
{
    if (hooks_.ensureLogin && !hooks_.ensureLogin())
        return;
    readLogo_.clear();
    for (int i = 0; i < OutputCount(); ++i) {
        for (BackgroundSlotState &slot : states_[std::size_t(i)].entries)
            slot.picture = QImage();
        const _PORT_INFO *port = portOf(i);
        if (!port)
            continue;
        int slotCount = 0;
        switch (BackgroundKindOf(port->id)) {
        case BackgroundKind::SingleSlot: slotCount = 1; break;
        case BackgroundKind::Background: slotCount = 3; break;
        case BackgroundKind::Logo: slotCount = 5; break;
        case BackgroundKind::None: break;
        }
        for (int s = 0; s < slotCount; ++s)
            readLogo_.emplace_back(ReadThumbnailParams(port->id, s), kReadLogoPauseMs);
    }
    changed();
    // A read sequence still running is stopped before the new queue starts; its remaining reads
    // were already dropped by the clear above.
    timers_.kill(kTimerReadLogo);
    sendReadLogo();
}

// Sends the next queued read and arms the timer only while more reads remain, and OnTimer sends
// the one after; two background outputs give six reads, one at once and five each after a pause.
void BackgroundPanelModel::sendReadLogo()
{
    if (readLogo_.empty())
        return;
    const auto [params, pause] = readLogo_.front();
    readLogo_.pop_front();
    hooks_.sendCommand(CMD_READ_DATA, params, {});
    if (!readLogo_.empty())
        timers_.arm(kTimerReadLogo, pause);
}

void BackgroundPanelModel::OnTimer(int id)
{
    if (id == kTimerReadLogo) {
        // The timer is killed before the next send, so each send arms it afresh.
        timers_.kill(id);
        sendReadLogo();
        return;
    }
    // Every other timer id belongs to the upload.
    upload_.OnTimer(id);
}

void BackgroundPanelModel::OnLoadAnswered()
{
    // The panel stays disabled while an upload is running.
    if (hooks_.enablePanel && !upload_.Running())
        hooks_.enablePanel(true);
}

// Unlike the rest of the model, this walks the whole table, past 72, and pairs each entry that has
// a logo record with its slotMask.
std::vector<std::pair<int, std::uint8_t>> BackgroundPanelModel::SlotMasks() const
{
    std::vector<std::pair<int, std::uint8_t>> masks;
    const auto entries = outputs_.entries();
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].logo)
            masks.emplace_back(int(i), entries[i].logo->slotMask);
    return masks;
}

} // namespace slate
