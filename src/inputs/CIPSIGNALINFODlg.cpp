/*
 * The input signal panel lays a fixed page of labels, edits, sliders and picture buttons inside a
 * vertical scroll area. The page holds crop, brightness and colour, EDID timing, external matrix,
 * VGA adjustment, DP pan and the 4K connector buttons. User actions read the edits into plain
 * value structs and pass them to m_editor or m_adjust, and the values those return (or that device
 * reports bring in through the On...Report methods) are written back into the edits. ShowInput
 * takes a SignalPanelView built from the editor and sets the value, enabled state and visibility
 * of the controls from it. PaintPage draws the background, the separators, the name strip and the
 * matrix type checkboxes, because the page's paint and press events are filtered here. Controls
 * are looked up by numeric id, so Build must run before anything that looks one up.
 */
#include "inputs/CIPSIGNALINFODlg.h"

#include "controls/CBitmapSlider.h"
#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/CSxGroupBox.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/protocol/CommandIds.h"
#include "inputs/InputSignalCommands.h"
#include "platform/ProgramFolder.h"
#include "shell/CPasswordDlg.h"
#include "shell/MessageBoxes.h"
#include "shell/PasswordActions.h"

#include <algorithm>
#include <span>

#include <QEvent>
#include <QTextCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

namespace slate {

namespace {

// Caption colour for a button drawn on light pictures; Build gives it to the Advance toggle.
constexpr COLORREF kLightFaceCaption = 0x101010;

using D = CIPSIGNALINFODlg;

// The page's minimum size: when the window is shorter than kHeight the scroll area shows its
// vertical bar instead of squeezing the page.
constexpr int kWidth = 664;
constexpr int kHeight = 650;
constexpr int kWindowMinimumHeight = 300; // the picture and crop rows in sight
// PaintPage draws a 2 px line at this x between the left and right columns, and one at kSeparatorY
// between the upper and lower groups.
constexpr int kSeparatorX = 327;
constexpr int kSeparatorY = 443;
// Resource ids of the button, switch, step and background pictures, passed to the buttons' image
// loaders.
constexpr int kButtonPicture = 162;
constexpr int kWideButtonPicture = 154;
constexpr int kSwitchPicture = 163;
constexpr int kSwitchOnPicture = 164;
constexpr int kStepPicture = 165;
constexpr int kBackgroundPicture = 106;
// Height of every label, edit and slider edit row.
constexpr int kRowHeight = 22;
// The top-left area holding the input name strip; update(kStrip) asks for it to be repainted after
// the strip's text changes.
constexpr QRect kStrip{0, 0, 250, 30};

// Baud rate texts in list order; Build stores each item's position as its data, so ChangeBaudRate
// and SetMatrixLink receive the index, not the rate.
const char *const kBaudRates[] = {"9600", "38400", "115200", "256000", "512000", "921600"};
// Sharpness names; each list item's data is its position 0 to 4, which is the value ReadLevelEdits
// sends.
const char *const kSharpnessNames[] = {"Low", "standard", "High1", "High2", "High3"};

// Crop edit ids in CropField order: IndexOf turns an id into its field and ShowCropEdits fills the
// edits by position, so the order must match CropEdits.
constexpr int kCropEdits[] = {D::kEditCropLeft, D::kEditCropTop, D::kEditCropWidth, D::kEditCropHeight};
// Level edit ids in LevelField order; the position found by IndexOf is the field given to
// BoundLevelValue.
constexpr int kLevelEditIds[] = {D::kEditBrightness, D::kEditContrast, D::kEditSaturation,
                                 D::kEditRed,        D::kEditGreen,    D::kEditBlue};
// Every control of the VGA group, shown or hidden together by SetVgaGroupState; the bare numbers
// are the step buttons listed in kVgaSteps.
constexpr int kVgaControls[] = {D::kGroupVga,        D::kLabelVgaHPos,  D::kLabelVgaVPos,    D::kLabelVgaPhase,
                                D::kLabelVgaClock,   D::kEditVgaHPos,   D::kEditVgaVPos,     D::kEditVgaPhase,
                                D::kEditVgaClock,    1177,              1184,                1178,
                                1188,                1180,              1191,                1182,
                                1194,                D::kButtonVgaAuto, D::kButtonAdcCalibrate};
// EDID controls shown with the EDID group; the advanced ones are in kAdvancedTiming and appear
// only while Advance is checked.
constexpr int kTimingControls[] = {D::kLabelHReso,          D::kLabelVReso,          D::kLabelFrequency,
                                   D::kEditHReso,           D::kEditVReso,           D::kEditFrequency,
                                   D::kButtonAdvance,       D::kButtonTimingDownload, D::kButtonTimingUpload,
                                   D::kButtonTimingReset};
// Rows shown only when the EDID group is enabled and the Advance toggle is checked.
constexpr int kAdvancedTiming[] = {D::kLabelHTotal, D::kLabelVTotal, D::kLabelHSync, D::kLabelVSync,
                                   D::kEditHTotal,  D::kEditVTotal,  D::kEditHSync,  D::kEditVSync,
                                   D::kLabelGamma,  D::kSliderGamma, D::kEditGamma};
// The DP pan group, including the arrow buttons of kPanSteps; it lies over the VGA group's
// rectangle, so only one of the two is shown.
constexpr int kDpPanControls[] = {D::kGroupDpPan, D::kLabelHPan, D::kLabelVPan, 33006, 33007, 33008, 33009,
                                  D::kEditHPan,   D::kEditVPan,  D::kButtonHPanReset, D::kButtonVPanReset};
// VGA edits in VgaField order; ReadVgaEdits, ShowVgaValues and CommitVgaEdit all depend on this
// order.
constexpr int kVgaEdits[] = {D::kEditVgaHPos, D::kEditVgaVPos, D::kEditVgaPhase, D::kEditVgaClock};
// Each VGA step button with its field and direction; for example 1184 steps HPos by -1, matching
// the minus button of the HPos row in Build.
constexpr struct {
    int button;
    VgaField field;
    int step;
} kVgaSteps[] = {{1177, VgaField::HPos, 1},  {1184, VgaField::HPos, -1}, {1178, VgaField::VPos, 1},
                 {1188, VgaField::VPos, -1}, {1180, VgaField::Phase, 1}, {1191, VgaField::Phase, -1},
                 {1182, VgaField::Clock, 1}, {1194, VgaField::Clock, -1}};
// Timing edits that run CommitTimingEdit with their field when focus leaves them; gamma is not
// among them.
constexpr struct {
    int edit;
    TimingField field;
} kTimingEdits[] = {{D::kEditHReso, TimingField::Width},      {D::kEditVReso, TimingField::Height},
                    {D::kEditFrequency, TimingField::Refresh}, {D::kEditHSync, TimingField::HSync},
                    {D::kEditVSync, TimingField::VSync},       {D::kEditHTotal, TimingField::HTotal},
                    {D::kEditVTotal, TimingField::VTotal}};
// Pan arrow buttons: the first of each axis steps by -1, the second by +1.
constexpr struct {
    int button;
    PanAxis axis;
    int step;
} kPanSteps[] = {{33006, PanAxis::Horizontal, -1},
                 {33007, PanAxis::Horizontal, 1},
                 {33008, PanAxis::Vertical, -1},
                 {33009, PanAxis::Vertical, 1}};

// Any axis other than Horizontal gives the vertical edit.
int PanEditOf(PanAxis axis) { return axis == PanAxis::Horizontal ? D::kEditHPan : D::kEditVPan; }

// The calibration word's hashes: the settings file's own, else the shipped ones.
QStringList CalibrationHashes()
{
    const SettingsFile settings = Settings();
    const SettingsFile defaults = DefaultSettings();
    QStringList hashes;
    // Each key falls back to the default settings' value, and an empty result is dropped, so the
    // list holds zero, one or two hashes with "word" first.
    for (const char16_t *key : {u"word", u"wordLowerCase"}) {
        const QString hash = settings.Read(u"calibration", key, defaults.Read(u"calibration", key));
        if (!hash.isEmpty())
            hashes << hash;
    }
    return hashes;
}

// Colour controls enabled or disabled together from the view's colourEnabled.
constexpr int kColourControls[] = {D::kSliderRed,  D::kSliderGreen,  D::kSliderBlue,
                                   D::kEditRed,    D::kEditGreen,    D::kEditBlue,
                                   D::kButtonColourRange};

// Position of id in ids, or -1; for example IndexOf(kCropEdits, kEditCropWidth) is 2.
int IndexOf(std::span<const int> ids, int id)
{
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it == ids.end() ? -1 : int(it - ids.begin());
}

} // namespace

// The editor gets a copy of the caller's hooks whose scheduleReread starts the reread timer.
// m_adjust gets send, a message box, a password prompt and CalibrationHashes. The scheduleReread
// lambda reads m_rereadTimer when called, so it must not run before the body creates the timer.
CIPSIGNALINFODlg::CIPSIGNALINFODlg(InputTable &inputs, InputSignalEditor::Hooks hooks, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_inputs(inputs),
      m_editor(inputs, [&hooks, this] {
          // The copy is made while hooks is still alive; the reference capture is used only inside
          // this immediately called lambda.
          InputSignalEditor::Hooks own = hooks;
          own.scheduleReread = [this] { m_rereadTimer->start(); };
          return own;
      }()),
      m_adjust(m_editor, {hooks.send, [this](const QString &text) { ShowMessage(this, text, QString()); },
                          [this]() -> std::optional<QString> {
                              // A cancelled password dialog gives nullopt, which m_adjust receives
                              // as no password.
                              CPasswordDlg dialog(this);
                              if (dialog.exec() != QDialog::Accepted)
                                  return std::nullopt;
                              QString typed = dialog.Password();
                              WipeText(dialog.Password());
                              return typed;
                          },
                          CalibrationHashes})
{
    setObjectName(QStringLiteral("CIPSIGNALINFODlg"));
    // The controls lie on a page of their own that scrolls: the window may
    // be shorter than the page where the work area is.
    m_scroller = new QScrollArea(this);
    // The scroll area has no frame and no horizontal bar; the window's width is fixed to the
    // page's width plus the vertical bar.
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page stretches with the viewport, but its minimum size keeps it at least kWidth by
    // kHeight, so a short window scrolls.
    m_scroller->setWidgetResizable(true);
    m_page = new QWidget;
    m_page->setMinimumSize(kWidth, kHeight);
    // The page's paint and mouse press events reach eventFilter, which draws it with PaintPage and
    // handles clicks with PressPage.
    m_page->installEventFilter(this);
    m_scroller->setWidget(m_page);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroller);
    // Width of the vertical bar, added so the page never needs horizontal scrolling; the height
    // may range from kWindowMinimumHeight to kHeight.
    const int bar = m_scroller->verticalScrollBar()->sizeHint().width();
    setMinimumSize(kWidth + bar, kWindowMinimumHeight);
    setMaximumSize(kWidth + bar, kHeight);
    // The panel opens at its full height.
    resize(maximumSize());
    setWindowTitle(QStringLiteral("Input Signal Information"));
    ApplySkinPalette(this);
    m_font = SkinFont(15, QFont::Bold);
    m_fontPlusMinus = SkinFont(20, QFont::Bold);
    m_stripFont = m_font;
    // Single shot: each scheduleReread restarts the timer, so several requests within
    // kRereadDelayMs lead to one Reread.
    m_rereadTimer = new QTimer(this);
    m_rereadTimer->setSingleShot(true);
    m_rereadTimer->setInterval(kRereadDelayMs);
    connect(m_rereadTimer, &QTimer::timeout, this, [this] { m_editor.Reread(); });
    m_background = LoadPngResource(kBackgroundPicture);
    // Checkbox pictures for the matrix types; if one is missing, PaintPage draws only the label
    // and Build sizes the rectangles at 16 by 16.
    m_checked = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
    m_unchecked = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
    // Build must come first: ApplyLanguage relabels controls and PlaceDpPan looks them up by id.
    Build();
    ApplyLanguage();
}

CIPSIGNALINFODlg::~CIPSIGNALINFODlg()
{
    // The focus leaving an edit while the panel goes must not commit into
    // windows that may already be gone.
    for (CMyEdit *edit : findChildren<CMyEdit *>())
        edit->disconnect(this);
}

QWidget *CIPSIGNALINFODlg::AddLabel(int id, const char *text, const QRect &rect)
{
    // Plain-text label on the page, registered under id so control(id) and the language
    // relabelling can find it.
    auto *label = new QLabel(QString::fromUtf8(text), m_page);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(rect);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFont(m_font);
    bindControl(id, label);
    return label;
}

CMyEdit *CIPSIGNALINFODlg::AddEdit(int id, const QRect &rect)
{
    // Centred edit on the page, registered under id.
    auto *edit = new CMyEdit(m_page);
    edit->setGeometry(rect);
    edit->setAlignment(Qt::AlignCenter);
    bindControl(id, edit);
    return edit;
}

CGdipButton *CIPSIGNALINFODlg::AddButton(int id, const char *text, const QRect &rect, int picture,
                                         int checkedPicture)
{
    auto *button = new CGdipButton(m_page);
    // The button's normal picture and its checked (alt) picture; the caption uses the panel's
    // current font.
    button->Create(QString::fromUtf8(text), rect, m_page, id);
    button->LoadStdImage(picture);
    button->LoadAltImage(checkedPicture);
    button->SetCaptionColor(skin::kText);
    button->SetCaptionFont(m_font);
    bindControl(id, button);
    return button;
}

void CIPSIGNALINFODlg::AddGroup(int id, const char *title, const QRect &rect)
{
    auto *box = new CSxGroupBox(m_page);
    box->setGeometry(rect);
    box->setText(QString::fromUtf8(title));
    box->SetFont(SkinPointFont(10));
    box->SetTextColor(skin::kText);
    box->SetBorderColor(skin::kFrame, skin::kFrame);
    // Transparent to the mouse and lowered, so the controls inside the frame get the clicks and
    // draw above it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->lower();
    bindControl(id, box);
}

CSmartEdit_bmpSlider *CIPSIGNALINFODlg::AddSlider(int sliderId, int editId, const QPoint &at, int low, int high,
                                                  int divisor, std::uint16_t chars)
{
    // A slider and its edit form a pair: the edit sits 6 px right of the slider and 6 px lower, is
    // linked to it by sliderId, and is limited by low, high and divisor.
    auto *slider = new CBitmapSlider(m_page);
    slider->LoadChannelImage();
    slider->LoadThumbImage();
    slider->SetBackgroundBitmap(kBackgroundPicture);
    slider->move(at);
    bindControl(sliderId, slider);
    auto *edit = new CSmartEdit_bmpSlider(m_page);
    edit->setGeometry(at.x() + slider->width() + 6, at.y() + 6, 52, kRowHeight);
    edit->setAlignment(Qt::AlignCenter);
    bindControl(editId, edit);
    edit->SetSlider(m_page, sliderId);
    edit->SetRange(low, high, divisor);
    edit->SetCharMask(chars);
    edit->LinkSlider();
    // Every change of a slider edit downloads the whole crop and level set; Build disconnects this
    // again for gamma.
    connect(edit, &CSmartEdit_bmpSlider::smartEditChanged, this, [this] { Download(); });
    return edit;
}

void CIPSIGNALINFODlg::Build()
{
    // Crop.
    AddGroup(kGroupCrop, "Image Crop", QRect(9, 29, 309, 117));
    // Each crop label sits at `at`, with its 74 px edit 64 px to the right.
    const struct {
        int label;
        const char *text;
        int edit;
        QPoint at;
    } crop[] = {{kLabelCropLeft, "H Pos.", kEditCropLeft, {18, 50}},
                {kLabelCropTop, "V Pos.", kEditCropTop, {164, 50}},
                {kLabelCropWidth, "Width", kEditCropWidth, {18, 78}},
                {kLabelCropHeight, "Height", kEditCropHeight, {164, 78}}};
    for (const auto &c : crop) {
        AddLabel(c.label, c.text, QRect(c.at, QSize(62, kRowHeight)));
        CMyEdit *edit = AddEdit(c.edit, QRect(c.at + QPoint(64, 0), QSize(74, kRowHeight)));
        // No validator: any text can be typed, and IntOf reads text that is not a number as 0.
        edit->setValidator(nullptr);
        // Both Enter and losing focus commit the edit through CommitCropEdit.
        connect(edit, &QLineEdit::returnPressed, this, [this, id = c.edit] { CommitCropEdit(id); });
        connect(edit, &CMyEdit::editKillFocus, this, [this](int id) { CommitCropEdit(id); });
    }
    CGdipButton *on = AddButton(kButtonCropOn, "ON", QRect(18, 108, 52, 32), kSwitchPicture, kSwitchOnPicture);
    CGdipButton *off = AddButton(kButtonCropOff, "OFF", QRect(74, 108, 52, 32), kSwitchPicture, kSwitchOnPicture);
    // ON and OFF behave as a radio pair; ON starts checked and CheckOnlyButton keeps exactly the
    // clicked one checked.
    on->EnableRadio(true);
    off->EnableRadio(true);
    on->SetChecked(true);
    connect(on, &QAbstractButton::clicked, this, [this, on, off] {
        CheckOnlyButton({on, off}, on);
        EnableCropEdits(true);
        // The editor receives the crop and level edits as they stand together with the new switch
        // state.
        m_editor.SetCropOn(true, ReadCropEdits(), ReadLevelEdits());
    });
    connect(off, &QAbstractButton::clicked, this, [this, on, off] {
        CheckOnlyButton({on, off}, off);
        EnableCropEdits(false);
        m_editor.SetCropOn(false, ReadCropEdits(), ReadLevelEdits());
    });
    CGdipButton *cropReset = AddButton(kButtonCropReset, "Reset", QRect(228, 108, 80, 32), kButtonPicture,
                                       kButtonPicture);
    cropReset->SetToolTipText(QStringLiteral("Reset Corp Data!"));
    connect(cropReset, &QAbstractButton::clicked, this, [this] {
        // ResetCrop returns nothing when there is nothing to show, and the edits are then left as
        // they are.
        if (const auto shown = m_editor.ResetCrop())
            ShowCropEdits(*shown);
    });

    // Levels.
    AddGroup(kGroupLevels, "Brightness And Contrast", QRect(9, 156, 309, 282));
    AddLabel(kLabelBrightness, "Brightness", QRect(18, 180, 84, kRowHeight));
    // Brightness and contrast run from 0 to 100 and start at 100.
    AddSlider(kSliderBrightness, kEditBrightness, {102, 173}, 0, 100, 50, SES_NUMBERS)->SetValue(100);
    AddLabel(kLabelContrast, "Contrast", QRect(18, 214, 84, kRowHeight));
    AddSlider(kSliderContrast, kEditContrast, {102, 207}, 0, 100, 50, SES_NUMBERS)->SetValue(100);
    // Untitled frame around the three colour rows and the range toggle.
    AddGroup(kGroupColour, "", QRect(18, 247, 291, 146));
    const struct {
        int label;
        const char *text;
        int slider;
        int edit;
        int y;
    } colours[] = {{kLabelRed, "Red", kSliderRed, kEditRed, 256},
                   {kLabelGreen, "Green", kSliderGreen, kEditGreen, 290},
                   {kLabelBlue, "Blue", kSliderBlue, kEditBlue, 324}};
    for (const auto &c : colours) {
        AddLabel(c.label, c.text, QRect(26, c.y + 7, 70, kRowHeight));
        CSmartEdit_bmpSlider *edit =
            AddSlider(c.slider, c.edit, {96, c.y}, -100, 100, 200, SES_NUMBERS | SES_SIGNED);
        edit->SetValue(0);
        auto *percent = new QLabel(QStringLiteral("%"), m_page);
        percent->setGeometry(edit->geometry().right() + 4, c.y + 7, 16, kRowHeight);
    }
    // Toggle for the colour range: checked means the wide range.
    CGdipButton *range = AddButton(kButtonColourRange, "", QRect(26, 354, 36, 36), 32879, 32880);
    range->EnableToggle(true);
    range->SetChecked(true);
    connect(range, &QAbstractButton::clicked, this, [this, range] {
        const bool wide = range->GetChecked();
        for (int id : {kEditRed, kEditGreen, kEditBlue}) {
            auto *edit = controlAs<CSmartEdit_bmpSlider>(id);
            // Wide range -100 to 100 with divisor 200, narrow -75 to 75 with divisor 150; each
            // switch also sets all three colours back to 0.
            edit->SetRange(wide ? -100 : -75, wide ? 100 : 75, wide ? 200 : 150);
            edit->LinkSlider();
            edit->SetValue(0);
        }
    });
    // Sharpness stays hidden, but ReadLevelEdits still reads its selection into every download.
    AddLabel(kLabelSharpness, "Sharpness", QRect(80, 362, 84, kRowHeight))->hide();
    m_sharpnessList = new CDropButton(m_page);
    m_sharpnessList->Create(QStringLiteral("N/A"), QRect(169, 362, 135, kRowHeight), m_page, kListSharpness);
    for (int i = 0; i < 5; ++i) {
        const int item = m_sharpnessList->List()->AddItem(QString::fromLatin1(kSharpnessNames[i]));
        m_sharpnessList->List()->SetItemData(item, std::uint32_t(i));
    }
    // Starts on item 1, "standard".
    m_sharpnessList->SetCurSel(1);
    m_sharpnessList->hide();
    // Index -1 means no item was chosen, which downloads nothing.
    connect(m_sharpnessList, &CDropButton::dropListSelect, this, [this](int, int index) {
        if (index != -1)
            Download();
    });
    AddLabel(kLabelSaturation, "Saturation", QRect(18, 400, 84, kRowHeight))->hide();
    // Saturation is hidden with its slider but still read; it starts at 128 within 0 to 255.
    CSmartEdit_bmpSlider *saturation = AddSlider(kSliderSaturation, kEditSaturation, {102, 396}, 0, 255, 128,
                                                 SES_NUMBERS);
    saturation->SetValue(128);
    saturation->hide();
    control(kSliderSaturation)->hide();
    CGdipButton *levelsReset = AddButton(kButtonLevelsReset, "Reset", QRect(228, 398, 80, 32), kButtonPicture,
                                         kButtonPicture);
    levelsReset->SetToolTipText(QStringLiteral("Reset Brightness & Contrast Data!"));
    connect(levelsReset, &QAbstractButton::clicked, this, [this] { m_editor.ResetLevels(); });
    // Enter commits a level edit; the event filter commits it again when focus leaves.
    for (int id : kLevelEditIds) {
        auto *edit = controlAs<QLineEdit>(id);
        connect(edit, &QLineEdit::returnPressed, this, [this, id] { CommitLevelEdit(id); });
        edit->installEventFilter(this);
    }
    // Hidden here, and ShowInput hides them again each time an input is shown.
    AddButton(kButtonDownload, "Download", QRect(18, 398, 80, 32), kButtonPicture, kButtonPicture)->hide();
    AddButton(kButtonUpload, "Upload", QRect(104, 398, 80, 32), kButtonPicture, kButtonPicture)->hide();

    // Timing and EDID.
    AddGroup(kGroupTiming, "EDID", QRect(9, 450, 309, 190));
    const struct {
        int label;
        const char *text;
        int edit;
        QPoint at;
    } timing[] = {{kLabelHReso, "H Reso.", kEditHReso, {18, 472}},  {kLabelVReso, "V Reso.", kEditVReso, {164, 472}},
                  {kLabelFrequency, "Frequency", kEditFrequency, {18, 500}},
                  {kLabelHTotal, "HTotal", kEditHTotal, {164, 500}}, {kLabelVTotal, "VTotal", kEditVTotal, {18, 528}},
                  {kLabelHSync, "HSync", kEditHSync, {164, 528}},    {kLabelVSync, "VSync", kEditVSync, {18, 556}}};
    for (const auto &t : timing) {
        AddLabel(t.label, t.text, QRect(t.at, QSize(76, kRowHeight)));
        AddEdit(t.edit, QRect(t.at + QPoint(78, 0), QSize(62, kRowHeight)));
    }
    AddLabel(kLabelGamma, "Gamma", QRect(164, 556, 60, kRowHeight));
    // The gamma edit is switched to a real range of 1.0 to 3.5 and starts at 1.0.
    CSmartEdit_bmpSlider *gamma = AddSlider(kSliderGamma, kEditGamma, {18, 578}, 0, 0, 1,
                                            SES_NUMBERS | SES_SIGNED | SES_FLOATINGPT);
    gamma->SetRealRange(1.0, 3.5, 1);
    gamma->LinkSlider();
    gamma->SetValueReal(1.0);
    // Gamma changes do not download the levels; gamma is sent only with the timing download.
    disconnect(gamma, &CSmartEdit_bmpSlider::smartEditChanged, this, nullptr);
    CGdipButton *advance = AddButton(kButtonAdvance, "Advance", QRect(18, 608, 68, 26), 32858, 32859);
    advance->EnableToggle(true);
    // Its pictures are light (the navigation bar's): a dark caption, as there,
    // or the enabled button reads as a disabled one.
    advance->SetCaptionColor(kLightFaceCaption);
    AddButton(kButtonTimingDownload, "Download", QRect(90, 608, 72, 26), kWideButtonPicture, kWideButtonPicture);
    CGdipButton *upload = AddButton(kButtonTimingUpload, "Upload", QRect(166, 608, 68, 26), kWideButtonPicture,
                                    kWideButtonPicture);
    // Upload asks the editor for the input's timing; the reply is shown through OnTimingReport.
    connect(upload, &QAbstractButton::clicked, this, [this] { m_editor.AskTiming(); });
    AddButton(kButtonTimingReset, "Reset", QRect(238, 608, 68, 26), kWideButtonPicture, kWideButtonPicture);
    // The advanced rows start hidden, matching the unchecked Advance toggle.
    for (int id : kAdvancedTiming)
        control(id)->hide();

    // External matrix.
    AddGroup(kGroupMatrix, "External Matrix", QRect(340, 29, 318, 328));
    AddGroup(kGroupBaud, "Baud Rate", QRect(351, 48, 301, 50));
    m_baudList = new CDropButton(m_page);
    // A 100 by 20 list placed near the middle of the 301 by 50 baud rate frame.
    m_baudList->Create(QStringLiteral("N/A"), QRect(351 + 150 - 50, 48 + 25 - 8, 100, 20), m_page, kListBaud);
    for (int i = 0; i < kBaudRateCount; ++i) {
        const int item = m_baudList->List()->AddItem(QString::fromLatin1(kBaudRates[i]));
        m_baudList->List()->SetItemData(item, std::uint32_t(i));
    }
    m_baudList->SetCurSel(0);
    connect(m_baudList, &CDropButton::dropListSelect, this, [this](int, int index) {
        if (index != -1)
            m_editor.ChangeBaudRate(int(m_baudList->List()->GetItemData(index)));
    });
    AddGroup(kGroupMatrixType, "Matrix Type", QRect(351, 105, 140, 147));
    const QSize check = m_unchecked.isNull() ? QSize(16, 16) : m_unchecked.size();
    // Matrix type checkboxes stacked 20 px apart from (361, 125); for example item 2 is at (361,
    // 165). PressPage and PaintPage use these same rectangles.
    for (int i = 0; i < kMatrixTypeCount; ++i)
        m_matrixRects[std::size_t(i)] = QRect(QPoint(351 + 10, 105 + 20 + 20 * i), check);
    AddGroup(kGroupMatrixSetting, "Matrix Setting", QRect(497, 105, 155, 147));
    AddLabel(kLabelInputFrom, "Input From", QRect(503, 128, 86, kRowHeight));
    AddEdit(kEditInputFrom, QRect(591, 128, 54, kRowHeight));
    AddLabel(kLabelOutputTo, "Output To", QRect(503, 160, 86, kRowHeight));
    AddEdit(kEditOutputTo, QRect(591, 160, 54, kRowHeight));
    CGdipButton *set = AddButton(kButtonMatrixSet, "Set", QRect(534, 200, 80, 32), kButtonPicture, kButtonPicture);
    set->SetToolTipText(QStringLiteral("DownLoad Data!"));
    connect(set, &QAbstractButton::clicked, this, [this] {
        // With no baud rate selected, item 0's index is sent.
        m_editor.SetMatrixLink(IntOf(kEditInputFrom), IntOf(kEditOutputTo),
                               int(m_baudList->List()->GetItemData(std::max(0, m_baudList->GetCurSel()))));
    });
    m_matrixText = new QPlainTextEdit(m_page);
    m_matrixText->setReadOnly(true);
    // The last lines only, however long the program runs.
    m_matrixText->setMaximumBlockCount(kMatrixTextLines);
    m_matrixText->setGeometry(351, 262, 301, 86);
    m_matrixText->setFont(SkinPointFont(7));
    m_matrixText->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #101010; color: #d5d5d5; }"));
    bindControl(kTextMatrix, m_matrixText);

    // VGA adjustment, with the DP pan laid over it.
    AddGroup(kGroupVga, "VGA Adjustment", QRect(340, 450, 318, 190));
    const struct {
        int label;
        const char *text;
        int edit;
        int minus;
        int plus;
    } vga[] = {{kLabelVgaHPos, "HPos.", kEditVgaHPos, 1184, 1177},
               {kLabelVgaVPos, "VPos.", kEditVgaVPos, 1188, 1178},
               {kLabelVgaPhase, "Phase", kEditVgaPhase, 1191, 1180},
               {kLabelVgaClock, "Clock", kEditVgaClock, 1194, 1182}};
    for (int row = 0; row < 4; ++row) {
        // Rows are 30 px apart, so row 3 is at y 564, with the minus button, edit and plus button
        // to the right of its label.
        const int y = 474 + 30 * row;
        AddLabel(vga[row].label, vga[row].text, QRect(350, y, 64, kRowHeight));
        CGdipButton *minus = AddButton(vga[row].minus, "-", QRect(418, y + 3, 16, 16), kStepPicture, kStepPicture);
        AddEdit(vga[row].edit, QRect(438, y, 64, kRowHeight));
        CGdipButton *plus = AddButton(vga[row].plus, "+", QRect(506, y + 3, 16, 16), kStepPicture, kStepPicture);
        minus->SetCaptionFont(m_fontPlusMinus);
        plus->SetCaptionFont(m_fontPlusMinus);
    }
    AddButton(kButtonVgaAuto, "Auto Adjustment", QRect(530, 474, 120, 32), kWideButtonPicture, kWideButtonPicture);
    AddButton(kButtonAdcCalibrate, "ADC Calibrate", QRect(530, 514, 120, 32), kWideButtonPicture,
              kWideButtonPicture);
    AddGroup(kGroupDpPan, "DP PAN", QRect(340, 450, 318, 190));
    // Each pan row holds a label, a minus arrow, the edit, a plus arrow and a reset button; they
    // start as 50 px cells at the origin and PlaceDpPan positions them.
    const int panCells[2][5] = {{kLabelHPan, 33006, kEditHPan, 33007, kButtonHPanReset},
                                {kLabelVPan, 33008, kEditVPan, 33009, kButtonVPanReset}};
    // Arrow picture index is row * 2 plus 0 for the first arrow or 1 for the second; for example
    // the VPan plus arrow (row 1, k 3) takes panPictures[3].
    const int panPictures[] = {32869, 32870, 32871, 32868};
    for (int row = 0; row < 2; ++row) {
        for (int k = 0; k < 5; ++k) {
            const QRect cell(0, 0, 50, 50);
            const int id = panCells[row][k];
            if (k == 0)
                AddLabel(id, row == 0 ? "HPan" : "VPan", cell);
            else if (k == 2)
                AddEdit(id, cell)->setText(QStringLiteral("0"));
            else if (k == 4)
                AddButton(id, "Reset", cell, kButtonPicture, kButtonPicture);
            else
                AddButton(id, "", cell, panPictures[row * 2 + (k == 1 ? 0 : 1)], panPictures[row * 2 + (k == 1 ? 0 : 1)]);
        }
    }
    // Placed, then hidden until a view asks for the DP pan group; BuildAdjustments then connects
    // the VGA, timing and pan controls.
    PlaceDpPan();
    SetGroupShown(kDpPanControls, false);
    BuildAdjustments();

    // 4K connector.
    CGdipButton *hdmi = AddButton(kButtonFourKHdmi, "4K HDMI", QRect(480, 2, 84, 24), kWideButtonPicture,
                                  kWideButtonPicture);
    CGdipButton *dp = AddButton(kButtonFourKDp, "4K DP", QRect(570, 2, 84, 24), kWideButtonPicture,
                                kWideButtonPicture);
    // Both connector buttons start hidden; SetFourKButtons shows them from the view.
    for (CGdipButton *button : {hdmi, dp}) {
        button->hide();
        connect(button, &QAbstractButton::clicked, this, [this] {
            // A refused switch changes nothing on the panel.
            if (!m_editor.SwitchFourKSource())
                return;
            const _INPUT_INFO *input = m_editor.Input();
            // A non-zero PORTSRC counts as DP in use; the connector in use is then disabled and
            // the other one enabled.
            const bool dpInUse = input && input->PORTSRC != 0;
            // The strip names the input by its new connector.
            if (m_view && m_editor.ShowInput(m_editor.NoteName()))
                ShowInput();
            SetFourKButtons(true, dpInUse, !dpInUse);
            update(kStrip);
            // The signal tells the owner that the 4K source of the shown input changed.
            emit fourKSourceSwitched();
        });
    }
}

void CIPSIGNALINFODlg::PlaceDpPan()
{
    // The label column is as wide as its longer text in the current
    // language; the buttons and the edit move right (the group has room).
    int labelWidth = 50;
    // The label width is at least 50 px; for example, with a width of 50 the arrows land at x 397
    // and 501, the edit at 449 and reset at 553.
    for (int id : {kLabelHPan, kLabelVPan})
        if (auto *label = controlAs<QLabel>(id))
            labelWidth = std::max(labelWidth, label->fontMetrics().horizontalAdvance(label->text()));
    const int cells[2][5] = {{kLabelHPan, 33006, kEditHPan, 33007, kButtonHPanReset},
                             {kLabelVPan, 33008, kEditVPan, 33009, kButtonVPanReset}};
    for (int row = 0; row < 2; ++row) {
        // Rows at y 470 and 540, inside the group that starts at y 450.
        const int y = 450 + 20 + row * 70;
        control(cells[row][0])->setGeometry(345, y, labelWidth, 50);
        for (int k = 1; k < 5; ++k) {
            const QRect cell(345 + labelWidth + 2 + 52 * (k - 1), y, 50, 50);
            // The edit is shrunk by 14 px at the top and bottom, giving a 22 px row centred in its
            // 50 px cell.
            control(cells[row][k])->setGeometry(k == 2 ? cell.adjusted(0, 14, 0, -14) : cell);
        }
    }
}

void CIPSIGNALINFODlg::SetGroupShown(std::span<const int> ids, bool shown)
{
    // Ids without a control are skipped.
    for (int id : ids)
        if (QWidget *w = control(id))
            w->setVisible(shown);
}

void CIPSIGNALINFODlg::SetFourKButtons(bool shown, bool hdmiEnabled, bool dpEnabled)
{
    auto *hdmi = controlAs<CGdipButton>(kButtonFourKHdmi);
    auto *dp = controlAs<CGdipButton>(kButtonFourKDp);
    hdmi->setVisible(shown);
    dp->setVisible(shown);
    // EnableButton sets the button's picture state and setEnabled its Qt state; both are set so
    // the look and the clicks agree.
    hdmi->EnableButton(hdmiEnabled);
    hdmi->setEnabled(hdmiEnabled);
    dp->EnableButton(dpEnabled);
    dp->setEnabled(dpEnabled);
}

void CIPSIGNALINFODlg::EnableCropEdits(bool enable)
{
    for (int id : kCropEdits)
        control(id)->setEnabled(enable);
    // The reset button follows the crop edits.
    controlAs<CGdipButton>(kButtonCropReset)->EnableButton(enable);
    control(kButtonCropReset)->setEnabled(enable);
}

void CIPSIGNALINFODlg::EnableMatrixControls(bool enable)
{
    // The baud list, both matrix edits and Set are enabled together, then the page is repainted.
    m_baudList->setEnabled(enable);
    for (int id : {kEditOutputTo, kEditInputFrom, kButtonMatrixSet})
        control(id)->setEnabled(enable);
    controlAs<CGdipButton>(kButtonMatrixSet)->EnableButton(enable);
    m_page->update();
}

int CIPSIGNALINFODlg::IntOf(int editId) const
{
    const auto *edit = qobject_cast<const QLineEdit *>(control(editId));
    bool ok = false;
    // The text is trimmed before parsing: " 12 " reads as 12, while "abc", "12.5" or a missing
    // control read as 0.
    const int value = edit ? edit->text().trimmed().toInt(&ok) : 0;
    return ok ? value : 0; // a non-number reads as 0
}

CropEdits CIPSIGNALINFODlg::ReadCropEdits() const
{
    return {IntOf(kEditCropLeft), IntOf(kEditCropTop), IntOf(kEditCropWidth), IntOf(kEditCropHeight)};
}

LevelEdits CIPSIGNALINFODlg::ReadLevelEdits() const
{
    LevelEdits levels;
    levels.brightness = IntOf(kEditBrightness);
    levels.contrast = IntOf(kEditContrast);
    levels.saturation = IntOf(kEditSaturation);
    const int sharpness = m_sharpnessList->GetCurSel();
    // No selection sends sharpness 0; otherwise the item's data, which is its position.
    levels.sharpness = sharpness >= 0 ? int(m_sharpnessList->List()->GetItemData(sharpness)) : 0;
    levels.red = IntOf(kEditRed);
    levels.green = IntOf(kEditGreen);
    levels.blue = IntOf(kEditBlue);
    return levels;
}

void CIPSIGNALINFODlg::ShowCropEdits(const CropEdits &crop)
{
    // Crop values fill the edits in kCropEdits order.
    for (std::size_t i = 0; i < crop.size(); ++i)
        controlAs<QLineEdit>(kCropEdits[i])->setText(QString::number(crop[i]));
}

// Sends the current crop and level edits as one set.
void CIPSIGNALINFODlg::Download() { m_editor.Download(ReadCropEdits(), ReadLevelEdits()); }

void CIPSIGNALINFODlg::CommitCropEdit(int editId)
{
    // Ids outside the crop edits, and any edit while the editor shows no input, are ignored.
    const int field = IndexOf(kCropEdits, editId);
    if (field < 0 || !m_editor.IsShowing())
        return;
    CropEdits edits = ReadCropEdits();
    // The editor receives the field, its typed value and the whole set, and returns the value to
    // show, which replaces the typed text.
    const int value = m_editor.OnCropEdit(CropField(field), edits[std::size_t(field)], edits, ReadLevelEdits());
    controlAs<QLineEdit>(editId)->setText(QString::number(value));
}

void CIPSIGNALINFODlg::CommitLevelEdit(int editId)
{
    const int field = IndexOf(kLevelEditIds, editId);
    if (field < 0)
        return;
    auto *edit = controlAs<CSmartEdit_bmpSlider>(editId);
    // The typed value is bounded for its field before the edit takes it and the full set is
    // downloaded.
    const int bounded = InputSignalEditor::BoundLevelValue(LevelField(field), IntOf(editId));
    // A value outside the edit's present range (the narrow colour range) stays as typed.
    edit->SetValue(bounded);
    Download();
}

bool CIPSIGNALINFODlg::eventFilter(QObject *watched, QEvent *event)
{
    // Page events are handled and then passed on, so the page still gets its own handling.
    if (watched == m_page) {
        if (event->type() == QEvent::Paint)
            PaintPage();
        else if (event->type() == QEvent::MouseButtonPress)
            PressPage(static_cast<QMouseEvent *>(event)->position().toPoint());
        return QWidget::eventFilter(watched, event);
    }
    // Leaving a level edit downloads, as Enter does: Enter and then leaving
    // the field send the levels twice.
    if (event->type() == QEvent::FocusOut)
        if (auto *edit = qobject_cast<QLineEdit *>(watched))
            CommitLevelEdit(ControlId(edit));
    return QWidget::eventFilter(watched, event);
}

void CIPSIGNALINFODlg::keyPressEvent(QKeyEvent *event)
{
    // Neither Enter nor Escape closes the panel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CIPSIGNALINFODlg::ShowInput()
{
    // A new view is built for the editor's input in the current language; with none, the page
    // repaints and the strip reads "N/A".
    m_view = ViewSignalPanel(m_editor, m_inputs, GetCurLanguage());
    if (!m_view) {
        m_page->update();
        return;
    }
    const SignalPanelView &v = *m_view;
    ShowCropEdits(v.crop);
    controlAs<CSmartEdit_bmpSlider>(kEditBrightness)->SetValue(v.levels.brightness);
    controlAs<CSmartEdit_bmpSlider>(kEditContrast)->SetValue(v.levels.contrast);
    controlAs<CSmartEdit_bmpSlider>(kEditSaturation)->SetValue(v.levels.saturation);
    int sharpness = 0;
    // Picks the item whose data equals the view's sharpness; a value no item holds selects item 0.
    for (int i = 0; i < 5; ++i)
        if (int(m_sharpnessList->List()->GetItemData(i)) == v.levels.sharpness)
            sharpness = i;
    m_sharpnessList->SetCurSel(sharpness);
    controlAs<CSmartEdit_bmpSlider>(kEditRed)->SetValue(v.levels.red);
    controlAs<CSmartEdit_bmpSlider>(kEditGreen)->SetValue(v.levels.green);
    controlAs<CSmartEdit_bmpSlider>(kEditBlue)->SetValue(v.levels.blue);

    auto *on = controlAs<CGdipButton>(kButtonCropOn);
    auto *off = controlAs<CGdipButton>(kButtonCropOff);
    // The crop switch pair mirrors the view: exactly one of ON and OFF is checked.
    on->SetChecked(v.cropOn);
    off->SetChecked(!v.cropOn);
    for (int id : kCropEdits)
        control(id)->setEnabled(v.cropEditsEnabled);
    for (CGdipButton *b : {on, off}) {
        b->setVisible(v.cropSwitchVisible);
        b->setEnabled(v.cropSwitchEnabled);
        b->EnableButton(v.cropSwitchEnabled);
    }
    controlAs<CGdipButton>(kButtonCropReset)->EnableButton(v.cropResetEnabled);
    control(kButtonCropReset)->setEnabled(v.cropResetEnabled);
    for (int id : kColourControls)
        control(id)->setEnabled(v.colourEnabled);
    controlAs<CGdipButton>(kButtonColourRange)->EnableButton(v.colourEnabled);

    SetFourKButtons(v.fourKButtons, v.fourKHdmiEnabled, v.fourKDpEnabled);
    SetVgaGroupState(v.vgaGroup);
    SetEdidGroupState(v.edidGroup);
    SetGroupShown(kDpPanControls, v.dpPanGroup);
    // In English an empty view title keeps the title set in Build; any other language takes the
    // view's title even when it is empty.
    if (!v.cropTitle.isEmpty() || GetCurLanguage() != QLatin1String("English")) {
        controlAs<CSxGroupBox>(kGroupCrop)->setText(v.cropTitle);
    }

    EnableMatrixControls(v.matrixEnabled);
    // The view's baud index, matrix link numbers and matrix enable state are shown as given.
    m_baudList->SetCurSel(v.baudIndex);
    controlAs<QLineEdit>(kEditInputFrom)->setText(QString::number(v.matrixInput));
    controlAs<QLineEdit>(kEditOutputTo)->setText(QString::number(v.matrixOutput));
    // The hidden download and upload buttons are hidden again whenever an input is shown.
    control(kButtonDownload)->hide();
    control(kButtonUpload)->hide();
    m_page->update();
}

void CIPSIGNALINFODlg::BuildAdjustments()
{
    // VGA edits commit on Enter or focus loss; the editor returns the values to show.
    for (int id : kVgaEdits) {
        auto *edit = controlAs<CMyEdit>(id);
        connect(edit, &QLineEdit::returnPressed, this, [this, id] { CommitVgaEdit(id); });
        connect(edit, &CMyEdit::editKillFocus, this, [this](int edit) { CommitVgaEdit(edit); });
    }
    for (const auto &step : kVgaSteps)
        connect(controlAs<CGdipButton>(step.button), &QAbstractButton::clicked, this,
                [this, step] { ShowVgaValues(m_adjust.StepVga(step.field, step.step, ReadVgaEdits())); });
    connect(controlAs<CGdipButton>(kButtonVgaAuto), &QAbstractButton::clicked, this, [this] { m_adjust.AutoAdjust(); });
    connect(controlAs<CGdipButton>(kButtonAdcCalibrate), &QAbstractButton::clicked, this,
            [this] { m_adjust.Calibrate(); });

    // Timing edits commit only when focus leaves them; Enter does not commit them.
    for (const auto &t : kTimingEdits)
        connect(controlAs<CMyEdit>(t.edit), &CMyEdit::editKillFocus, this, [this](int id) { CommitTimingEdit(id); });
    connect(controlAs<CGdipButton>(kButtonTimingDownload), &QAbstractButton::clicked, this, [this] {
        // The texts are sent as typed, in this order: width, height, frequency, gamma, HTotal,
        // HSync, VTotal, VSync, together with the Advance state.
        m_adjust.DownloadTiming({controlAs<QLineEdit>(kEditHReso)->text(), controlAs<QLineEdit>(kEditVReso)->text(),
                                 controlAs<QLineEdit>(kEditFrequency)->text(), controlAs<QLineEdit>(kEditGamma)->text(),
                                 controlAs<QLineEdit>(kEditHTotal)->text(), controlAs<QLineEdit>(kEditHSync)->text(),
                                 controlAs<QLineEdit>(kEditVTotal)->text(), controlAs<QLineEdit>(kEditVSync)->text()},
                                AdvanceChecked());
    });
    connect(controlAs<CGdipButton>(kButtonTimingReset), &QAbstractButton::clicked, this, [this] {
        // ResetTiming gives nothing to show when it returns no timing.
        if (const auto timing = m_adjust.ResetTiming(AdvanceChecked()))
            ShowTiming(*timing);
    });
    auto *advance = controlAs<CGdipButton>(kButtonAdvance);
    connect(advance, &QAbstractButton::clicked, this, [this, advance] { SetAdvanceState(advance->GetChecked()); });

    for (PanAxis axis : {PanAxis::Horizontal, PanAxis::Vertical}) {
        auto *edit = controlAs<CMyEdit>(PanEditOf(axis));
        const int id = PanEditOf(axis);
        connect(edit, &QLineEdit::returnPressed, this, [this, id] { CommitPanEdit(id); });
        connect(edit, &CMyEdit::editKillFocus, this, [this](int edit) { CommitPanEdit(edit); });
    }
    for (const auto &step : kPanSteps)
        connect(controlAs<CGdipButton>(step.button), &QAbstractButton::clicked, this, [this, step] {
            // Steps from the edit's current value; the edits are refreshed only when the step is
            // accepted.
            if (m_adjust.StepPan(step.axis, step.step, IntOf(PanEditOf(step.axis))))
                ShowPan();
        });
    for (const auto &reset : {std::pair{kButtonHPanReset, PanAxis::Horizontal}, std::pair{kButtonVPanReset, PanAxis::Vertical}}) {
        const PanAxis axis = reset.second;
        connect(controlAs<CGdipButton>(reset.first), &QAbstractButton::clicked, this, [this, axis] {
            // The edit reads 0 after a reset, whatever m_adjust holds.
            m_adjust.ResetPan(axis);
            controlAs<QLineEdit>(PanEditOf(axis))->setText(QStringLiteral("0"));
        });
    }
}

VgaValues CIPSIGNALINFODlg::ReadVgaEdits() const
{
    // VGA values in VgaField order.
    return {IntOf(kEditVgaHPos), IntOf(kEditVgaVPos), IntOf(kEditVgaPhase), IntOf(kEditVgaClock)};
}

void CIPSIGNALINFODlg::ShowVgaValues(const VgaValues &v)
{
    const int values[] = {v.hpos, v.vpos, v.phase, v.clock};
    // Writes the four values in kVgaEdits order.
    for (std::size_t i = 0; i < std::size(kVgaEdits); ++i)
        controlAs<QLineEdit>(kVgaEdits[i])->setText(QString::number(values[i]));
}

void CIPSIGNALINFODlg::CommitVgaEdit(int editId)
{
    const int field = IndexOf(kVgaEdits, editId);
    // Only ids in kVgaEdits commit.
    if (field >= 0)
        ShowVgaValues(m_adjust.CommitVga(VgaField(field), ReadVgaEdits()));
}

void CIPSIGNALINFODlg::SetVgaGroupState(bool enabled)
{
    // The title has no standard clock until a VGA report supplies one.
    controlAs<CSxGroupBox>(kGroupVga)->setText(VgaGroupTitle(enabled, std::nullopt));
    SetGroupShown(kVgaControls, enabled);
}

void CIPSIGNALINFODlg::OnVgaReport(const VgaClockReply &report)
{
    // Reports that m_adjust does not accept change nothing.
    if (!m_adjust.OnVgaReport(report))
        return;
    ShowVgaValues(m_adjust.Vga());
    // An accepted report shows the new values and a title with the standard clock.
    controlAs<CSxGroupBox>(kGroupVga)->setText(VgaGroupTitle(true, m_adjust.StandardClock()));
}

bool CIPSIGNALINFODlg::AdvanceChecked() const { return controlAs<CGdipButton>(kButtonAdvance)->GetChecked(); }

void CIPSIGNALINFODlg::SetAdvanceState(bool on)
{
    // Sets the toggle state itself, so callers other than the button also keep it in step with the
    // rows.
    controlAs<CGdipButton>(kButtonAdvance)->SetChecked(on);
    SetGroupShown(kAdvancedTiming, on);
    m_page->update();
}

void CIPSIGNALINFODlg::SetEdidGroupState(bool enabled)
{
    // Disabling the group also unchecks Advance, so enabling it again starts with the advanced
    // rows hidden.
    m_edidEnabled = enabled;
    controlAs<CSxGroupBox>(kGroupTiming)->setText(EdidGroupTitle(enabled));
    SetGroupShown(kTimingControls, enabled);
    SetAdvanceState(enabled && AdvanceChecked());
}

TimingEdits CIPSIGNALINFODlg::ReadTimingEdits() const
{
    TimingEdits e;
    e.width = IntOf(kEditHReso);
    e.height = IntOf(kEditVReso);
    bool ok = false;
    // The frequency is read as a real number; "59.94" stays 59.94, and text that is not a number
    // reads as 0.
    e.refresh = controlAs<QLineEdit>(kEditFrequency)->text().trimmed().toDouble(&ok);
    if (!ok)
        e.refresh = 0; // a non-number reads as 0
    e.htotal = IntOf(kEditHTotal);
    e.vtotal = IntOf(kEditVTotal);
    e.hsync = IntOf(kEditHSync);
    e.vsync = IntOf(kEditVSync);
    return e;
}

void CIPSIGNALINFODlg::ShowTiming(const TimingValues &t)
{
    controlAs<QLineEdit>(kEditHReso)->setText(QString::number(t.width));
    controlAs<QLineEdit>(kEditVReso)->setText(QString::number(t.height));
    // Frequency and gamma are stored as hundredths and are formatted by RefreshText and GammaText.
    controlAs<QLineEdit>(kEditFrequency)->setText(RefreshText(t.refresh100));
    controlAs<QLineEdit>(kEditHTotal)->setText(QString::number(t.htotal));
    controlAs<QLineEdit>(kEditVTotal)->setText(QString::number(t.vtotal));
    controlAs<QLineEdit>(kEditHSync)->setText(QString::number(t.hsync));
    controlAs<QLineEdit>(kEditVSync)->setText(QString::number(t.vsync));
    auto *gamma = controlAs<CSmartEdit_bmpSlider>(kEditGamma);
    gamma->setText(GammaText(t.gamma100));
    // Moves the gamma slider to match the new text.
    gamma->SyncSliderFromText();
}

void CIPSIGNALINFODlg::OnTimingReport(const VgaAdjustReply &report)
{
    // A report that m_adjust does not accept leaves the edits as they are.
    if (m_adjust.OnTimingReport(report))
        ShowTiming(*m_adjust.TimingReport());
}

void CIPSIGNALINFODlg::CommitTimingEdit(int editId)
{
    const auto it = std::find_if(std::begin(kTimingEdits), std::end(kTimingEdits),
                                 [editId](const auto &t) { return t.edit == editId; });
    if (it == std::end(kTimingEdits))
        return;
    // The correction is computed from the whole timing set for the field that was left.
    const std::optional<TimingCorrection> c = m_adjust.CorrectTimingEdit(it->field, ReadTimingEdits());
    // No correction, or one not marked checked, leaves the typed text.
    if (!c || !c->checked)
        return;
    controlAs<QLineEdit>(editId)->setText(c->text);
    // A correction may also change the totals, which are then shown beside it.
    if (c->htotal)
        controlAs<QLineEdit>(kEditHTotal)->setText(QString::number(*c->htotal));
    if (c->vtotal)
        controlAs<QLineEdit>(kEditVTotal)->setText(QString::number(*c->vtotal));
}

void CIPSIGNALINFODlg::ShowPan()
{
    // Both pan edits show m_adjust's current values.
    for (PanAxis axis : {PanAxis::Horizontal, PanAxis::Vertical})
        controlAs<QLineEdit>(PanEditOf(axis))->setText(QString::number(m_adjust.Pan(axis)));
}

void CIPSIGNALINFODlg::OnPanReport(const EdidReply &report)
{
    if (m_adjust.OnPanReport(report))
        ShowPan();
}

void CIPSIGNALINFODlg::CommitPanEdit(int editId)
{
    // Any id other than kEditHPan is taken as the vertical axis.
    const PanAxis axis = editId == kEditHPan ? PanAxis::Horizontal : PanAxis::Vertical;
    if (m_adjust.CommitPan(axis, IntOf(editId)))
        ShowPan();
}

void CIPSIGNALINFODlg::OnInputTiming(PortId input, int area)
{
    // The strip is repainted even when the report does not change the input shown.
    const bool shown = m_editor.OnSignalInfo(input, area);
    update(kStrip);
    if (shown && m_editor.ShowInput(m_editor.NoteName()))
        ShowInput();
}

void CIPSIGNALINFODlg::AppendMatrixText(const QString &text)
{
    QTextCursor cursor = m_matrixText->textCursor();
    cursor.movePosition(QTextCursor::End);
    // New text always goes at the end; the block limit set in Build drops the oldest lines.
    cursor.insertText(InputListState::PlainMatrixText(text));
    m_matrixText->setTextCursor(cursor);
    // Scrolls to the bottom so the newest line is in sight.
    m_matrixText->verticalScrollBar()->setValue(m_matrixText->verticalScrollBar()->maximum());
}

QString CIPSIGNALINFODlg::MatrixText() const { return m_matrixText->toPlainText(); }

// True between a scheduleReread and the Reread it leads to.
bool CIPSIGNALINFODlg::RereadPending() const { return m_rereadTimer->isActive(); }

QRect CIPSIGNALINFODlg::MatrixTypeRect(int item) const
{
    // An item outside 0 to kMatrixTypeCount - 1 gives an empty rect.
    return item >= 0 && item < kMatrixTypeCount ? m_matrixRects[std::size_t(item)] : QRect();
}

void CIPSIGNALINFODlg::PressPage(QPoint p)
{
    // Each matrix type whose rectangle holds the point is picked with the current link numbers and
    // baud index.
    for (int i = 0; i < kMatrixTypeCount; ++i) {
        if (!m_matrixRects[std::size_t(i)].contains(p))
            continue;
        const int baud = int(m_baudList->List()->GetItemData(std::max(0, m_baudList->GetCurSel())));
        // Whatever the pick returns enables or disables the matrix controls.
        EnableMatrixControls(m_editor.PickMatrixType(i, IntOf(kEditInputFrom), IntOf(kEditOutputTo), baud));
        m_page->update();
    }
}

void CIPSIGNALINFODlg::PaintPage()
{
    QPainter p(m_page);
    // Without the background picture the page is filled with the skin's background colour.
    if (m_background.isNull())
        p.fillRect(m_page->rect(), ColorFromRef(skin::kBackground));
    else
        p.drawImage(m_page->rect(), m_background);
    p.setPen(QPen(ColorFromRef(skin::kFrame), 2));
    p.drawLine(kSeparatorX, 0, kSeparatorX, m_page->height());
    p.drawLine(0, kSeparatorY, m_page->width(), kSeparatorY);

    // The strip and the matrix types keep the font of their creation.
    p.setFont(m_stripFont);
    const QFontMetrics metrics(m_stripFont);
    const QString name = m_view ? m_view->stripName : QStringLiteral("N/A");
    p.setPen(ColorFromRef(skin::kText));
    // Strip texts are spaced 20 px apart: a 60 px name puts the note at x 80, and an 80 px note
    // puts the size at x 180.
    p.drawText(10, 10 + metrics.ascent(), name);
    if (m_view) {
        const int w1 = metrics.horizontalAdvance(name);
        p.setPen(ColorFromRef(skin::kAccent));
        p.drawText(w1 + 20, 10 + metrics.ascent(), m_view->stripNote);
        if (!m_view->stripSize.isEmpty()) {
            const int w2 = metrics.horizontalAdvance(m_view->stripNote);
            p.drawText(w1 + w2 + 40, 10 + metrics.ascent(), m_view->stripSize);
        }
    }

    const auto &types = m_editor.MatrixTypes();
    for (int i = 0; i < kMatrixTypeCount; ++i) {
        const QRect &r = m_matrixRects[std::size_t(i)];
        // Each matrix type's checked state comes from the editor; the picture is skipped if it did
        // not load.
        const QImage &picture = types[std::size_t(i)].checked ? m_checked : m_unchecked;
        if (!picture.isNull())
            p.drawImage(r.topLeft(), picture);
        p.setPen(ColorFromRef(skin::kAccent));
        // The label box starts 4 px right of the checkbox and is 8 px taller, so the text centres
        // on it.
        p.drawText(QRect(r.right() + 4, r.top() - 4, 100, r.height() + 8), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromLatin1(types[std::size_t(i)].label));
    }
}

void CIPSIGNALINFODlg::ApplyLanguage()
{
    // Relabels the controls, then re-places the DP pan because its label widths change, then
    // rebuilds the view so its texts follow the language.
    ApplyLangToDialog(this, *this, kCaptionDialogId);
    PlaceDpPan();
    if (m_view)
        ShowInput();
}

void CIPSIGNALINFODlg::ApplyLanguageFont(bool english)
{
    // The larger face is for Chinese; Cyrillic captions in it do not fit
    // the buttons, so Russian keeps the Latin one.
    english = english || GetCurLanguage() != QLatin1String("Chinese");
    m_font = english ? SkinFont(15, QFont::Bold) : SkinFont(18, QFont::Bold, QStringLiteral("微软雅黑"));
    // Only these buttons take the new face; the other controls keep the font they were created
    // with.
    for (int id : {kButtonDownload, kButtonCropReset, kButtonLevelsReset, kButtonUpload, kButtonVgaAuto,
                   kButtonTimingDownload, kButtonTimingUpload, kButtonTimingReset, kButtonCropOn, kButtonCropOff})
        controlAs<CGdipButton>(id)->SetCaptionFont(m_font);
    if (!english)
        controlAs<CGdipButton>(kButtonMatrixSet)->SetCaptionFont(m_font);
    m_page->update();
}

} // namespace slate
