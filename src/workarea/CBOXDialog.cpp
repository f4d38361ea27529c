/*
 * Shows the screen panel's values in a fixed-size tool window: screen parameters left of the
 * separator, and edge blending with its gamma editor and blending preview on the right. Every
 * control is bound to an id. Edits pass each change of text to ScreenPanel, and the window,
 * custom-size and blend edits also commit it on Enter or loss of focus. Each handler calls the
 * panel first and then Refresh, which writes all of the panel's state back into the controls under
 * m_refreshing, so that this writing does not reach the panel as typing. Pictures and fonts are
 * applied once, on the first show, paint or check hit-test, by the queued look steps.
 */
#include "workarea/CBOXDialog.h"

#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/CSxGroupBox.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/tables/GammaTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/ResolutionTable.h"
#include "platform/ProgramFolder.h"
#include "workarea/BlendZoneEdit.h"
#include "workarea/CBezierDlg.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace slate {

namespace {

using P = ScreenPanel;

constexpr int kWidth = 765;
constexpr int kHeight = 541;
// The left side's groups end at x 308 and the edge side starts at 320; the separator line is drawn
// between them.
constexpr int kSeparatorX = 312;
// Height of every label and edit row built with Row.
constexpr int kRowHeight = 22;
// Serves as both the normal and the checked picture of every plain push button (the two Resets,
// OK, Modify and Set Data).
constexpr int kButtonPicture = 162;
constexpr int kZonePicture = 32855;
constexpr int kZoneCheckedPicture = 32854;
constexpr int kDirectionPicture = 32861;
constexpr int kDirectionCheckedPicture = 32862;
constexpr int kTablePicture = 32857;
constexpr int kTableCheckedPicture = 32860;
// Indexed by zone number 0..3 (H1, H2, V1, V2), the numbering that CurrentZone and OnZoneButton
// use.
constexpr int kZoneButtons[] = {CBOXDialog::kButtonH1, CBOXDialog::kButtonH2, CBOXDialog::kButtonV1,
                                CBOXDialog::kButtonV2};
// The user-table check labels by position 0..4 ("TableOff", "Table1" .. "Table4").
constexpr int kTableCheckLabels[] = {CBOXDialog::kLabelTableOff, CBOXDialog::kLabelTable1, CBOXDialog::kLabelTable2,
                                     CBOXDialog::kLabelTable3, CBOXDialog::kLabelTable4};
// The four edits IsBlendEdit knows; a commit in any of them goes to CommitEdgeEdit.
constexpr int kBlendEdits[] = {P::kEditBlendHStart, P::kEditBlendHWidth, P::kEditBlendVStart, P::kEditBlendVWidth};
// ApplyLanguage shows these together for layout mode 2 and hides them together for mode 0.
constexpr int kSeamControls[] = {P::kEditTopSeam, P::kEditBottomSeam, P::kEditLeftSeam, P::kEditRightSeam,
                                 CBOXDialog::kLabelTopSeam, CBOXDialog::kLabelBottomSeam, CBOXDialog::kLabelLeftSeam,
                                 CBOXDialog::kLabelRightSeam, CBOXDialog::kButtonResetSeams, CBOXDialog::kGroupSeams};

QRect Row(int x, int y, int w) { return {x, y, w, kRowHeight}; }
// PreviewRect's right and bottom are exclusive, while QRect's corner form is inclusive, so one is
// taken off: {550, 45, 678, 117} gives a 128 by 72 rectangle.
QRect PreviewQRect(const PreviewRect &r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

bool IsWindowEdit(int id)
{
    return id == P::kEditWindowLeft || id == P::kEditWindowTop || id == P::kEditWindowWidth ||
           id == P::kEditWindowHeight;
}
bool IsBlendEdit(int id) { return std::find(std::begin(kBlendEdits), std::end(kBlendEdits), id) != std::end(kBlendEdits); }
// These edits commit on Enter or loss of focus; every other edit only passes its text on as it
// changes.
bool IsCommittingEdit(int id)
{
    return IsWindowEdit(id) || IsBlendEdit(id) || id == P::kEditCustomWidth || id == P::kEditCustomHeight;
}

// Falls back to a drawn 16 by 16 box, filled when on; CheckRectAfter sizes the hit area from
// whichever picture m_checkOn ends up holding.
QImage CheckPicture(const QString &file, bool on)
{
    QImage picture = LoadPngFile(platform::programFile(file));
    if (!picture.isNull())
        return picture;
    // Without the program folder's picture the check is still visible.
    QImage drawn(16, 16, QImage::Format_ARGB32);
    drawn.fill(ColorFromRef(skin::kFace));
    QPainter p(&drawn);
    p.setPen(ColorFromRef(skin::kText));
    p.drawRect(0, 0, 15, 15);
    if (on)
        p.fillRect(4, 4, 8, 8, ColorFromRef(skin::kAccent));
    return drawn;
}

} // namespace

// Refresh, called last, reaches the bound controls and m_gamma, so both sides and the gamma editor
// must exist before it.
CBOXDialog::CBOXDialog(ScreenPanel &panel, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_panel(panel)
{
    setFixedSize(kWidth, kHeight);
    ApplySkinPalette(this);
    BuildScreenSide();
    BuildEdgeSide();
    m_gamma = new CBezierDlg(m_panel.Gamma(), this);
    m_gamma->move(kGammaEditorAt);
    m_gamma->show();
    controlAs<CMyEdit>(kEditRefresh)->setText(QStringLiteral("60HZ"));
    Refresh();
}

CBOXDialog::~CBOXDialog() = default;

// Runs once, from showEvent, paintEvent or CheckRectAfter: loads the background and the two check
// pictures, then runs, in order, the font and picture steps queued while the controls were built.
void CBOXDialog::EnsureLook() const
{
    if (m_lookApplied)
        return;
    // Set before the steps run, so a call made from inside one of them returns at once.
    m_lookApplied = true;
    m_background = LoadPngResource(106);
    m_checkOn = CheckPicture(QStringLiteral("Image/checkin.png"), true);
    m_checkOff = CheckPicture(QStringLiteral("Image/checkout.png"), false);
    for (const auto &step : m_lookSteps)
        step();
    m_lookSteps.clear();
}

void CBOXDialog::showEvent(QShowEvent *event)
{
    EnsureLook();
    QDialog::showEvent(event);
}

// bindControl registers the label under its id for control and controlAs; the 16-point skin font
// waits for the look.
QLabel *CBOXDialog::AddLabel(int id, const QString &text, const QRect &rect, bool arial16)
{
    auto *label = new QLabel(text, this);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (arial16)
        m_lookSteps.push_back([label] { label->setFont(SkinFont(16)); });
    bindControl(id, label);
    return label;
}

CMyEdit *CBOXDialog::AddEdit(int id, const QRect &rect)
{
    auto *edit = new CMyEdit(this);
    edit->setGeometry(rect);
    edit->setAlignment(Qt::AlignCenter);
    bindControl(id, edit);
    // Each change reaches the panel as it is typed, but not while Refresh is writing the text
    // itself.
    connect(edit, &QLineEdit::textChanged, this, [this, id](const QString &text) {
        if (!m_refreshing)
            m_panel.SetText(id, text);
    });
    if (IsCommittingEdit(id)) {
        // editKillFocus hands back the edit's id, which OnEditCommit uses just as it uses the
        // captured one.
        connect(edit, &QLineEdit::returnPressed, this, [this, id] { OnEditCommit(id); });
        connect(edit, &CMyEdit::editKillFocus, this, [this](int editId) { OnEditCommit(editId); });
    }
    return edit;
}

CGdipButton *CBOXDialog::AddButton(int id, const QString &text, const QRect &rect, int picture, int checkedPicture)
{
    auto *button = new CGdipButton(this);
    button->Create(text, rect, this, id);
    // Pictures and the bold 15 caption font are queued for EnsureLook; the caption colour is set
    // at once.
    m_lookSteps.push_back([button, picture, checkedPicture] {
        button->LoadStdImage(picture);
        button->LoadAltImage(checkedPicture);
        button->SetCaptionFont(SkinFont(15, QFont::Bold));
    });
    button->SetCaptionColor(skin::kText);
    bindControl(id, button);
    return button;
}

void CBOXDialog::BuildScreenSide()
{
    struct Group {
        int id;
        const char *title;
        QRect rect;
    };
    const Group groups[] = {{kGroupScreen, "Screen Parameters", QRect(4, 8, 304, 486)},
                            {kGroupResolution, "Output Resolution", QRect(10, 88, 292, 80)},
                            {kGroupWindow, "Output Parameters", QRect(10, 174, 292, 100)},
                            {kGroupMosaic, "MOSIC Parameters(Layers Display Area)", QRect(10, 280, 292, 76)},
                            {kGroupSeams, "Seam(pixels)", QRect(10, 362, 292, 100)}};
    for (const Group &g : groups) {
        auto *box = new CSxGroupBox(this);
        box->setGeometry(g.rect);
        box->setText(QString::fromUtf8(g.title));
        box->SetFont(SkinPointFont(10));
        box->SetTextColor(skin::kText);
        box->SetBorderColor(skin::kFrame, skin::kFrame);
        // Group boxes let mouse events through, so the controls placed over their frames get the
        // clicks.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        bindControl(g.id, box);
    }

    AddEdit(P::kEditId, Row(14, 30, 40))->setReadOnly(true);
    AddEdit(P::kEditName, Row(60, 30, 238));
    AddLabel(kLabelPort, QStringLiteral("Output Port"), Row(14, 58, 130), true);
    m_portList = new CDropButton(this);
    m_portList->Create(QStringLiteral("N/A"), Row(150, 58, 148), this, kListPort);

    m_resolutionList = new CDropButton(this);
    m_resolutionList->Create(QString(), Row(20, 108, 276), this, kListResolution);
    // Rows are added in table order up to the terminator row. A list position is therefore the
    // table row that Refresh asks ResolutionOffered about, while the item data holds the table's
    // index, which OnDropListSelect passes on.
    for (const ResolutionEntry &row : ResolutionTable()) {
        if (row.index == kResolutionTerminator)
            break;
        const int item = m_resolutionList->List()->AddItem(row.name);
        m_resolutionList->List()->SetItemData(item, std::uint32_t(row.index));
    }
    AddLabel(kLabelCustomWidth, QStringLiteral("Width"), Row(20, 136, 54), true);
    AddEdit(P::kEditCustomWidth, Row(76, 136, 54));
    AddLabel(kLabelCustomHeight, QStringLiteral("Height"), Row(136, 136, 54), true);
    AddEdit(P::kEditCustomHeight, Row(192, 136, 54));
    AddEdit(kEditRefresh, Row(250, 136, 46))->setReadOnly(true);

    struct Pair {
        int label;
        const char *text;
        int edit;
        QPoint at;
    };
    // Each edit sits 70 pixels right of its 68-pixel label on the same row; for example, the HPos:
    // label at (20, 194) has its edit at (90, 194).
    const Pair pairs[] = {
        {kLabelWindowLeft, "HPos:", P::kEditWindowLeft, {20, 194}},
        {kLabelWindowTop, "VPos:", P::kEditWindowTop, {156, 194}},
        {kLabelWindowWidth, "Width:", P::kEditWindowWidth, {20, 220}},
        {kLabelWindowHeight, "Height:", P::kEditWindowHeight, {156, 220}},
        {kLabelMosaicLeft, "H Pos.:", P::kEditMosaicLeft, {20, 300}},
        {kLabelMosaicTop, "V Pos.:", P::kEditMosaicTop, {156, 300}},
        {kLabelMosaicWidth, "Width:", P::kEditMosaicWidth, {20, 326}},
        {kLabelMosaicHeight, "Height:", P::kEditMosaicHeight, {156, 326}},
        {kLabelTopSeam, "Top:", P::kEditTopSeam, {20, 382}},
        {kLabelBottomSeam, "Bottom:", P::kEditBottomSeam, {156, 382}},
        {kLabelLeftSeam, "Left:", P::kEditLeftSeam, {20, 408}},
        {kLabelRightSeam, "Right:", P::kEditRightSeam, {156, 408}},
    };
    for (const Pair &pair : pairs) {
        AddLabel(pair.label, QString::fromLatin1(pair.text), Row(pair.at.x(), pair.at.y(), 68), true);
        AddEdit(pair.edit, Row(pair.at.x() + 70, pair.at.y(), 62));
    }
    AddButton(kButtonResetWindow, QStringLiteral("Reset"), QRect(216, 246, 80, 24), kButtonPicture, kButtonPicture);
    AddButton(kButtonResetSeams, QStringLiteral("Reset"), QRect(216, 434, 80, 24), kButtonPicture, kButtonPicture);
    // OK and Modify share one place; ShowNewScreen shows OK and ShowScreenProperty shows Modify,
    // each hiding the other.
    AddButton(kButtonOk, QStringLiteral("OK"), QRect(220, 500, 80, 32), kButtonPicture, kButtonPicture);
    AddButton(kButtonModify, QStringLiteral("Modify"), QRect(220, 500, 80, 32), kButtonPicture, kButtonPicture);

    // Both lists answer through OnDropListSelect, which tells them apart by control id.
    for (CDropButton *list : {m_portList, m_resolutionList}) {
        list->List()->SetBkColor(skin::kBackground);
        list->List()->SetHighlightBrush();
        connect(list, &CDropButton::dropListSelect, this, &CBOXDialog::OnDropListSelect);
    }
    connect(controlAs<CGdipButton>(kButtonOk), &QAbstractButton::clicked, this, &CBOXDialog::OnAddScreen);
    connect(controlAs<CGdipButton>(kButtonModify), &QAbstractButton::clicked, this, &CBOXDialog::OnModify);
    // Reset changes values in the panel that the controls do not yet show, so Refresh follows it.
    connect(controlAs<CGdipButton>(kButtonResetWindow), &QAbstractButton::clicked, this, [this] {
        m_panel.OnResetWindow();
        Refresh();
    });
    connect(controlAs<CGdipButton>(kButtonResetSeams), &QAbstractButton::clicked, this, [this] {
        m_panel.OnResetSeams();
        Refresh();
    });
}

void CBOXDialog::BuildEdgeSide()
{
    AddLabel(kLabelGamma, QStringLiteral("Gamma:"), QRect(320, 5, 70, 20), false);
    m_gammaList = new CDropButton(this);
    m_gammaList->Create(QString(), QRect(392, 5, 50, 20), this, kListGamma);
    // Item data holds the gamma code; RefreshEdgeSide selects the item whose code matches the
    // shown zone's.
    for (const GammaChoice &choice : GammaChoices()) {
        const int item = m_gammaList->List()->AddItem(choice.text);
        m_gammaList->List()->SetItemData(item, std::uint32_t(choice.code));
    }
    m_gammaList->List()->SetBkColor(skin::kBackground);
    m_gammaList->List()->SetHighlightBrush();
    connect(m_gammaList, &CDropButton::dropListSelect, this, &CBOXDialog::OnDropListSelect);

    const char *zoneNames[] = {"H1", "H2", "V1", "V2"};
    for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
        // A 2 by 2 grid: z 0 at (320, 35), 1 at (416, 35), 2 at (320, 69) and 3 at (416, 69).
        const QRect rect(320 + (z % 2) * 96, 35 + (z / 2) * 34, 90, 30);
        CGdipButton *button = AddButton(kZoneButtons[z], QString::fromLatin1(zoneNames[z]), rect, kZonePicture,
                                        kZoneCheckedPicture);
        button->EnableRadio(true);
        connect(button, &QAbstractButton::clicked, this, [this, z] {
            m_panel.OnZoneButton(z);
            Refresh();
        });
    }
    AddLabel(kLabelEnable, QStringLiteral("Edge Blending Enable:"), QRect(320, 104, 190, 20), false);
    const struct {
        int id;
        const char *text;
        int direction;
        int x;
    } directions[] = {{kButtonForward, "Left To Right", 0, 320}, {kButtonBackward, "Right To Left", 1, 414}};
    for (const auto &d : directions) {
        CGdipButton *button = AddButton(d.id, QString::fromLatin1(d.text), QRect(d.x, 128, 90, 22),
                                        kDirectionPicture, kDirectionCheckedPicture);
        // Queued after AddButton's bold 15 step, so these two captions end in the 13-point font.
        m_lookSteps.push_back([button] { button->SetCaptionFont(SkinFont(13)); });
        button->EnableRadio(true);
        const int direction = d.direction;
        connect(button, &QAbstractButton::clicked, this, [this, direction] {
            m_panel.OnDirectionButton(direction);
            Refresh();
        });
    }

    for (int t = 0; t < kUserGammaTableCount; ++t) {
        // The buttons stack downward 55 pixels apart and pass table numbers counted from 1;
        // RefreshEdgeSide compares t + 1 with CurrentUserTableButton.
        CGdipButton *button = AddButton(kButtonTable1 + t, QString::number(t + 1), QRect(350, 158 + 55 * t, 30, 55),
                                        kTablePicture, kTableCheckedPicture);
        button->EnableRadio(true);
        connect(button, &QAbstractButton::clicked, this, [this, t] {
            m_panel.OnUserTableButton(t + 1);
            Refresh();
        });
    }

    const struct {
        int label;
        const char *text;
        int edit;
        QPoint at;
    } edits[] = {{kLabelHStart, "HS", P::kEditBlendHStart, {320, 390}},
                 {kLabelHWidth, "HActive", P::kEditBlendHWidth, {470, 390}},
                 {kLabelVStart, "VS", P::kEditBlendVStart, {320, 416}},
                 {kLabelVWidth, "VActive", P::kEditBlendVWidth, {470, 416}}};
    for (const auto &e : edits) {
        AddLabel(e.label, QString::fromLatin1(e.text), Row(e.at.x(), e.at.y(), 76), false);
        AddEdit(e.edit, Row(e.at.x() + 78, e.at.y(), 62));
    }
    AddLabel(kLabelUserTables, QStringLiteral("UserTables Sel."), QRect(320, 446, 240, 20), false);
    const char *tableNames[] = {"TableOff", "Table1", "Table2", "Table3", "Table4"};
    // Only labels: their check pictures are painted after each label's text in paintEvent and
    // hit-tested in mousePressEvent.
    for (int t = 0; t < 5; ++t)
        AddLabel(kTableCheckLabels[t], QString::fromLatin1(tableNames[t]), QRect(320 + 88 * t, 472, 62, 20), false);

    CGdipButton *tables = AddButton(kButtonTables, QStringLiteral("Tables"), QRect(320, 500, 90, 30), kZonePicture,
                                    kZonePicture);
    tables->SetCaptionColor(skin::kAccent);
    CGdipButton *setData = AddButton(kButtonSetData, QStringLiteral("Set Data"), QRect(668, 500, 80, 32),
                                     kButtonPicture, kButtonPicture);
    connect(setData, &QAbstractButton::clicked, this, [this] { m_panel.SendEdgeBlending(); });
}

void CBOXDialog::ShowNewScreen()
{
    // The panel starts a new screen before Refresh shows it; OK, not Modify, finishes this mode.
    m_panel.InitNewScreen();
    control(kButtonOk)->show();
    control(kButtonModify)->hide();
    Refresh();
    show();
}

void CBOXDialog::ShowScreenProperty(PortId port)
{
    const _OUTPUT_INFO *entry = m_panel.Outputs().FindOutputByPortId(port);
    // A port without an output or a screen shows nothing and leaves the panel's mode as it was.
    if (!entry || !entry->screen)
        return;
    m_panel.SetPanelMode(P::kModeScreenProperty);
    control(kButtonModify)->show();
    control(kButtonOk)->hide();
    // The panel is handed a copy local to this call, not the output's own screen.
    const _SCREEN_INFO shown = *entry->screen;
    m_panel.ShowScreen(&shown);
    Refresh();
    show();
}

// --- language

void CBOXDialog::LoadMessageTexts()
{
    ApplyLangToDialog(this, *this, kDialogId);
    // The seams' "Reset" shares its id with another window's button; it says what the window's "Reset" says.
    SetControlText(control(kButtonResetSeams), LoadLangString(u"IDS_32924"));
}

void CBOXDialog::ApplyLanguage(int layoutMode)
{
    // The direction captions follow the axis of the zone now chosen: the top and bottom texts for
    // V1 and V2, the others for H1 and H2.
    const bool vertical = !IsHorizontalZone(m_panel.CurrentZone());
    SetControlText(control(kButtonForward), LoadLangString(vertical ? u"IDS_BLEND_TOP_TO_BOTTOM" : u"IDS_32875"));
    SetControlText(control(kButtonBackward), LoadLangString(vertical ? u"IDS_BLEND_BOTTOM_TO_TOP" : u"IDS_32878"));
    // Mode 2 shows the seam controls and mode 0 hides them; any other mode leaves them as they
    // are.
    if (layoutMode == 0 || layoutMode == 2)
        for (int id : kSeamControls)
            if (QWidget *w = control(id))
                w->setVisible(layoutMode == 2);
    update();
}

// --- showing the logic

void CBOXDialog::RefreshPortList()
{
    CDropList *list = m_portList->List();
    const auto &items = m_panel.PortItems();
    // The list is rebuilt on every Refresh; ports in use stay listed, but grey and not choosable.
    list->ResetContent();
    for (const P::PortItem &item : items) {
        const int index = list->AddItem(item.text);
        list->SetItemData(index, item.data);
        list->SetItemFlags(index, item.used ? CDropList::kItemNotChoosable : CDropList::kItemFlagsDefault);
        list->SetItemTextColor(index, item.used ? skin::kGreyText : skin::kText);
    }
    m_portList->SetCurSel(m_panel.SelectedPortItem());
}

void CBOXDialog::Refresh()
{
    m_refreshing = true;
    // Only edits whose text differs are written, so the edit being typed in keeps its caret.
    for (int id : ScreenPanel::kEditIds)
        if (auto *edit = controlAs<CMyEdit>(id); edit && edit->text() != m_panel.Text(id))
            edit->setText(m_panel.Text(id));
    RefreshPortList();
    CDropList *resolutions = m_resolutionList->List();
    // Flags and colours go by list position, which equals the table row as the list was built.
    for (int row = 0; row < resolutions->GetCount(); ++row) {
        const bool offered = m_panel.ResolutionOffered(row);
        resolutions->SetItemFlags(row, offered ? CDropList::kItemFlagsDefault : CDropList::kItemNotChoosable);
        resolutions->SetItemTextColor(row, offered ? skin::kText : skin::kGreyText);
    }
    m_resolutionList->SetCurSel(m_panel.SelectedResolution());
    const bool custom = m_panel.CustomSizeShown();
    // The custom width, height, refresh and their labels appear only while the panel offers a
    // custom size.
    for (int id : {int(P::kEditCustomWidth), int(P::kEditCustomHeight), int(kEditRefresh), int(kLabelCustomWidth),
                   int(kLabelCustomHeight)})
        control(id)->setVisible(custom);
    RefreshEdgeSide();
    m_refreshing = false;
    m_gamma->update();
    update();
}

void CBOXDialog::RefreshEdgeSide()
{
    // With no zone shown, the enable reads as off and the direction as 0, so every blending
    // control below is disabled.
    const int zone = m_panel.CurrentZone();
    for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
        auto *button = controlAs<CGdipButton>(kZoneButtons[z]);
        button->SetChecked(z == zone);
        button->SetCaptionColor(z == zone ? skin::kAccent : skin::kText);
    }
    const EdgeBlendSetting *shown = m_panel.ShownZone();
    const bool on = shown && shown->enable;
    const int direction = shown ? shown->direction : 0;
    for (int d = 0; d < 2; ++d) {
        auto *button = controlAs<CGdipButton>(d == 0 ? kButtonForward : kButtonBackward);
        button->SetChecked(d == direction);
        button->SetCaptionColor(d == direction ? skin::kFace : skin::kText);
    }
    const bool vertical = !IsHorizontalZone(zone);
    SetControlText(control(kButtonForward), LoadLangString(vertical ? u"IDS_BLEND_TOP_TO_BOTTOM" : u"IDS_32875"));
    SetControlText(control(kButtonBackward), LoadLangString(vertical ? u"IDS_BLEND_BOTTOM_TO_TOP" : u"IDS_32878"));
    // The gamma choice moves only when a zone is shown; if no item's code matches, the first item
    // is selected.
    if (shown) {
        CDropList *gammas = m_gammaList->List();
        int item = 0;
        for (int i = 0; i < gammas->GetCount(); ++i)
            if (gammas->GetItemData(i) == shown->gammaCode)
                item = i;
        m_gammaList->SetCurSel(item);
    }
    const int table = m_panel.CurrentUserTableButton();
    for (int t = 0; t < kUserGammaTableCount; ++t) {
        auto *button = controlAs<CGdipButton>(kButtonTable1 + t);
        button->SetChecked(t + 1 == table);
        button->SetCaptionColor(t + 1 == table ? skin::kAccent : skin::kText);
    }

    // The edits of the current zone's axis follow the zone's enable; the other axis stays off.
    control(P::kEditBlendHStart)->setEnabled(on && !vertical);
    control(P::kEditBlendHWidth)->setEnabled(on && !vertical);
    control(P::kEditBlendVStart)->setEnabled(on && vertical);
    control(P::kEditBlendVWidth)->setEnabled(on && vertical);
    // Set Data, both directions, Tables and the table buttons all follow the zone's enable, both
    // through setEnabled and through the button's own EnableButton.
    for (int id : {int(kButtonSetData), int(kButtonForward), int(kButtonBackward), int(kButtonTables),
                   int(kButtonTable1), kButtonTable1 + 1, kButtonTable1 + 2, int(kButtonTable4)}) {
        auto *button = controlAs<CGdipButton>(id);
        button->setEnabled(on);
        button->EnableButton(on);
    }
    m_gammaList->setEnabled(on);
    m_gamma->setEnabled(on);
}

QRect CBOXDialog::CheckRectAfter(int labelId) const
{
    EnsureLook();
    const QWidget *label = control(labelId);
    const QRect r = label->geometry();
    // The label ends where its text ends.
    const int textWidth = label->fontMetrics().horizontalAdvance(static_cast<const QLabel *>(label)->text());
    // The check sits 5 pixels after the label's text, capped at the label's width, and 2 above the
    // row's centre for 16 pixels: a label at (320, 104), 190 by 20, with 150 pixels of text gives
    // a check at (475, 104).
    return QRect(QPoint(r.left() + std::min(textWidth, r.width()) + 5, r.top() - 2 + (r.height() - 16) / 2),
                 m_checkOn.size());
}

QRect CBOXDialog::EnableCheckRect() const { return CheckRectAfter(kLabelEnable); }

// position runs 0..4, from TableOff to Table4.
QRect CBOXDialog::UserTableCheckRect(int position) const { return CheckRectAfter(kTableCheckLabels[position]); }

// --- handlers

void CBOXDialog::Tell(const QString &text, const QString &caption)
{
    // Without m_ask set, no message is shown.
    if (m_ask)
        m_ask(this, text, caption, QMessageBox::Ok);
}

void CBOXDialog::OnAddScreen() { ShowOutcome(m_panel.OnAddScreen()); }

void CBOXDialog::OnModify() { ShowOutcome(m_panel.OnModify()); }

// What "OK" and "Modify" end in: a message, or the panel closes.
void CBOXDialog::ShowOutcome(ScreenPanel::Outcome outcome)
{
    // Every outcome ends in Refresh; NoScreen hides the window just as Done does.
    switch (outcome) {
    case P::Outcome::NoPortChosen:
        Tell(LoadLangString(u"IDS_SCREEN_NO_SOURCE"), LoadLangString(u"IDS_SCREEN_TIPS"));
        break;
    case P::Outcome::PortInUse:
        Tell(LoadLangString(u"IDS_SCREEN_PORT_USED"), LoadLangString(u"IDS_SCREEN_TIPS"));
        break;
    case P::Outcome::InvalidResolution:
        Tell(LoadLangString(u"IDS_SCREEN_BAD_RESOLUTION"), QCoreApplication::applicationName());
        break;
    case P::Outcome::Done:
    case P::Outcome::NoScreen: hide(); break;
    }
    Refresh();
}

void CBOXDialog::OnEditCommit(int controlId)
{
    // A commit raised while Refresh writes the controls is ignored, since its text is the panel's
    // own.
    if (m_refreshing)
        return;
    // The edit's last text goes to the panel before the commit, so the commit works on what is
    // shown; an id of no committing kind returns without Refresh.
    if (auto *edit = controlAs<CMyEdit>(controlId))
        m_panel.SetText(controlId, edit->text());
    if (IsWindowEdit(controlId))
        m_panel.CommitWindowEdit(controlId);
    else if (controlId == P::kEditCustomWidth || controlId == P::kEditCustomHeight)
        m_panel.CommitCustomSize(controlId);
    else if (IsBlendEdit(controlId))
        m_panel.CommitEdgeEdit(controlId);
    else
        return;
    Refresh();
}

void CBOXDialog::OnDropListSelect(int controlId, int index)
{
    // A negative index, meaning no item chosen, changes nothing.
    if (index < 0)
        return;
    switch (controlId) {
    case kListPort: m_panel.OnPortSelected(index); break;
    // The port passes its list position, while the resolution and gamma pass their item data: the
    // table index and the gamma code.
    case kListResolution: m_panel.OnResolutionSelected(int(m_resolutionList->List()->GetItemData(index))); break;
    case kListGamma: m_panel.OnGammaSelected(int(m_gammaList->List()->GetItemData(index))); break;
    default: return;
    }
    Refresh();
}

void CBOXDialog::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QDialog::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    // The checks are painted pictures, not widgets, so their clicks are found here: the enable
    // check first, then the five table checks.
    if (EnableCheckRect().contains(at)) {
        m_panel.OnEnableCheck();
        Refresh();
        return;
    }
    for (int position = 0; position < 5; ++position)
        if (UserTableCheckRect(position).contains(at)) {
            m_panel.OnUserTableCheck(position);
            Refresh();
            return;
        }
    QDialog::mousePressEvent(event);
}

void CBOXDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape never close the panel; Enter in an edit commits it first.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// --- painting

void CBOXDialog::paintEvent(QPaintEvent *)
{
    EnsureLook();
    // Everything is drawn into an image first and copied to the window in one step.
    QImage buffer(size(), QImage::Format_RGB32);
    QPainter p(&buffer);
    if (m_background.isNull())
        p.fillRect(buffer.rect(), ColorFromRef(skin::kBackground));
    else
        p.drawImage(buffer.rect(), m_background);
    p.setPen(ColorFromRef(skin::kFrame));
    // The separator runs from y 8 to y 533.
    p.drawLine(kSeparatorX, 8, kSeparatorX, kHeight - 8);

    const EdgeBlendSetting *shown = m_panel.ShownZone();
    p.drawImage(EnableCheckRect().topLeft(), shown && shown->enable ? m_checkOn : m_checkOff);
    // Position 0, TableOff, shows as checked when the zone's userTable is 0.
    for (int position = 0; position < 5; ++position)
        p.drawImage(UserTableCheckRect(position).topLeft(),
                    shown && shown->userTable == position ? m_checkOn : m_checkOff);
    DrawBlendPreview(p);
    p.end();
    QPainter(this).drawImage(0, 0, buffer);
}

void CBOXDialog::DrawBlendPreview(QPainter &p)
{
    const auto preview = m_panel.Preview();
    // When the panel gives no preview, nothing is drawn.
    if (!preview)
        return;
    p.save();
    // Clipped to the preview area, so a raster larger than the area is cut at its edges.
    p.setClipRect(kPreviewArea);
    // The raster is filled red first, the mosaic is outlined in the face colour over it, and the
    // band is outlined in green last, on top.
    p.fillRect(PreviewQRect(preview->raster), ColorFromRef(0xFF0000));
    p.setPen(ColorFromRef(skin::kFace));
    p.setBrush(Qt::NoBrush);
    p.drawRect(PreviewQRect(preview->mosaic));
    p.setPen(ColorFromRef(0x00FF00));
    p.drawRect(PreviewQRect(preview->band));
    p.restore();
}

} // namespace slate
