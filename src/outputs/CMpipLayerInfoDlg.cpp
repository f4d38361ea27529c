/*
 * Builds a fixed-size dialog of eight labelled number edits, an "Image Crop" group with ON and OFF
 * toggles, and OK and Cancel, all placed from one table in dialog units. ShowWindowValues binds
 * one _MPIP_WINDOW record and fills the edits from it. Every editing handler returns at once until
 * a record is bound. A finished edit goes through CommitEdit, which stores that one field, then
 * ApplyEdits, which writes all fields and the crop state into the record and tells the editor
 * through m_changed. The crop toggles write the record's crop flag directly, and OK also switches
 * the window on before applying.
 */
#include "outputs/CMpipLayerInfoDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/CSxGroupBox.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "device/files/SettingsFile.h"
#include "shell/PaintBitmapBackground.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

namespace slate {

namespace {

// Dialog units of the 8-point dialog font.
constexpr int DluX(int x) { return x * 3 / 2; }
// For example, DluX(219) is 328 and DluY(209) is 339, because the integer division truncates
// 2717/8.
constexpr int DluY(int y) { return y * 13 / 8; }

// Image numbers handed to the buttons' LoadStdImage and LoadAltImage: the plain buttons use
// kButtonFace, and the toggles use kToggleUp, with kToggleDown as their alternate image.
constexpr int kButtonFace = 162;
constexpr int kToggleUp = 163;
constexpr int kToggleDown = 164;

// One row per edit, used to build the edits, to fill them and to enable the crop ones. The edit
// sits kLabelWidth units to the right of its label: the "H Pos." row at (10, 29) puts its label at
// (15, 47) pixels and its edit at x = (10 + 38) * 3 / 2 = 72.
struct FieldPlace {
    MpipField field;
    int labelId, editId;
    const char *caption;
    int x, y; // the label's place, dialog units; the edit follows it
};
// The edits are stored by place.field, not by row order. ApplyEdits reads every field index from 0
// to kMpipFieldCount, so each of those fields needs a row here to have an edit.
constexpr FieldPlace kFields[] = {
    {MpipField::Hs, CMpipLayerInfoDlg::kLabelHs, CMpipLayerInfoDlg::kEditHs, "H Pos.", 10, 29},
    {MpipField::Vs, CMpipLayerInfoDlg::kLabelVs, CMpipLayerInfoDlg::kEditVs, "V Pos.", 10, 53},
    {MpipField::Hac, CMpipLayerInfoDlg::kLabelHac, CMpipLayerInfoDlg::kEditHac, "Width", 112, 29},
    {MpipField::Vac, CMpipLayerInfoDlg::kLabelVac, CMpipLayerInfoDlg::kEditVac, "Height", 112, 53},
    {MpipField::CropHs, CMpipLayerInfoDlg::kLabelCropHs, CMpipLayerInfoDlg::kEditCropHs, "H Pos.", 16, 112},
    {MpipField::CropVs, CMpipLayerInfoDlg::kLabelCropVs, CMpipLayerInfoDlg::kEditCropVs, "V Pos.", 16, 129},
    {MpipField::CropHac, CMpipLayerInfoDlg::kLabelCropHac, CMpipLayerInfoDlg::kEditCropHac, "Width", 112, 112},
    {MpipField::CropVac, CMpipLayerInfoDlg::kLabelCropVac, CMpipLayerInfoDlg::kEditCropVac, "Height", 112, 129},
};
constexpr int kLabelWidth = 38;
constexpr int kEditWidth = 52;
constexpr int kEditHeight = 13;

// These four edits are enabled and disabled together by the ON and OFF toggles.
bool IsCropField(MpipField field)
{
    return field == MpipField::CropHs || field == MpipField::CropVs || field == MpipField::CropHac
           || field == MpipField::CropVac;
}

} // namespace

CMpipLayerInfoDlg::CMpipLayerInfoDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CMpipLayerInfoDlg"));
    setWindowTitle(QStringLiteral("Mulit-Preview Info"));
    setModal(false);
    // 219 by 209 dialog units gives 328 by 339 pixels, and the size is fixed.
    setFixedSize(DluX(219), DluY(209));
    ApplySkinPalette(this);
    const QFont font = SkinFont(13);

    m_group = new CSxGroupBox(this);
    m_group->setGeometry(DluX(7), DluY(99), DluX(205), DluY(73));
    m_group->SetTextColor(0xD5D5D5);
    m_group->SetBorderColor(0x1E1E1E, 0x1E1E1E);
    QFont groupFont(QStringLiteral("Arial"));
    groupFont.setPointSize(10);
    m_group->SetFont(groupFont);
    m_group->setText(QStringLiteral("Image Crop"));
    bindControl(kGroupCrop, m_group);

    for (const FieldPlace &place : kFields) {
        auto *label = new QLabel(QString::fromLatin1(place.caption), this);
        label->setTextFormat(Qt::PlainText);
        label->setFont(font);
        label->setGeometry(DluX(place.x), DluY(place.y), DluX(kLabelWidth), DluY(kEditHeight));
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
        label->setPalette(palette);
        bindControl(place.labelId, label);
        auto *edit = new CMyEdit(this);
        edit->setAlignment(Qt::AlignCenter);
        edit->setGeometry(DluX(place.x + kLabelWidth), DluY(place.y), DluX(kEditWidth), DluY(kEditHeight));
        bindControl(place.editId, edit);
        // Each field's edit is kept by its MpipField index, so Edit, ReadEdit and the loops reach
        // it without the table.
        m_edits[std::size_t(place.field)] = edit;
        const MpipField field = place.field;
        // The field is captured by value, so each edit commits its own field after the loop is
        // gone.
        connect(edit, &QLineEdit::editingFinished, this, [this, field] { CommitEdit(field); });
    }

    // Each button is created, given its image and caption font, and bound to its control id so the
    // language relabel finds it.
    auto button = [&](int id, const char *caption, QRect rect, int image) {
        auto *b = new CGdipButton(this);
        b->Create(QString::fromLatin1(caption), rect, this, id);
        b->LoadStdImage(image);
        b->SetCaptionFont(font);
        b->SetCaptionColor(skin::kText);
        bindControl(id, b);
        return b;
    };
    m_btnOn = button(kButtonOn, "ON", QRect(DluX(40), DluY(146), DluX(40), DluY(16)), kToggleUp);
    m_btnOn->LoadAltImage(kToggleDown);
    m_btnOn->EnableToggle(true);
    m_btnOff = button(kButtonOff, "OFF", QRect(DluX(130), DluY(146), DluX(40), DluY(16)), kToggleUp);
    m_btnOff->LoadAltImage(kToggleDown);
    m_btnOff->EnableToggle(true);
    // ON starts checked and OFF unchecked, until ShowWindowValues sets both from the bound record.
    m_btnOn->SetChecked(true);
    m_btnCancel = button(kButtonCancel, "Cancel", QRect(DluX(101), DluY(182), DluX(50), DluY(18)), kButtonFace);
    m_btnOk = button(kButtonOk, "OK", QRect(DluX(163), DluY(182), DluX(50), DluY(18)), kButtonFace);

    connect(m_btnOn, &QAbstractButton::clicked, this, [this] { OnCropButton(true); });
    connect(m_btnOff, &QAbstractButton::clicked, this, [this] { OnCropButton(false); });
    connect(m_btnOk, &QAbstractButton::clicked, this, &CMpipLayerInfoDlg::OnOk);
    // Cancel only hides the dialog. Values already committed by CommitEdit stay in the record.
    connect(m_btnCancel, &QAbstractButton::clicked, this, &QWidget::hide);
    // Run last, once the controls exist. With no window bound yet, the crop caption shows 0×0.
    ApplyLanguage();
}

int CMpipLayerInfoDlg::ReadEdit(MpipField field) const
{
    // Text that is no number reads as 0 (and is then clamped).
    return m_edits[std::size_t(field)]->text().trimmed().toInt();
}

// A null window returns before rebinding, so the record bound earlier stays bound.
void CMpipLayerInfoDlg::ShowWindowValues(_MPIP_WINDOW *window)
{
    if (!window)
        return;
    m_pWindow = window;
    MpipPrepareForDisplay(*window);
    for (const FieldPlace &place : kFields)
        m_edits[std::size_t(place.field)]->setText(QString::number(MpipFieldValue(*window, place.field)));
    // Any nonzero CROP_ONOFF counts as on. The toggles, and whether the four crop edits are
    // enabled, follow it.
    const bool crop = window->CROP_ONOFF != 0;
    m_btnOn->SetChecked(crop);
    m_btnOff->SetChecked(!crop);
    EnableCropEdits(crop);
    UpdateCropCaption();
}

void CMpipLayerInfoDlg::UpdateCropCaption()
{
    // The caption shows the record's CROP_HORG by CROP_VORG, for example "Image Crop(720×576)", or
    // 0×0 when no record is bound.
    const int w = m_pWindow ? m_pWindow->CROP_HORG : 0;
    const int h = m_pWindow ? m_pWindow->CROP_VORG : 0;
    // ByLanguage picks the English, Chinese or Russian form for the current language. The two
    // numbers fill %1 and %2.
    const QString format = ByLanguage(QStringLiteral("Image Crop(%1×%2)"), QStringLiteral("图像截取(%1×%2)"),
                                      QStringLiteral("Обрезка изображения(%1×%2)"));
    m_group->setText(format.arg(w).arg(h));
}

void CMpipLayerInfoDlg::EnableCropEdits(bool enable)
{
    for (const FieldPlace &place : kFields)
        if (IsCropField(place.field))
            m_edits[std::size_t(place.field)]->setEnabled(enable);
    m_group->update();
}

// Stores one field first, then the whole set. The value of the field's partner edit is passed
// along with the edited value.
void CMpipLayerInfoDlg::CommitEdit(MpipField field)
{
    if (!m_pWindow)
        return;
    const std::int32_t stored = MpipCommitField(*m_pWindow, field, ReadEdit(field), ReadEdit(MpipPartnerOf(field)));
    // The value MpipCommitField returns replaces the typed text, so the edit shows what the record
    // now holds.
    m_edits[std::size_t(field)]->setText(QString::number(stored));
    ApplyEdits();
}

void CMpipLayerInfoDlg::ApplyEdits()
{
    if (!m_pWindow)
        return;
    MpipFieldValues values{};
    for (int k = 0; k < kMpipFieldCount; ++k)
        values[std::size_t(k)] = ReadEdit(MpipField(k));
    // Crop is applied as on only when ON is checked and OFF is not. The two toggles are always set
    // as a pair, so this follows ON.
    MpipApplyFields(*m_pWindow, values, m_btnOn->GetChecked() && !m_btnOff->GetChecked());
    // m_changed may be unset. The record is still written, but no redraw is requested.
    if (m_changed)
        m_changed(*m_pWindow);
}

// Only the record's flag, the toggles and the crop edits' enabled state change here. The editor is
// not told until the next ApplyEdits.
void CMpipLayerInfoDlg::OnCropButton(bool on)
{
    if (!m_pWindow)
        return;
    m_btnOn->SetChecked(on);
    m_btnOff->SetChecked(!on);
    m_pWindow->CROP_ONOFF = on ? 1 : 0;
    EnableCropEdits(on);
}

void CMpipLayerInfoDlg::OnOk()
{
    if (!m_pWindow)
        return;
    // ONOFF is set before ApplyEdits, so the editor's redraw already sees the window switched on.
    m_pWindow->ONOFF = 1;
    ApplyEdits();
    hide();
}

void CMpipLayerInfoDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    UpdateCropCaption();
}

void CMpipLayerInfoDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
}

void CMpipLayerInfoDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter commits the edit it is typed in (the edit's own signal); here
    // Enter and Escape are swallowed so the dialog never closes by them.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMpipLayerInfoDlg::closeEvent(QCloseEvent *event)
{
    // Closing only hides the dialog: it is never destroyed before the editor.
    event->accept();
}

} // namespace slate
