/*
 * Shows and edits one layer of the layer list: its number, window position and size, transparency,
 * zoom and pan, input source, and a remark label with its own font, colours and modes. ShowLayer
 * copies a record into m_shown and fills the controls. Edits commit on Enter, on focus loss or on
 * a wheel notch through RunEditAction. Each commit goes through a SetLayerField-style helper,
 * which writes the record found by the shown number and sends it, but only when m_mayChange
 * allows. Remark OK checks the placement, renders the label to bits and hands them to m_uploads;
 * the panel stays disabled until RemarkFinished. Every control is registered by id with
 * bindControl and found again with control or controlAs.
 */
#include "layers/CLayerInfoDlg.h"

#include "controls/CBitmapSlider.h"
#include "controls/CDropButton.h"
#include "controls/CDropList.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/CSmartEdit_bmpSlider.h"
#include "controls/CSxGroupBox.h"
#include "controls/InputPickerEntries.h"
#include "controls/CaptionRow.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/oRealEdit.h"
#include "device/files/LanguageFile.h"
#include "device/files/LeadingInt.h"
#include "device/protocol/CommandIds.h"
#include "layers/LayerList.h"
#include "layers/LayerField.h"
#include "layers/LayerPropertyValues.h"
#include "shell/PaintBitmapBackground.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

namespace slate {

namespace {

// Caption colour for buttons and group boxes. Its three bytes are equal, so it reads as the style
// sheets' #D5D5D5 in either byte order.
constexpr COLORREF kLabelText = 0xD5D5D5;
constexpr int kButtonPicture = 32861;
constexpr int kResetPicture = 162;
// Item data of the source list's "N/A" entry. Real entries carry port * 10 + area (see ShowLayer),
// so this value stands apart from them.
constexpr std::uint32_t kNoSourceEntry = 0xFFFF;
// One notch of a standard wheel in angleDelta units. Only single whole notches step the position
// edits.
constexpr int kWheelNotch = 120;

// The mode lists: transparent, translucent, opaque, with their values.
constexpr std::uint8_t kModeValues[] = {kRemarkTransparent, kRemarkTranslucent, kRemarkOpaque};
// Language keys in the same order as kModeValues. FillModeList uses the English text when a key
// has no string.
const char *const kModeKeys[] = {"IDS_REMARK_MODE_TRANSPARENT", "IDS_REMARK_MODE_TRANSLUCENT", "IDS_REMARK_MODE_OPAQUE"};

// Masks to the low 24 bits so a high byte never reaches ColorFromRef. Red sits in the low byte, as
// ToRef packs it.
QColor FromRef(std::uint32_t ref)
{
    return ColorFromRef(ref & 0xFFFFFF);
}

// Packs red into bits 0-7, green into 8-15 and blue into 16-23, e.g. QColor(255, 128, 0) gives
// 0x0080FF.
std::uint32_t ToRef(const QColor &colour)
{
    return std::uint32_t(colour.red()) | std::uint32_t(colour.green()) << 8 | std::uint32_t(colour.blue()) << 16;
}

} // namespace

// The fonts are set before CreateControls because AddLabel and AddButton read m_labelFont. m_ask,
// m_chooseFont and m_chooseColour default to the Qt message box and dialogs. A chooser returns
// nullopt on cancel, and every caller then leaves its value unchanged.
CLayerInfoDlg::CLayerInfoDlg(LayerList &layers, const InputTable &inputs, const OutputTable &outputs, QWidget *parent)
    : QWidget(parent), m_layers(layers), m_inputs(inputs), m_outputs(outputs)
{
    setObjectName(QStringLiteral("CLayerInfoDlg"));
    // paintEvent fills the whole background itself, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_labelFont = SkinFont(16);
    m_remarkFont = SkinFont(16);
    m_ask = [](QWidget *owner, const QString &text, const QString &caption, QMessageBox::StandardButtons buttons) {
        return QMessageBox::information(owner, caption, text, buttons);
    };
    m_chooseFont = [this](const QFont &initial) -> std::optional<QFont> {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, this);
        return ok ? std::optional(chosen) : std::nullopt;
    };
    m_chooseColour = [this](const QColor &initial) -> std::optional<QColor> {
        const QColor chosen = QColorDialog::getColor(initial, this);
        return chosen.isValid() ? std::optional(chosen) : std::nullopt;
    };
    CreateControls();
    InitDropLists();
    // Pan enabling first follows the zoom edits' start values. EnableControls(false) then disables
    // the whole set until ShowLayer sees an open layer.
    UpdatePanEnable(true);
    EnableControls(false);
    setMinimumSize(330, 700);
}

// ------------------------------------------------------------------ controls

QLabel *CLayerInfoDlg::AddLabel(int id, const QString &text, const QRect &rect)
{
    // Labels are registered under their id so control and controlAs can find them later; the panel
    // is their parent.
    auto *label = new QLabel(text, this);
    label->setGeometry(rect);
    label->setFont(m_labelFont);
    label->setStyleSheet(QStringLiteral("color: #D5D5D5; background: transparent;"));
    bindControl(id, label);
    return label;
}

CMyEdit *CLayerInfoDlg::AddEdit(int id, const QRect &rect)
{
    // The event filter sends Enter, Escape and wheel events to eventFilter. editKillFocus runs the
    // same RunEditAction, so a value is applied both on Enter and on leaving the edit.
    auto *edit = new CMyEdit(this);
    edit->setGeometry(rect);
    bindControl(id, edit);
    edit->installEventFilter(this);
    connect(edit, &CMyEdit::editKillFocus, this, [this](int control) { RunEditAction(control); });
    return edit;
}

CSmartEdit_bmpSlider *CLayerInfoDlg::AddSliderPair(int sliderId, int editId, const QRect &sliderRect,
                                                   const QRect &editRect)
{
    // The edit is tied to its slider by id through SetSlider. smartEditChanged reports the slider
    // id, and the switch sends it to that axis's Apply method. Ids without a case are ignored.
    auto *slider = new CBitmapSlider(this);
    slider->LoadChannelImage();
    slider->LoadThumbImage();
    slider->SetBackgroundBitmap(106);
    slider->setGeometry(sliderRect);
    bindControl(sliderId, slider);
    auto *edit = new CSmartEdit_bmpSlider(this);
    edit->setGeometry(editRect);
    bindControl(editId, edit);
    edit->SetSlider(this, sliderId);
    edit->installEventFilter(this);
    connect(edit, &CSmartEdit_bmpSlider::smartEditChanged, this, [this](int slider) {
        switch (slider) {
        case kSliderPanH: ApplyPanH(); break;
        case kSliderPanV: ApplyPanV(); break;
        case kSliderZoomH: ApplyZoomH(); break;
        case kSliderZoomV: ApplyZoomV(); break;
        case kSliderTransparency: ApplyTransparency(); break;
        default: break;
        }
    });
    return edit;
}

oRealEdit *CLayerInfoDlg::AddRemarkEdit(int id, int maximum, int minimum, const QRect &rect)
{
    // These remark geometry edits get no event filter and no commit signal. Enter does nothing on
    // them, and their values are read only by RemarkGeometryShown when OK is pressed.
    auto *edit = new oRealEdit(this);
    edit->setGeometry(rect);
    edit->SetRange(float(minimum), float(minimum), float(maximum), 0x9CEF, 0x101010);
    bindControl(id, edit);
    return edit;
}

CGdipButton *CLayerInfoDlg::AddButton(int id, const QString &text, const QRect &rect, int picture)
{
    // The id passed to Create is also the id the button is registered under.
    auto *button = new CGdipButton(this);
    button->Create(text, rect, this, id);
    button->LoadStdImage(picture);
    button->SetCaptionColor(kLabelText);
    button->SetCaptionFont(m_labelFont);
    bindControl(id, button);
    return button;
}

void CLayerInfoDlg::CreateControls()
{
    // The layer and its window.
    AddLabel(kLabelLayer, QStringLiteral("Layer"), {10, 8, 55, 20});
    // Read-only because ShownLayerNumber parses this text back, and every apply uses it to find
    // the record to change.
    CMyEdit *number = AddEdit(kEditLayer, {68, 6, 60, 24});
    number->setReadOnly(true);
    AddLabel(kLabelSource, QStringLiteral("Source"), {140, 8, 68, 20});
    AddLabel(kLabelHPos, QStringLiteral("H Pos."), {10, 42, 70, 20});
    AddEdit(kEditHPos, {85, 40, 70, 24});
    AddLabel(kLabelVPos, QStringLiteral("V Pos."), {170, 42, 70, 20});
    AddEdit(kEditVPos, {245, 40, 75, 24});
    AddLabel(kLabelWidth, QStringLiteral("Width"), {10, 74, 70, 20});
    AddEdit(kEditWidth, {85, 72, 70, 24});
    AddLabel(kLabelHeight, QStringLiteral("Height"), {170, 74, 70, 20});
    AddEdit(kEditHeight, {245, 72, 75, 24});
    // Removes any validator and input mask from the four position edits. EditInt reads only the
    // leading integer of whatever they hold.
    for (int id : {kEditHPos, kEditVPos, kEditWidth, kEditHeight})
        controlAs<CMyEdit>(id)->setValidator(nullptr), controlAs<CMyEdit>(id)->setInputMask(QString());

    AddLabel(kLabelTransparency, QStringLiteral("Transparency"), {10, 110, 105, 20});
    CSmartEdit_bmpSlider *transparency =
        AddSliderPair(kSliderTransparency, kEditTransparency, {115, 102, 145, 35}, {265, 106, 55, 24});
    // Transparency takes whole numbers 0 to 255, and ApplyTransparency clamps typed text into the
    // same range.
    transparency->SetRange(0, 255, 255);
    transparency->SetCharMask(SES_NUMBERS);
    transparency->LinkSlider();
    transparency->SetValue(0);

    // Zoom and pan.
    auto group = [this](int id, const QString &title, const QRect &rect) {
        auto *box = new CSxGroupBox(this);
        box->setGeometry(rect);
        box->setText(title);
        box->SetFont(SkinFont(13));
        box->SetTextColor(kLabelText);
        box->SetBorderColor(0x1E1E1E, 0x1E1E1E);
        box->SetLineWidth(2);
        // Lowered behind its siblings so the box does not cover the controls placed over it.
        box->lower();
        bindControl(id, box);
        return box;
    };
    group(kGroupZoomPan, QStringLiteral("Zoom And Pan"), {4, 140, 322, 232});
    group(kGroupZoom, QStringLiteral("Zoom"), {10, 160, 310, 88});
    group(kGroupPan, QStringLiteral("Pan"), {10, 250, 310, 88});
    struct Pair {
        int label, slider, edit;
        const char *text;
        int top;
    };
    // Each row gives label, slider and edit ids, a caption and a top y. The label sits 4 pixels
    // below that top and the slider 4 pixels above it.
    const Pair pairs[] = {{kLabelZoomH, kSliderZoomH, kEditZoomH, "Horizontal", 178},
                          {kLabelZoomV, kSliderZoomV, kEditZoomV, "Vertical", 212},
                          {kLabelPanH, kSliderPanH, kEditPanH, "Horizontal", 268},
                          {kLabelPanV, kSliderPanV, kEditPanV, "Vertical", 302}};
    for (const Pair &p : pairs) {
        AddLabel(p.label, QString::fromLatin1(p.text), {18, p.top + 4, 80, 20});
        CSmartEdit_bmpSlider *edit = AddSliderPair(p.slider, p.edit, {98, p.top - 4, 145, 35}, {248, p.top, 50, 24});
        // Zoom runs 100 to 1000 per cent starting at 100, and pan runs 0 to 100 starting at 50.
        // UpdatePanEnable disables a pan pair while its zoom reads exactly 100.
        const bool zoom = p.edit == kEditZoomH || p.edit == kEditZoomV;
        edit->SetRealRange(zoom ? 100.0 : 0.0, zoom ? 1000.0 : 100.0, zoom ? 1 : 20);
        edit->SetCharMask(SES_NUMBERS | SES_FLOATINGPT);
        edit->LinkSlider();
        edit->SetValueReal(zoom ? 100.0 : 50.0);
        // The % sign gets no id, so nothing looks it up later.
        auto *percent = new QLabel(QStringLiteral("%"), this);
        percent->setGeometry(301, p.top + 4, 14, 20);
        percent->setStyleSheet(QStringLiteral("color: #D5D5D5; background: transparent;"));
    }
    CGdipButton *reset = AddButton(kButtonReset, QStringLiteral("Reset"), {236, 338, 80, 30}, kResetPicture);
    connect(reset, &QAbstractButton::clicked, this, &CLayerInfoDlg::OnReset);

    m_dropSource = new CDropButton(this);
    // Until RefreshSourceList runs, the list holds only "N/A".
    m_dropSource->Create(QStringLiteral("N/A"), QRect(QPoint(210, 5), QPoint(319, 24)), this, kDropSource);
    bindControl(kDropSource, m_dropSource);
    m_dropSource->List()->SetBkColor(0x2E2E2E);
    m_dropSource->List()->SetHighlightBrush();
    // The "N/A" entry carries kNoSourceEntry; ShowLayer selects it for a layer with no port.
    m_dropSource->List()->SetItemData(m_dropSource->List()->AddItem(QStringLiteral("N/A")), kNoSourceEntry);
    m_dropSource->SetCurSel(0);
    // The signal carries the control id, so only the source button's own selection is acted on.
    connect(m_dropSource, &CDropButton::dropListSelect, this, [this](int control, int index) {
        if (control == kDropSource)
            OnSourceSelected(index);
    });

    // The remark label.
    group(kGroupRemark, QStringLiteral("Remark"), {4, 378, 322, 322});
    // The large edit previews the label text in the remark font and colours that ApplyRemarkLook
    // sets.
    m_editRemark = new CMyEdit(this);
    m_editRemark->setGeometry(37, 400, 256, 128);
    m_editRemark->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bindControl(kEditRemark, m_editRemark);
    // textEdited fires only on typing, not on setText, so FillRemark loading a record does not
    // re-measure over the stored width and height.
    connect(m_editRemark, &QLineEdit::textEdited, this, [this] { MeasureRemarkText(); });
    AddLabel(kLabelRemarkX, QStringLiteral("H Pos.:"), {12, 536, 75, 20});
    AddRemarkEdit(kEditRemarkX, kRemarkMaxOffset, 0, {88, 534, 66, 24});
    AddLabel(kLabelRemarkY, QStringLiteral("V Pos.:"), {166, 536, 75, 20});
    AddRemarkEdit(kEditRemarkY, kRemarkMaxOffset, 0, {246, 534, 66, 24});
    AddLabel(kLabelRemarkWidth, QStringLiteral("Width:"), {12, 564, 75, 20});
    AddRemarkEdit(kEditRemarkWidth, kRemarkMaxWidth, kRemarkMinSize, {88, 562, 66, 24});
    AddLabel(kLabelRemarkHeight, QStringLiteral("Height:"), {166, 564, 75, 20});
    AddRemarkEdit(kEditRemarkHeight, kRemarkMaxHeight, kRemarkMinSize, {246, 562, 66, 24});
    AddLabel(kLabelBackMode, QStringLiteral("Background Mode"), {12, 594, 150, 20});
    AddLabel(kLabelForeMode, QStringLiteral("Foreground Mode"), {12, 622, 150, 20});
    const std::pair<int, const char *> buttons[] = {{kButtonRemarkFont, "Font"},
                                                    {kButtonRemarkForeground, "Fore"},
                                                    {kButtonRemarkBackground, "Back"},
                                                    {kButtonRemarkOk, "OK"}};
    // The four buttons sit at x = 10, 88, 166 and 244, each 74 wide. The default branch handles
    // OK.
    for (int i = 0; i < 4; ++i) {
        CGdipButton *button =
            AddButton(buttons[i].first, QString::fromLatin1(buttons[i].second), {10 + 78 * i, 656, 74, 28}, kButtonPicture);
        connect(button, &QAbstractButton::clicked, this, [this, id = buttons[i].first] {
            switch (id) {
            case kButtonRemarkFont: OnRemarkFont(); break;
            case kButtonRemarkForeground: OnRemarkColour(true); break;
            case kButtonRemarkBackground: OnRemarkColour(false); break;
            default: OnRemarkOk(); break;
            }
        });
    }
    // Gives the preview its starting font and the colours the members hold before any layer is
    // shown.
    ApplyRemarkLook();
}

// Rebuilds the list with the three modes, each carrying its kModeValues byte for RemarkMode to
// read back. defaultIndex picks one of the three.
void CLayerInfoDlg::FillModeList(CDropButton *drop, int defaultIndex)
{
    CDropList *list = drop->List();
    list->ResetContent();
    for (int i = 0; i < 3; ++i) {
        QString text = LoadLangString(QString::fromLatin1(kModeKeys[i]));
        if (text.isEmpty())
            text = QStringList{QStringLiteral("Transparent"), QStringLiteral("Translucent"), QStringLiteral("Opaque")}[i];
        list->SetItemData(list->AddItem(text), kModeValues[i]);
    }
    drop->SetCurSel(defaultIndex);
}

// The mode buttons are created only on the first call; later calls from ApplyLanguage only refill
// them.
void CLayerInfoDlg::InitDropLists()
{
    // The mode buttons sit 10 pixels right of their labels; a language change
    // puts both lists back to their defaults.
    if (!m_dropBackMode) {
        m_dropBackMode = new CDropButton(this);
        m_dropBackMode->Create(QString(), QRect(170, 592, 140, 22), this, kDropBackMode);
        m_dropForeMode = new CDropButton(this);
        m_dropForeMode->Create(QString(), QRect(170, 620, 140, 22), this, kDropForeMode);
        for (CDropButton *drop : {m_dropBackMode, m_dropForeMode}) {
            drop->List()->SetBkColor(0x2E2E2E);
            drop->List()->SetHighlightBrush();
        }
    }
    // Defaults: background transparent (index 0), foreground opaque (index 2).
    FillModeList(m_dropBackMode, 0);
    FillModeList(m_dropForeMode, 2);
}

std::uint8_t CLayerInfoDlg::RemarkMode(bool foreground) const
{
    const CDropButton *drop = foreground ? m_dropForeMode : m_dropBackMode;
    const int index = drop->GetCurSel();
    // With no selection, the same defaults InitDropLists picks are used.
    if (index < 0)
        return foreground ? std::uint8_t(kRemarkOpaque) : std::uint8_t(kRemarkTransparent);
    return std::uint8_t(drop->List()->GetItemData(index));
}

// Refilling the mode lists resets both selections to their defaults, so a language change discards
// the operator's mode choice.
void CLayerInfoDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    InitDropLists();
    // Relabelled texts may be longer: the mode buttons start after their labels.
    for (auto [label, drop] : {std::pair{kLabelBackMode, m_dropBackMode}, std::pair{kLabelForeMode, m_dropForeMode}}) {
        QLabel *text = controlAs<QLabel>(label);
        // The button starts 10 pixels after the label text, but never left of 170. With a
        // 150-pixel text at x 12 it starts at 172 with width 148. Either way its right edge lands
        // at 320.
        const int right = text->x() + QFontMetrics(text->font()).horizontalAdvance(text->text()) + 10;
        drop->setGeometry(std::max(right, 170), drop->y(), 310 - std::max(right, 170) + 10, drop->height());
    }
    // The remark's buttons share their row by caption, so a long caption is not cut.
    QList<QAbstractButton *> row;
    for (int id : {kButtonRemarkFont, kButtonRemarkForeground, kButtonRemarkBackground, kButtonRemarkOk})
        row.append(controlAs<QAbstractButton>(id));
    // 10 is the row's left edge and 308 its width: four 74-pixel buttons with three 4-pixel gaps,
    // as CreateControls laid them out.
    ShareRowByCaptions(row, 10, 4 * 74 + 3 * 4, 4);
}

// ------------------------------------------------------------------ showing

int CLayerInfoDlg::ShownLayerNumber() const
{
    // A negative reading counts as 0, which every caller treats as no layer shown.
    return std::max(0, LeadingInt(controlAs<CMyEdit>(kEditLayer)->text()));
}

_LAYER_INFO *CLayerInfoDlg::ShownRecord() const
{
    const int n = ShownLayerNumber();
    // The edit shows a 1-based number, and the list is searched by n - 1.
    return n == 0 ? nullptr : m_layers.FindLayer(n - 1);
}

void CLayerInfoDlg::ShowLayer(const _LAYER_INFO *layer)
{
    if (!layer)
        return;
    // Taken before m_shown is overwritten; it decides below whether the remark fields are
    // refilled.
    const bool sameLayer = m_bShown && m_shown.id == layer->id;
    m_shown = *layer;
    m_bShown = true;
    // In the kLayoutScreensDifferent mode the number and window edits keep their earlier text.
    if (m_layers.CurrentLayoutMode() != kLayoutScreensDifferent) {
        controlAs<CMyEdit>(kEditLayer)->setText(QString::number(layer->id + 1));
        controlAs<CMyEdit>(kEditHPos)->setText(QString::number(layer->HS));
        controlAs<CMyEdit>(kEditVPos)->setText(QString::number(layer->VS));
        controlAs<CMyEdit>(kEditWidth)->setText(QString::number(layer->HACTIVE));
        controlAs<CMyEdit>(kEditHeight)->setText(QString::number(layer->VACTIVE));
    }
    const LayerZoomView zoom = ZoomViewOf(*layer);
    controlAs<CSmartEdit_bmpSlider>(kEditZoomH)->SetValueReal(zoom.zoomH);
    controlAs<CSmartEdit_bmpSlider>(kEditZoomV)->SetValueReal(zoom.zoomV);
    controlAs<CSmartEdit_bmpSlider>(kEditPanH)->SetValueReal(zoom.panH);
    controlAs<CSmartEdit_bmpSlider>(kEditPanV)->SetValueReal(zoom.panV);
    // Clamped so an out-of-range record value still fits the 0 to 255 slider.
    controlAs<CSmartEdit_bmpSlider>(kEditTransparency)->SetValue(std::clamp(layer->transparency, 0, 255));
    // The same layer shown again keeps what the operator typed for its label.
    if (!sameLayer)
        FillRemark(*layer);
    // Port 3 with area4k 2 gives 32. A layer with no port looks for kNoSourceEntry. If nothing
    // matches, index 0, "N/A", stays selected.
    const std::uint32_t wanted =
        IsNoPort(layer->sourcePort()) ? kNoSourceEntry : std::uint32_t(layer->sourcePort()) * 10u + layer->area4k;
    CDropList *list = m_dropSource->List();
    int index = 0;
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetItemData(i) == wanted) {
            index = i;
            break;
        }
    m_dropSource->SetCurSel(index);
    // The editing controls work only while the layer is open.
    EnableControls(layer->isOpen());
}

// Updates only the identity, source, on/off and window fields of m_shown, and rewrites just the
// two position edits. Zoom, pan, remark, transparency and the source list keep what they show.
void CLayerInfoDlg::SetLayerValues(const _LAYER_INFO *layer)
{
    if (!layer)
        return;
    m_shown.id = layer->id;
    m_shown.source = layer->source;
    m_shown.onOff = layer->onOff;
    m_shown.HS = layer->HS;
    m_shown.VS = layer->VS;
    m_shown.HACTIVE = layer->HACTIVE;
    m_shown.VACTIVE = layer->VACTIVE;
    if (m_layers.CurrentLayoutMode() != kLayoutScreensDifferent) {
        controlAs<CMyEdit>(kEditHPos)->setText(QString::number(layer->HS));
        controlAs<CMyEdit>(kEditVPos)->setText(QString::number(layer->VS));
    }
}

// Remembers the data of the current entry, rebuilds the list from the inputs and reselects the
// entry with the same data. An entry that no longer exists falls back to "N/A".
void CLayerInfoDlg::RefreshSourceList()
{
    CDropList *list = m_dropSource->List();
    const std::uint32_t chosen = list->GetCurSel() >= 0 ? list->GetItemData(list->GetCurSel()) : kNoSourceEntry;
    list->ResetContent();
    // "N/A" stays first: a layer without a source keeps a place to show it.
    list->SetItemData(list->AddItem(QStringLiteral("N/A")), kNoSourceEntry);
    int select = 0;
    for (const InputPickerEntry &entry : InputPickerEntries(m_inputs)) {
        const int index = list->AddItem(entry.text);
        list->SetItemData(index, entry.data);
        if (entry.data == chosen)
            select = index;
    }
    m_dropSource->SetCurSel(select);
}

void CLayerInfoDlg::EnableControls(bool on)
{
    // The layer number and the remark controls are not in this list, so they keep their state
    // whether or not the layer is open.
    for (int id : {kEditHPos, kEditVPos, kEditWidth, kEditHeight, kEditZoomH, kEditZoomV, kEditPanH, kEditPanV,
                   kEditTransparency, kSliderZoomH, kSliderZoomV, kSliderPanH, kSliderPanV, kSliderTransparency,
                   kDropSource, kButtonReset})
        if (QWidget *w = control(id))
            w->setEnabled(on);
    // Runs after the loop so a pan pair enabled above is switched off again while its zoom reads
    // 100.
    UpdatePanEnable(on);
    update();
}

void CLayerInfoDlg::UpdatePanEnable(bool on)
{
    // EditReal parses the text, so "100" and "100.0" both count. A zoom reading of 150.0 enables
    // its pan pair.
    const auto reads100 = [this](int id) { return EditReal(id) == 100.0; };
    const bool h = on && !reads100(kEditZoomH);
    const bool v = on && !reads100(kEditZoomV);
    control(kEditPanH)->setEnabled(h);
    control(kSliderPanH)->setEnabled(h);
    control(kEditPanV)->setEnabled(v);
    control(kSliderPanV)->setEnabled(v);
}

// ------------------------------------------------------------------ applying

int CLayerInfoDlg::EditInt(int id) const
{
    // An id with no control, or one that is not a line edit, reads as 0.
    const auto *edit = qobject_cast<const QLineEdit *>(control(id));
    return edit ? LeadingInt(edit->text()) : 0;
}

double CLayerInfoDlg::EditReal(int id) const
{
    const auto *edit = qobject_cast<const QLineEdit *>(control(id));
    return edit ? edit->text().trimmed().toDouble() : 0.0;
}

// Does nothing when no layer is shown, when the record is gone or when the guard refuses.
// Otherwise it writes the field at index n - 1, sends that record by its id and moves the edit's
// cursor to the end with no selection.
void CLayerInfoDlg::SetLayerField(int value, int type, int editId)
{
    const int n = ShownLayerNumber();
    if (n == 0 || !m_layers.FindLayer(n - 1))
        return;
    // An unset guard means changes are always allowed.
    if (m_mayChange && !m_mayChange())
        return;
    m_layers.SetLayerField(value, n - 1, type);
    if (const _LAYER_INFO *layer = m_layers.FindLayer(n - 1))
        m_layers.SendLayer(layer->id);
    if (auto *edit = qobject_cast<QLineEdit *>(control(editId)))
        edit->end(false);
}

// The position and size commits pass the edit's leading integer with the matching field type.
void CLayerInfoDlg::ApplyHPos() { SetLayerField(EditInt(kEditHPos), kLayerFieldLeft, kEditHPos); }
void CLayerInfoDlg::ApplyVPos() { SetLayerField(EditInt(kEditVPos), kLayerFieldTop, kEditVPos); }
void CLayerInfoDlg::ApplyWidth() { SetLayerField(EditInt(kEditWidth), kLayerFieldWidth, kEditWidth); }
void CLayerInfoDlg::ApplyHeight() { SetLayerField(EditInt(kEditHeight), kLayerFieldHeight, kEditHeight); }

void CLayerInfoDlg::ApplyPan(int editId, int type)
{
    SetLayerField(TenthsOf(EditReal(editId)), type, editId);
}

void CLayerInfoDlg::ApplyPanH() { ApplyPan(kEditPanH, kLayerFieldPanX); }
void CLayerInfoDlg::ApplyPanV() { ApplyPan(kEditPanV, kLayerFieldPanY); }

// A zero layer number returns before anything runs. Otherwise UpdatePanEnable runs even when the
// record is missing or the guard refuses, so the pan pair still follows the zoom text.
void CLayerInfoDlg::ApplyZoom(int editId, int type, int panEditId, int panType)
{
    const int n = ShownLayerNumber();
    if (n == 0)
        return;
    if (m_layers.FindLayer(n - 1) && (!m_mayChange || m_mayChange())) {
        // The pan keeps its per cent against the new zoom: read before the
        // layer is shown again with the new zoom.
        const int pan = TenthsOf(EditReal(panEditId));
        m_layers.SetLayerField(TenthsOf(EditReal(editId)), n - 1, type);
        // The pan re-apply sends the layer, then the zoom sends it again.
        m_layers.SetLayerField(pan, n - 1, panType);
        m_layers.SendLayer(n - 1);
        m_layers.SendLayer(n - 1);
    }
    UpdatePanEnable(true);
}

void CLayerInfoDlg::ApplyZoomH() { ApplyZoom(kEditZoomH, kLayerFieldZoomX, kEditPanH, kLayerFieldPanX); }
void CLayerInfoDlg::ApplyZoomV() { ApplyZoom(kEditZoomV, kLayerFieldZoomY, kEditPanV, kLayerFieldPanY); }

// Typed text is clamped and written back, so the edit and slider show what is sent, e.g. "300"
// becomes 255. m_shown takes the value even if SetLayerField then declines to send.
void CLayerInfoDlg::ApplyTransparency()
{
    auto *edit = controlAs<CSmartEdit_bmpSlider>(kEditTransparency);
    const int value = std::clamp(LeadingInt(edit->text()), 0, 255);
    edit->SetValue(value);
    m_shown.transparency = value;
    SetLayerField(value, kLayerFieldTransparency, kEditTransparency);
}

// Rewrites the text with one decimal place, e.g. "150" becomes "150.0" and "abc" becomes "0.0". It
// then moves the slider to match, so the applied value equals the shown text.
void CLayerInfoDlg::ReformatReal(int editId)
{
    auto *edit = controlAs<CSmartEdit_bmpSlider>(editId);
    edit->setText(QString::asprintf("%0.1f", edit->text().trimmed().toDouble()));
    edit->SyncSliderFromText();
}

// Shared by Enter, focus loss and wheel steps. Ids with no case, such as the layer number, do
// nothing.
void CLayerInfoDlg::RunEditAction(int editId)
{
    switch (editId) {
    case kEditHPos: ApplyHPos(); break;
    case kEditVPos: ApplyVPos(); break;
    case kEditWidth: ApplyWidth(); break;
    case kEditHeight: ApplyHeight(); break;
    case kEditZoomH: ReformatReal(editId), ApplyZoomH(); break;
    case kEditZoomV: ReformatReal(editId), ApplyZoomV(); break;
    case kEditPanH: ReformatReal(editId), ApplyPanH(); break;
    case kEditPanV: ReformatReal(editId), ApplyPanV(); break;
    case kEditTransparency: ApplyTransparency(); break;
    default: break;
    }
}

// The four edits reset even when no layer is shown or the guard refuses. Only the record change
// and the send depend on those checks.
void CLayerInfoDlg::OnReset()
{
    controlAs<CSmartEdit_bmpSlider>(kEditPanH)->SetValueReal(0.0);
    controlAs<CSmartEdit_bmpSlider>(kEditPanV)->SetValueReal(0.0);
    controlAs<CSmartEdit_bmpSlider>(kEditZoomH)->SetValueReal(100.0);
    controlAs<CSmartEdit_bmpSlider>(kEditZoomV)->SetValueReal(100.0);
    UpdatePanEnable(true);
    _LAYER_INFO *layer = ShownRecord();
    if (!layer || (m_mayChange && !m_mayChange()))
        return;
    // Written straight into the record rather than through SetLayerField: full zoom on both axes,
    // offsets zero, then one send.
    layer->ZOOMHACTIVE = layer->ZOOMVACTIVE = kLayerZoomFull;
    layer->ZOOMHS = layer->ZOOMVS = 0;
    m_layers.SendLayer(layer->id);
}

// Indices outside the list are ignored.
void CLayerInfoDlg::OnSourceSelected(int index)
{
    if (index < 0 || index >= m_dropSource->List()->GetCount())
        return;
    _LAYER_INFO *layer = ShownRecord();
    if (!layer || (m_mayChange && !m_mayChange()))
        return;
    const std::uint32_t value = m_dropSource->List()->GetItemData(index);
    // Decodes port * 10 + area, e.g. 32 gives source 3 and area 2. An entry whose port part
    // exceeds 0xFFFF is treated like "N/A".
    if (value == kNoSourceEntry || value / 10 > kNoSourceEntry) {
        layer->source = kNoPort; // "N/A": the layer shows no source
        layer->area4k = 0;
    } else {
        layer->source = std::int32_t(value / 10);
        layer->area4k = std::uint8_t(value % 10);
    }
    // The record is refreshed in the list before it is sent.
    m_layers.RefreshLayer(layer->id);
    m_layers.SendLayer(layer->id);
}

// ------------------------------------------------------------------ keys

bool CLayerInfoDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Only widgets this panel filters arrive here: the layer number, the four position edits and
    // the five slider edits.
    const int id = ControlId(qobject_cast<QWidget *>(watched));
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Enter commits the edit and is consumed, so it goes no further.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            RunEditAction(id);
            return true;
        }
        // Escape is swallowed, so it does nothing in these edits.
        if (key == Qt::Key_Escape)
            return true;
    }
    // Over a position edit every wheel event is consumed, whether or not it steps the value.
    if (event->type() == QEvent::Wheel
        && (id == kEditHPos || id == kEditVPos || id == kEditWidth || id == kEditHeight)) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        const int delta = wheel->angleDelta().y();
        // Only a bare single notch steps the value. A 240 delta from a fast spin, a held modifier
        // or a held button leaves it unchanged.
        if (wheel->modifiers() == Qt::NoModifier && wheel->buttons() == Qt::NoButton
            && (delta == kWheelNotch || delta == -kWheelNotch)) {
            auto *edit = controlAs<CMyEdit>(id);
            // The value steps up by one for a notch away from the user and down by one toward the
            // user, then applies at once.
            edit->setText(SteppedEditText(edit->text(), delta > 0 ? 1 : -1));
            RunEditAction(id);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void CLayerInfoDlg::keyPressEvent(QKeyEvent *event)
{
    // Panel-close keys are accepted here so they do not reach the parent.
    if (IsPanelCloseKey(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Only the skin background is painted; the child controls draw themselves.
void CLayerInfoDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
}

// ------------------------------------------------------------------ remark

RemarkGeometry CLayerInfoDlg::RemarkGeometryShown() const
{
    // Each remark edit's Validate(false) result is truncated to int.
    const auto value = [this](int id) {
        auto *edit = controlAs<oRealEdit>(id);
        return int(edit->Validate(false));
    };
    return {value(kEditRemarkX), value(kEditRemarkY), value(kEditRemarkWidth), value(kEditRemarkHeight)};
}

void CLayerInfoDlg::ApplyRemarkLook()
{
    m_editRemark->setFont(m_remarkFont);
    // FromRef turns the stored colours into QColor, and name() gives the #rrggbb form the style
    // sheet expects.
    m_editRemark->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid #1E1E1E; }")
                                    .arg(FromRef(m_remarkForeground).name(), FromRef(m_remarkBackground).name()));
}

// Width and height are clamped into the edits' ranges, while the left and top offsets are shown as
// stored.
void CLayerInfoDlg::FillRemark(const _LAYER_INFO &layer)
{
    controlAs<oRealEdit>(kEditRemarkX)->SetValue(float(layer.remarkLeft));
    controlAs<oRealEdit>(kEditRemarkY)->SetValue(float(layer.remarkTop));
    controlAs<oRealEdit>(kEditRemarkWidth)->SetValue(float(std::clamp(layer.remarkWidth, kRemarkMinSize, kRemarkMaxWidth)));
    controlAs<oRealEdit>(kEditRemarkHeight)
        ->SetValue(float(std::clamp(layer.remarkHeight, kRemarkMinSize, kRemarkMaxHeight)));
    // The label's font takes the record's height as its cell height.
    m_remarkFont.setPixelSize(std::clamp(layer.remarkHeight, kRemarkMinSize, kRemarkMaxHeight));
    m_remarkForeground = layer.remarkTextColor;
    m_remarkBackground = layer.remarkBackColor;
    m_editRemark->setText(layer.remark);
    ApplyRemarkLook();
}

void CLayerInfoDlg::MeasureRemarkText()
{
    const QSize size = slate::MeasureRemarkText(m_editRemark->text(), m_remarkFont);
    // A zero width or height, as an empty text may give, leaves the edits unchanged. Otherwise the
    // measured size is clamped into the remark ranges.
    if (size.width() == 0 || size.height() == 0)
        return;
    controlAs<oRealEdit>(kEditRemarkWidth)->SetValue(float(std::clamp(size.width(), kRemarkMinSize, kRemarkMaxWidth)));
    controlAs<oRealEdit>(kEditRemarkHeight)
        ->SetValue(float(std::clamp(size.height(), kRemarkMinSize, kRemarkMaxHeight)));
}

// Cancelling the dialog changes nothing.
void CLayerInfoDlg::OnRemarkFont()
{
    const std::optional<QFont> chosen = m_chooseFont ? m_chooseFont(m_remarkFont) : std::nullopt;
    if (!chosen)
        return;
    m_remarkFont = *chosen;
    // An empty label gets placeholder text so the preview and the measurement have something to
    // size.
    if (m_editRemark->text().isEmpty())
        m_editRemark->setText(QStringLiteral("Welcome"));
    ApplyRemarkLook();
    MeasureRemarkText();
}

// The reference selects which member the chosen colour is written back into. Cancelling keeps the
// old colour.
void CLayerInfoDlg::OnRemarkColour(bool foreground)
{
    std::uint32_t &colour = foreground ? m_remarkForeground : m_remarkBackground;
    const std::optional<QColor> chosen = m_chooseColour ? m_chooseColour(FromRef(colour)) : std::nullopt;
    if (!chosen)
        return;
    colour = ToRef(*chosen);
    ApplyRemarkLook();
}

void CLayerInfoDlg::Tell(const QString &key)
{
    const QString text = LoadLangString(key);
    // A key with no language string, or no asker, shows nothing.
    if (m_ask && !text.isEmpty())
        m_ask(this, text, QApplication::applicationName(), QMessageBox::Ok);
}

// Checks the placement first, then renders, then starts the upload; any failure on the way stops
// there with a message.
void CLayerInfoDlg::OnRemarkOk()
{
    _LAYER_INFO *layer = ShownRecord();
    if (!layer || (m_mayChange && !m_mayChange()))
        return;
    // The record takes the typed text before the checks, so the text stays even when placement or
    // rendering fails.
    layer->remark = m_editRemark->text();
    const RemarkGeometry geometry = RemarkGeometryShown();
    const RemarkPlacement placement = PlaceRemark(*layer, geometry, m_outputs);
    switch (placement.fit) {
    case RemarkFit::OutOfLayer: Tell(QStringLiteral("IDS_REMARK_OUT_OF_LAYER")); return;
    case RemarkFit::NotInScreens: Tell(QStringLiteral("IDS_REMARK_NO_SCREEN")); return;
    case RemarkFit::OnMoreScreens: Tell(QStringLiteral("IDS_REMARK_MORE_SCREENS")); return;
    case RemarkFit::Fits: break;
    }
    // Drawn before anything is announced: a picture that cannot be drawn sends nothing.
    std::vector<std::uint8_t> bits = RenderRemarkBits(layer->remark, m_remarkFont, geometry.width, geometry.height);
    if (bits.empty()) {
        Tell(QStringLiteral("IDS_REMARK_RENDER_FAILED"));
        return;
    }
    // With no upload channel it returns quietly after rendering.
    if (!m_uploads)
        return;
    BitmapUploadChannel::Request request;
    request.kind = BitmapKind::Remark;
    request.bytes = std::move(bits);
    // The modes and colours are read now and captured by value, so later changes on the panel do
    // not alter the geometry command sent once the upload starts.
    const CommandFrame::Params geometryParams =
        RemarkGeometryParams(placement, geometry, RemarkMode(true), m_remarkForeground, RemarkMode(false),
                             m_remarkBackground, layer->id);
    request.afterStart = [this, geometryParams] { m_layers.SendCommand(CMD_SET_REMARK_GEOMETRY, geometryParams); };
    request.finished = [this](BitmapUploadOutcome outcome) { RemarkFinished(outcome); };
    // Begin refusing means another upload holds the channel, and nothing is changed.
    if (!m_uploads->Begin(std::move(request))) {
        Tell(QStringLiteral("IDS_UPLOAD_BUSY"));
        return;
    }
    // The panel stays disabled until RemarkFinished re-enables it.
    m_bRemarkUploading = true;
    if (m_postBusy)
        m_postBusy(true);
    setEnabled(false);
    // The record takes the new geometry and colours only once the upload has started. m_shown is
    // copied from it so the two stay in step.
    layer->remarkLeft = geometry.x;
    layer->remarkTop = geometry.y;
    layer->remarkWidth = geometry.width;
    layer->remarkHeight = geometry.height;
    layer->remarkTextColor = m_remarkForeground;
    layer->remarkBackColor = m_remarkBackground;
    m_shown = *layer;
}

// Undoes the busy state OnRemarkOk set, whatever the outcome.
void CLayerInfoDlg::RemarkFinished(BitmapUploadOutcome outcome)
{
    m_bRemarkUploading = false;
    setEnabled(true);
    // The end command has gone (or nothing was sent): the busy display ends
    // here, as a caption's does, not only on a job-done report that may never come.
    if (m_postBusy)
        m_postBusy(false);
    // The operator closed the link: nothing to tell.
    if (outcome == BitmapUploadOutcome::Done || outcome == BitmapUploadOutcome::Closed)
        return;
    // TimedOut and NoAnswer have their own messages, and any other failure is reported as refused.
    const QString key = outcome == BitmapUploadOutcome::TimedOut ? QStringLiteral("IDS_REMARK_TIMEOUT")
                        : outcome == BitmapUploadOutcome::NoAnswer ? QStringLiteral("IDS_REMARK_NO_ANSWER")
                                                                   : QStringLiteral("IDS_REMARK_REFUSED");
    // Told once the reply handler or timer that ended the upload has returned.
    QTimer::singleShot(0, this, [this, key] { Tell(key); });
}

} // namespace slate
