/*
 * Shows and edits the caption settings as a Qt dialog in front of CaptionPanelModel, which holds
 * the state and its rules. The constructor fills any empty model hook and the dialog's font,
 * colour, file and question callbacks, then creates the model; the controls are built only on
 * first show. Control signals go to the model's On methods, and RefreshFromModel writes the
 * model's state back into the controls with m_refreshing set, so those writes are not sent back.
 * paintEvent draws the skin background and a preview of the caption, and a drag across the preview
 * box is reported to the model.
 */
#include "overlays/MSubTitleDlg.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CHeaderCtrlCl.h"
#include "controls/CListCtrlCl.h"
#include "controls/CSxGroupBox.h"
#include "controls/FileChooser.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "controls/oRealEdit.h"
#include "device/files/LanguageFile.h"
#include "overlays/CaptionPixels.h"
#include "shell/MessageBoxes.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>

namespace slate {

namespace {

// setFixedSize keeps this size, so every rectangle below is an absolute position in the dialog.
constexpr int kCaptionWidth = 900;
// With the window manager's title, centred over the main window, it ends
// above the band (view tabs, connect button, lamps) on a 1366 x 768 screen
// too: the boxes close up, and Save stands under Preview.
constexpr int kCaptionHeight = 552;
// Resource ids passed to LoadStdImage, LoadAltImage and LoadPngResource.
constexpr int kButtonPicture = 32861;
constexpr int kSwitchOff = 119;
constexpr int kSwitchOn = 120;
constexpr int kGroundTransparent = 32900;
constexpr int kGroundTranslucent = 32899;
// COLORREF values in 0x00BBGGRR order: kOnText is green and kOffText red, used for the list's On
// and Off cells.
constexpr COLORREF kOnText = 0x00FF00;
constexpr COLORREF kOffText = 0x0000FF;
// The input editor's position and width. Its height follows the caption height in
// RefreshFromModel.
constexpr int kTextLeft = 22;
constexpr int kTextTop = 254;
constexpr int kTextWidth = 556;

const QRect kSettingsBox{10, 28, 580, 188};
// The tallest caption (128) fits the input box and the preview box.
const QRect kTextBox{10, 224, 580, 163};
// The caption is drawn 4 pixels in and 20 down from this box's corner, and clipped 3 pixels inside
// the box on each side.
const QRect kPreviewBox{10, 394, 880, 150};

} // namespace

MSubTitleDlg::MSubTitleDlg(OutputTable &outputs, CaptionPanelHooks hooks, QWidget *owner) : QDialog(owner, Qt::Dialog)
{
    setFixedSize(kCaptionWidth, kCaptionHeight);
    ApplySkinPalette(this);
    setWindowTitle(QStringLiteral("Caption Setting"));
    m_textFont = QFont(QStringLiteral("Arial"));
    m_textFont.setPixelSize(18);
    m_textFont.setWeight(QFont::Bold);

    // A default is set only where the caller left a hook empty. The defaults redraw the dialog,
    // enable or disable the whole dialog, and pass messages to ShowMessageLater.
    if (!hooks.changed)
        hooks.changed = [this] { RefreshFromModel(); };
    if (!hooks.enablePanel)
        hooks.enablePanel = [this](bool on) { setEnabled(on); };
    if (!hooks.message)
        hooks.message = [this](const QString &text) { ShowMessageLater(this, text, QString()); };
    // Each chooser turns a cancelled dialog into nullopt, so a button handler changes nothing on
    // cancel.
    m_chooseFont = [this](const QFont &current) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, current, this);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    // The colour dialog works in QColor and the model in COLORREF, hence the conversions both
    // ways.
    m_chooseColour = [this](std::uint32_t colorRef) -> std::optional<std::uint32_t> {
        const QColor colour = QColorDialog::getColor(ColorFromRef(colorRef), this);
        return colour.isValid() ? std::optional<std::uint32_t>(RefFromColor(colour)) : std::nullopt;
    };
    m_chooseFile = [this]() -> std::optional<QString> {
        // The type's name in the language of the moment.
        const QString chosen =
            ChooseFile(this, {LoadLangString(u"IDS_CAPTION_FILE_TYPE"), QStringLiteral("bmp"), QString(), false});
        return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    };
    // Any answer other than Yes or No, including a dismissed box, counts as Cancel.
    m_ask = [this](const QString &question) {
        switch (ShowMessage(this, question, QString(), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes: return CaptionPanelModel::Answer::Yes;
        case QMessageBox::No: return CaptionPanelModel::Answer::No;
        default: return CaptionPanelModel::Answer::Cancel;
        }
    };
    // Created last, because the model takes the completed hooks by move.
    m_model = std::make_unique<CaptionPanelModel>(outputs, std::move(hooks), m_timers.Hooks());
    // The controls and their pictures wait for the first show.
    ApplyLangToDialog(this, *this, kDialogId);
    ApplyModelLanguage();
}

void MSubTitleDlg::setVisible(bool visible)
{
    // m_list marks the built state: it is set only in BuildControls, so this block runs on the
    // first show alone.
    if (visible && !m_list) {
        // Fitting a font loads it: the panel pays for its looks when first shown.
        m_background = LoadPngResource(106);
        m_labelFont = SkinFont(15);
        BuildControls();
        // Applied again because the constructor's pass ran before these controls existed.
        // RelabelControls then fills the lists and shows the model's state.
        ApplyLangToDialog(this, *this, kDialogId);
        RelabelControls();
    }
    QDialog::setVisible(visible);
}

MSubTitleDlg::~MSubTitleDlg() = default;

CGdipButton *MSubTitleDlg::AddButton(int id, const QString &text, const QRect &rect)
{
    auto *button = new CGdipButton(this);
    button->Create(text, rect, this, id);
    button->LoadStdImage(kButtonPicture);
    // Save's caption takes the accent colour; every other button takes the text colour.
    button->SetCaptionColor(id == kSave ? skin::kAccent : skin::kText);
    button->SetCaptionFont(m_labelFont);
    bindControl(id, button);
    return button;
}

CDropButton *MSubTitleDlg::AddDrop(int id, const QRect &rect)
{
    auto *drop = new CDropButton(this);
    drop->Create(QString(), rect, this, id);
    drop->List()->SetBkColor(skin::kBackground);
    drop->List()->SetHighlightBrush();
    bindControl(id, drop);
    connect(drop, &CDropButton::dropListSelect, this, [this](int control, int index) {
        // Selections made by FillDropLists or RefreshFromModel arrive while m_refreshing is set
        // and are dropped, so only the user's choices reach the model.
        if (m_refreshing)
            return;
        // The item's data, not its row, is passed on: alpha 0..3, speed 0..15, direction 0 or 1,
        // channel 0 or 1.
        const int data = int(Drop(control)->List()->GetItemData(index));
        switch (control) {
        case kDropDirection: m_model->OnDirection(data); break;
        case kDropSpeed: m_model->OnSpeed(data); break;
        case kDropBackAlpha: m_model->OnBackgroundAlpha(data); break;
        case kDropForeAlpha: m_model->OnForegroundAlpha(data); break;
        case kDropChannel: m_model->OnChannel(data); break;
        default: break;
        }
    });
    return drop;
}

CDropButton *MSubTitleDlg::Drop(int id) const { return controlAs<CDropButton>(id); }

void MSubTitleDlg::BuildControls()
{
    auto group = [this](int id, const QString &title, const QRect &rect) {
        auto *box = new CSxGroupBox(this);
        box->setGeometry(rect);
        box->setText(title);
        box->ApplyDarkStyle();
        // Lowered so each box stays behind the controls placed over it.
        box->lower();
        bindControl(id, box);
    };
    group(kGroupSettings, QStringLiteral("Caption Setting"), kSettingsBox);
    group(kGroupText, QStringLiteral("Caption Input"), kTextBox);
    group(kGroupPreview, QStringLiteral("Local Preview"), kPreviewBox);

    auto label = [this](int id, const QString &text, const QRect &rect) {
        auto *l = new QLabel(text, this);
        l->setGeometry(rect);
        l->setFont(m_labelFont);
        l->setStyleSheet(QStringLiteral("color: #D5D5D5; background: transparent;"));
        bindControl(id, l);
    };
    auto number = [this](int id, int minimum, int maximum, int value, const QRect &rect) {
        auto *edit = new oRealEdit(this);
        edit->setGeometry(rect);
        edit->SetRange(float(value), float(minimum), float(maximum), skin::kAccent, skin::kFace);
        bindControl(id, edit);
        // One handler serves both edits: any control other than kEditWidth is taken as the height.
        connect(edit, &oRealEdit::realEditChanged, this, [this, edit](int control) {
            if (m_refreshing)
                return;
            const int value = int(edit->GetValue());
            if (control == kEditWidth)
                m_model->OnWidthEdited(value);
            else
                m_model->OnHeightEdited(value);
        });
    };
    label(kLabelWidth, QStringLiteral("Width:"), {24, 56, 90, 22});
    number(kEditWidth, kCaptionMinSize, CaptionPanelModel::kMaxWidthEdit, CaptionPanelModel::kDefaultWidth,
           {120, 54, 90, 26});
    label(kLabelHeight, QStringLiteral("Height:"), {232, 56, 90, 22});
    // Height is bounded by kCaptionMaxHeight, the same bound RenderCaptionTextBits and
    // ReadCaptionPicture check.
    number(kEditHeight, kCaptionMinSize, kCaptionMaxHeight, CaptionPanelModel::kDefaultHeight, {328, 54, 90, 26});

    auto *toggle = new CGdipButton(this);
    toggle->Create(QString(), {500, 54, 60, 26}, this, kSwitch);
    toggle->LoadStdImage(kSwitchOff);
    toggle->LoadAltImage(kSwitchOn);
    // A two-image toggle; the click handler passes the checked state as it stands after the click.
    toggle->EnableToggle(true);
    bindControl(kSwitch, toggle);
    connect(toggle, &QAbstractButton::clicked, this, [this, toggle] { m_model->OnSwitch(toggle->GetChecked()); });

    label(kLabelSpeed, QStringLiteral("Scroll Speed"), {24, 96, 150, 22});
    label(kLabelDirection, QStringLiteral("Scroll Direction"), {300, 96, 150, 22});
    label(kLabelBackAlpha, QStringLiteral("Background Mode"), {24, 134, 150, 22});
    label(kLabelForeAlpha, QStringLiteral("Foreground Mode"), {300, 134, 150, 22});
    AddDrop(kDropSpeed, {184, 96, 75, 20});
    AddDrop(kDropDirection, {460, 96, 75, 20});
    AddDrop(kDropBackAlpha, {184, 134, 75, 20});
    AddDrop(kDropForeAlpha, {460, 134, 75, 20});
    // On the settings box's frame, 105 pixels from its left edge.
    AddDrop(kDropChannel, {kSettingsBox.left() + 105, kSettingsBox.top() - 5, 125, 20});

    const std::pair<int, const char *> row[] = {
        {kBrowse, "Browse"}, {kForeground, "Foreground Color"}, {kFont, "Font Setting"}, {kBackground, "Background Color"}};
    for (int i = 0; i < 4; ++i) {
        // The buttons stand 140 pixels apart from x 24, so the fourth, Background Color, starts at
        // 24 + 3 * 140 = 444.
        CGdipButton *b = AddButton(row[i].first, QString::fromLatin1(row[i].second), {24 + i * 140, 178, 132, 30});
        connect(b, &QAbstractButton::clicked, this, [this, id = row[i].first] {
            switch (id) {
            case kBrowse:
                if (const auto path = m_chooseFile ? m_chooseFile() : std::nullopt)
                    m_model->OnPictureChosen(*path);
                break;
            case kFont:
                if (const auto font = m_chooseFont ? m_chooseFont(m_model->CaptionFont()) : std::nullopt)
                    m_model->OnFontChosen(*font);
                break;
            case kForeground:
                if (const auto c = m_chooseColour ? m_chooseColour(m_model->ForegroundColour()) : std::nullopt)
                    m_model->OnForegroundColour(*c);
                break;
            // Only kBackground reaches this branch.
            default:
                if (const auto c = m_chooseColour ? m_chooseColour(m_model->BackgroundColour()) : std::nullopt)
                    m_model->OnBackgroundColour(*c);
                break;
            }
        });
    }

    m_text = new QPlainTextEdit(this);
    // Starts at the model's default height; RefreshFromModel resizes it to the model's height.
    m_text->setGeometry(kTextLeft, kTextTop, kTextWidth, CaptionPanelModel::kDefaultHeight);
    m_text->setFont(m_textFont);
    m_text->setPlainText(QStringLiteral("Welcome"));
    m_text->setFrameShape(QFrame::NoFrame);
    // Filtered so that Enter, Return and Escape never reach the editor (see eventFilter).
    m_text->installEventFilter(this);
    bindControl(kEditText, m_text);
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_refreshing)
            m_model->OnTextChanged(m_text->toPlainText());
    });

    m_list = new CListCtrlCl(this);
    m_list->setGeometry(602, 34, 288, 260);
    m_list->SetBkColor(skin::kFace);
    m_list->SetHeaderBkColor(83, 83, 83);
    m_list->SetHeaderTextColor(skin::kText);
    m_list->SetTextColor(skin::kText);
    m_list->SetColTextColor(0, kOffText);
    m_list->InsertColumn(0, QStringLiteral("CAPTION ONOFF"), CListCtrlCl::LVCFMT_CENTER, 80);
    m_list->InsertColumn(1, QStringLiteral("PORT"), CListCtrlCl::LVCFMT_CENTER, 100);
    m_list->InsertColumn(2, QStringLiteral("VPOSITION"), CListCtrlCl::LVCFMT_CENTER, 100);
    // Only the position column can be edited in place.
    m_list->AddEditColumn(2);
    m_list->SetOnlyEditColumn(2);
    bindControl(kOutputList, m_list);
    // Double clicks are caught on the viewport, where the list's mouse events arrive.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &CListCtrlCl::listCellEdited, this, [this](int row, int column) {
        if (column != 2)
            return;
        // Text that is not a number parses as 0. The refresh then writes back whatever position
        // the model holds, replacing the typed text.
        m_model->OnPositionEdited(row, m_list->GetItemText(row, 2).toInt());
        RefreshFromModel();
    });

    connect(AddButton(kInitialize, QStringLiteral("Initialize"), {602, 304, 140, 32}), &QAbstractButton::clicked, this,
            [this] { m_model->OnInitialize(); });
    connect(AddButton(kPreview, QStringLiteral("Preview"), {750, 304, 140, 32}), &QAbstractButton::clicked, this,
            [this] { m_model->OnPreview(); });
    // Under Preview, not in a row of its own below the preview box.
    connect(AddButton(kSave, QStringLiteral("Save"), {750, 346, 140, 30}), &QAbstractButton::clicked, this,
            [this] { m_model->OnSave(); });
}

void MSubTitleDlg::FillDropLists()
{
    const CaptionTexts &t = m_model->Texts();
    auto fill = [this](int id, const std::vector<std::pair<QString, int>> &items, int selection) {
        CDropList *list = Drop(id)->List();
        list->ResetContent();
        for (const auto &[text, data] : items)
            list->SetItemData(list->AddItem(text), std::uint32_t(data));
        Drop(id)->SetCurSel(selection);
    };
    std::vector<std::pair<QString, int>> alphas;
    // Each alpha item reads as the alpha label followed by its number 0..3, and that number is the
    // item's data.
    for (int a = 0; a <= 3; ++a)
        alphas.emplace_back(QStringLiteral("%1%2").arg(t.alpha).arg(a), a);
    // Starting selections: foreground alpha 3, background alpha 0, direction Left, speed item 0,
    // and the first channel.
    fill(kDropForeAlpha, alphas, 3);
    fill(kDropBackAlpha, alphas, 0);
    fill(kDropDirection, {{t.left, 0}, {t.right, 1}}, 0);
    // Speed item 0 is the freeze text; items 1..15 show their numbers.
    std::vector<std::pair<QString, int>> speeds{{t.freeze, 0}};
    for (int s = 1; s <= 15; ++s)
        speeds.emplace_back(QString::number(s), s);
    fill(kDropSpeed, speeds, 0);
    // Each channel item joins the upper or nether word with the caption word, with data 0 and 1.
    fill(kDropChannel, {{t.upper + QLatin1Char(' ') + t.caption, 0}, {t.nether + QLatin1Char(' ') + t.caption, 1}}, 0);
}

void MSubTitleDlg::PlaceDropLists()
{
    // Each list sits 10 pixels right of its label's text, whatever the language.
    const std::pair<int, int> pairs[] = {{kLabelSpeed, kDropSpeed},
                                         {kLabelDirection, kDropDirection},
                                         {kLabelBackAlpha, kDropBackAlpha},
                                         {kLabelForeAlpha, kDropForeAlpha}};
    for (auto [labelId, dropId] : pairs) {
        auto *label = controlAs<QLabel>(labelId);
        // Example: a label at x 24 whose text is 80 pixels wide is resized to 82 pixels, never
        // below 20, and puts its list at x 114.
        const int textWidth = QFontMetrics(label->font()).horizontalAdvance(label->text());
        label->resize(std::max(textWidth + 2, 20), label->height());
        // The alpha lists are 95 pixels wide; the speed and direction lists are 75.
        const int dropWidth = dropId == kDropSpeed || dropId == kDropDirection ? 75 : 95;
        Drop(dropId)->setGeometry(label->x() + textWidth + 10, label->y(), dropWidth, 20);
    }
    for (int id : {kLabelWidth, kLabelHeight}) {
        auto *label = controlAs<QLabel>(id);
        label->resize(QFontMetrics(label->font()).horizontalAdvance(label->text()) + 4, label->height());
    }
    auto *width = controlAs<oRealEdit>(kEditWidth);
    auto *heightLabel = controlAs<QLabel>(kLabelHeight);
    auto *height = controlAs<oRealEdit>(kEditHeight);
    // Width edit, height label and height edit are chained left to right, 8, 24 and 8 pixels after
    // the element before each.
    width->move(controlAs<QLabel>(kLabelWidth)->geometry().right() + 8, width->y());
    heightLabel->move(width->geometry().right() + 24, heightLabel->y());
    height->move(heightLabel->geometry().right() + 8, height->y());
    // The channel list as wide as its longest item needs.
    CDropButton *channel = Drop(kDropChannel);
    // The channel list is never narrower than 125; each item needs its text width plus 30.
    int widest = 125;
    for (int i = 0; i < channel->List()->GetCount(); ++i)
        widest = std::max(widest, QFontMetrics(channel->font()).horizontalAdvance(channel->List()->item(i)->text()) + 30);
    // Past the settings box's title, which is longer in some languages than the usual 105 pixels.
    const auto *settings = controlAs<CSxGroupBox>(kGroupSettings);
    const int afterTitle = settings->x() + settings->titleSpan().d + 6;
    // The list only moves right: the larger of the usual place and the end of the title plus 6
    // wins.
    channel->setGeometry(std::max(kSettingsBox.left() + 105, afterTitle), channel->y(), widest, channel->height());
}

void MSubTitleDlg::FitListColumns()
{
    // Each column as wide as its title and its cells, the titles' font smaller where a language's titles
    // would not fit otherwise; what is left goes to the columns in their usual proportion, so the list
    // never scrolls sideways.
    constexpr int kUsual[] = {80, 100, 100};
    constexpr int kUsualTotal = 280;
    // The viewport's width excludes the frame and any vertical scroll bar.
    const int room = m_list->viewport()->width();
    int content[3] = {};
    const QFontMetrics rowMetrics(m_list->RowFont());
    // A column's content width is its widest cell text plus 10, measured in the row font.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < m_list->GetItemCount(); ++r)
            content[c] = std::max(content[c], rowMetrics.horizontalAdvance(m_list->GetItemText(r, c)) + 10);
    int needed[3] = {};
    int total = 0;
    // Heading fonts are tried from 18 down to 11, and the first that fits ends the loop. If none
    // fits, the header stays at 11 and each column gets exactly its needed width.
    for (int fontHeight = 18; fontHeight >= 11; --fontHeight) {
        m_list->SetHeaderFontHW(fontHeight, 0);
        const QFontMetrics metrics(m_list->Header()->HeadingFont());
        total = 0;
        for (int c = 0; c < 3; ++c) {
            needed[c] = std::max(content[c], metrics.horizontalAdvance(m_list->horizontalHeaderItem(c)->text()) + 10);
            total += needed[c];
        }
        if (total <= room)
            break;
    }
    // Example: a room of 286 and needs of 70, 90 and 95 leave 31. Column 0 gets 31 * 80 / 280 = 8,
    // column 1 gets 23 * 100 / 280 = 8 of the rest, and column 2 the last 15, giving 78, 98 and
    // 110 = 286.
    int extra = std::max(0, room - total);
    for (int c = 0; c < 3; ++c) {
        const int share = c == 2 ? extra : extra * kUsual[c] / kUsualTotal;
        m_list->setColumnWidth(c, needed[c] + share);
        extra -= c == 2 ? 0 : share;
    }
}

void MSubTitleDlg::ApplyModelLanguage() { m_model->SetTexts(CaptionTexts::FromLanguage()); }

void MSubTitleDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    ApplyModelLanguage();
    // The channel list is filled anew: its first item is chosen.
    m_model->ResetChannelSelection();
    // Before the first show there are no controls; setVisible relabels them when it builds them.
    if (m_list)
        RelabelControls();
}

void MSubTitleDlg::RelabelControls()
{
    const CaptionTexts &t = m_model->Texts();
    // Headings are set before the columns are fitted, because the fitting measures them.
    m_list->SetColumnHeading(0, t.columnOnOff);
    m_list->SetColumnHeading(1, t.columnPort);
    m_list->SetColumnHeading(2, t.columnPosition);
    FitListColumns();
    // Refilling the lists emits selection signals; m_refreshing keeps them from reaching the
    // model.
    m_refreshing = true;
    FillDropLists();
    m_refreshing = false;
    // Placed after the filling, since the channel list's width depends on its items.
    PlaceDropLists();
    RefreshFromModel();
}

void MSubTitleDlg::Open()
{
    m_model->Open();
    show();
    raise();
    activateWindow();
}

void MSubTitleDlg::RefreshFromModel()
{
    if (!m_list)
        return; // drawn from the model when built
    // Set while the controls are rewritten, so the handlers that check it ignore the signals these
    // writes cause.
    m_refreshing = true;
    const CaptionPanelModel &m = *m_model;
    controlAs<oRealEdit>(kEditWidth)->SetValue(float(m.Width()));
    controlAs<oRealEdit>(kEditHeight)->SetValue(float(m.Height()));
    controlAs<CGdipButton>(kSwitch)->SetChecked(m.SwitchOn());
    // Save is both drawn as disabled and made unclickable.
    controlAs<CGdipButton>(kSave)->EnableButton(m.SaveEnabled());
    controlAs<CGdipButton>(kSave)->setEnabled(m.SaveEnabled());
    // Chooses the item whose data equals the model's value, or the first item when none matches.
    auto select = [this](int id, int data) {
        CDropList *list = Drop(id)->List();
        for (int i = 0; i < list->GetCount(); ++i)
            if (int(list->GetItemData(i)) == data) {
                Drop(id)->SetCurSel(i);
                return;
            }
        Drop(id)->SetCurSel(0);
    };
    select(kDropSpeed, m.Speed());
    select(kDropDirection, m.Direction());
    select(kDropBackAlpha, m.BackgroundAlpha());
    select(kDropForeAlpha, m.ForegroundAlpha());
    select(kDropChannel, m.ChannelSelection());

    // Replaced only when the text differs, so the echo of the user's own typing does not reset the
    // editor. In picture mode the editor keeps its text.
    if (!m.PictureMode() && m_text->toPlainText() != m.Text())
        m_text->setPlainText(m.Text());
    // Capped at what the input box holds: bottom 386 minus top 254 minus 4 is 128. A 40-pixel
    // caption gets 40, and anything taller gets 128.
    m_text->resize(kTextWidth, std::min(m.Height(), kTextBox.bottom() - kTextTop - 4));
    const QColor fore = ColorFromRef(m.ForegroundColour());
    const QColor back = ColorFromRef(m.BackgroundColour());
    // The editor previews the chosen colours through a style sheet.
    m_text->setStyleSheet(QStringLiteral("QPlainTextEdit { color: %1; background: %2; }").arg(fore.name(), back.name()));

    const auto &rows = m.Rows();
    // Rows are rebuilt only when their count changes; otherwise the cells are rewritten in place.
    if (m_list->GetItemCount() != int(rows.size())) {
        m_list->DeleteAllItems();
        for (int r = 0; r < int(rows.size()); ++r)
            m_list->InsertItem(r, QString());
    }
    for (int r = 0; r < int(rows.size()); ++r) {
        const CaptionRow &row = rows[std::size_t(r)];
        m_list->SetItemText(r, 0, row.on ? QStringLiteral("On") : QStringLiteral("Off"));
        m_list->SetItemTextColor(r, 0, row.on ? kOnText : kOffText);
        // The row keeps its port as item data.
        m_list->SetItemData(r, row.port);
        m_list->SetItemText(r, 1, row.name);
        m_list->SetItemText(r, 2, QString::number(row.position));
    }
    // Fitted again, as the cell texts may now be of different widths.
    FitListColumns();
    m_list->EnableOnlyEditColumn(m.PositionsEditable());
    m_refreshing = false;
    update();
}

QRect MSubTitleDlg::PreviewBox() const { return kPreviewBox; }

QRect MSubTitleDlg::CaptionRect() const
{
    const QRect box = PreviewBox();
    // Example: the preview box at 10, 394 puts a 300 x 40 caption at 14, 414.
    return {box.left() + 4, box.top() + 20, m_model->Width(), m_model->Height()};
}

void MSubTitleDlg::DrawCaption(QPainter &painter)
{
    const CaptionPanelModel &m = *m_model;
    // The drawable area is 3 pixels inside the preview box on each side.
    const QRect box = PreviewBox().adjusted(3, 3, -3, -3);
    const QRect target = CaptionRect().intersected(box);
    if (target.isEmpty())
        return;
    // The caption drawn in memory, its left ScrollOffset pixels skipped.
    QImage caption(m.Width() + 20, m.Height(), QImage::Format_RGB32);
    {
        QPainter p(&caption);
        if (m.PictureMode()) {
            // The picture is reloaded only when the path changes. A file that fails to load leaves
            // the black fill showing.
            if (m_pictureLoaded != m.PicturePath()) {
                m_pictureLoaded = m.PicturePath();
                m_picture = QImage(m_pictureLoaded);
            }
            caption.fill(Qt::black);
            if (!m_picture.isNull())
                p.drawImage(0, 0, m_picture);
        } else {
            // Background alpha 3 is drawn solid in the background colour. Alpha 0 uses the
            // transparent pattern and 1 or 2 the translucent one, both over black.
            if (m.BackgroundAlpha() == 3) {
                caption.fill(ColorFromRef(m.BackgroundColour()));
            } else {
                const QImage ground =
                    LoadPngResource(m.BackgroundAlpha() == 0 ? kGroundTransparent : kGroundTranslucent);
                caption.fill(Qt::black);
                p.drawImage(0, 0, ground);
            }
            QFont font = m.CaptionFont();
            p.setFont(font);
            p.setPen(ColorFromRef(m.ForegroundColour()));
            // Drawn at the font's ascent, so the top of the line sits at the image's top edge.
            p.drawText(QPoint(0, QFontMetrics(font).ascent()), m.Text());
        }
    }
    painter.save();
    painter.setClipRect(box);
    // Copies only the target's size, starting ScrollOffset columns into the caption image.
    painter.drawImage(target.topLeft(), caption, QRect(m.ScrollOffset(), 0, target.width(), target.height()));
    painter.restore();
}

void MSubTitleDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without the skin picture, the skin background colour fills the dialog.
    if (!m_background.isNull())
        painter.drawImage(rect(), m_background);
    else
        painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    DrawCaption(painter);
}

void MSubTitleDlg::mousePressEvent(QMouseEvent *event)
{
    // A drag starts only with the left button inside the preview box; the start x is in dialog
    // coordinates.
    if (event->button() == Qt::LeftButton && PreviewBox().contains(event->position().toPoint())) {
        m_dragging = true;
        m_dragStart = event->position().toPoint().x();
        setCursor(Qt::OpenHandCursor);
    }
    QDialog::mousePressEvent(event);
}

void MSubTitleDlg::mouseMoveEvent(QMouseEvent *event)
{
    setCursor(PreviewBox().contains(event->position().toPoint()) ? Qt::OpenHandCursor : Qt::ArrowCursor);
    QDialog::mouseMoveEvent(event);
}

void MSubTitleDlg::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The drag counts only if it also ends inside the box with the left button, and the model gets
    // both x positions and the dialog's width. Any release ends the drag.
    if (m_dragging && event->button() == Qt::LeftButton && PreviewBox().contains(at))
        m_model->OnPreviewDrag(m_dragStart, at.x(), width());
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void MSubTitleDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape neither close the panel nor press a button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

bool MSubTitleDlg::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on a row's switch column turns the row on or off.
    if (m_list && watched == m_list->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex index = m_list->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        // Only a double click in column 0 is handled and consumed; other double clicks pass on
        // untouched.
        if (index.isValid() && index.column() == 0) {
            m_model->OnRowDoubleClick(index.row());
            return true;
        }
    }
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Swallowed so the editor never gets a line break from the keyboard, and Escape does not
        // reach the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void MSubTitleDlg::reject()
{
    // Closing goes through the model, which may put its question through m_ask. The dialog is
    // hidden only when the model returns true, and it is never deleted here.
    if (m_model->OnClose(m_ask))
        hide();
}

} // namespace slate
