/*
 * Shows a dialog for editing a MatrixRouting: two count editors, a 12-by-12 grid of toggle buttons
 * for the matrix inputs, Auto and Clear buttons, and a painted table with one row for each input
 * that has a port record. The controls are built only when the dialog is first shown, through the
 * setVisible override, and m_groupInputs being non-null marks that they exist. Every change goes
 * straight into m_routing, and the dialog then repaints to match it. Routing results reach the
 * operator through Tell, which shows language-file strings through the optional m_tell callback.
 */
#include "outputs/CMartixSettingDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CSxGroupBox.h"
#include "controls/LanguageRelabel.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/oRealEdit.h"
#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace slate {

namespace {

constexpr int kInputImage = 163;
constexpr int kInputImageChosen = 164;
constexpr int kConfigImage = 154;
// The table fills each column with up to this many input-table indexes and then starts a new
// column to the right.
constexpr int kRowsPerColumn = 20;
constexpr int kOutputCellWidth = 37;
constexpr int kInputCellWidth = 38;
constexpr COLORREF kTableLine = 0x9CEF;
// The smallest width of a row's name cell.
constexpr int kMinNameWidth = 96;
// Matches the right edge of the Clear button (715 + 200) plus a margin.
constexpr int kMatrixMinimumWidth = 940;
constexpr int kMatrixMinimumHeight = 480;

} // namespace

CMartixSettingDlg::CMartixSettingDlg(MatrixRouting &routing, const InputTable &inputs, QWidget *parent)
    : QDialog(parent), m_routing(routing), m_inputs(inputs)
{
    setObjectName(QStringLiteral("CMartixSettingDlg"));
    setWindowTitle(QStringLiteral(" Martix Setting"));
    // paintEvent fills the whole rectangle with the background first, so Qt need not clear the
    // window before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Its 144 buttons and their pictures wait for the first show.
    resize(1700, 720);
    // The input buttons and the table's heading whole; on a smaller screen
    // the table gives way.
    setMinimumSize(kMatrixMinimumWidth, kMatrixMinimumHeight);
}

void CMartixSettingDlg::setVisible(bool visible)
{
    // Building the controls before the base call means the first show already has the buttons, the
    // counts and the layout.
    if (visible)
        EnsureControls();
    QDialog::setVisible(visible);
}

void CMartixSettingDlg::EnsureControls()
{
    // Idempotent: the group box exists only once CreateControls has run.
    if (m_groupInputs)
        return;
    CreateControls();
    ApplyLanguage();
    m_editInputCount->SetValue(float(m_routing.InputCount()));
    m_editOutputCount->SetValue(float(m_routing.OutputCount()));
    ShowInputButtons();
    // The constructor's resize sets WA_Resized, so this branch normally runs. Without it the first
    // layout waits for a resizeEvent.
    if (testAttribute(Qt::WA_Resized))
        LayoutControls();
}

void CMartixSettingDlg::CreateControls()
{
    // Each helper also registers its control under its id, so LayoutControls and the language file
    // can find it with control(id).
    auto group = [this](int id, const char *text) {
        auto *box = new CSxGroupBox(this);
        box->setText(QString::fromUtf8(text));
        box->SetBorderColor(skin::kFrame, skin::kFrame);
        box->SetTextColor(skin::kText);
        box->SetFont(SkinPointFont(10));
        bindControl(id, box);
        return box;
    };
    m_groupInputs = group(kGroupInputs, "矩阵输入");
    m_groupTable = group(kGroupTable, "矩阵输出对应输入源(输入源：矩阵输出 ：矩阵输入)");
    auto label = [this](int id, const char *text) {
        auto *l = new QLabel(QString::fromUtf8(text), this);
        l->setFont(SkinFont(16));
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, ColorFromRef(skin::kText));
        l->setPalette(palette);
        bindControl(id, l);
    };
    label(kStaticInputCount, "矩阵输入个数:");
    label(kStaticOutputCount, "矩阵输出个数:");
    auto count = [this](int id) {
        auto *edit = new oRealEdit(this);
        SetControlId(edit, id);
        bindControl(id, edit);
        // Both counts accept 0 up to kMatrixPortCount.
        edit->SetRange(0, 0, kMatrixPortCount, skin::kFace, skin::kBackground);
        return edit;
    };
    m_editInputCount = count(kEditInputCount);
    m_editOutputCount = count(kEditOutputCount);
    // The value is truncated, so 3.9 becomes 3. The input count also updates the grid and emits
    // inputCountChanged; the output count goes straight to the routing and emits nothing.
    connect(m_editInputCount, &oRealEdit::realEditChanged, this,
            [this] { SetInputCount(int(std::trunc(m_editInputCount->GetValue()))); });
    connect(m_editOutputCount, &oRealEdit::realEditChanged, this,
            [this] { m_routing.SetOutputCount(int(std::trunc(m_editOutputCount->GetValue()))); });

    const QFont buttonFont = SkinFont(16, QFont::Bold);
    for (int k = 1; k <= kMatrixPortCount; ++k) {
        auto *button = new CGdipButton(this);
        // Captions and k are 1-based, and ids run from kFirstInputButton. The hidden state lasts
        // until ShowInputButtons shows the first InputCount buttons.
        button->Create(QString::number(k), QRect(), this, kFirstInputButton + k - 1);
        button->LoadStdImage(kInputImage);
        button->LoadAltImage(kInputImageChosen);
        button->EnableToggle(true);
        button->SetCaptionFont(buttonFont);
        button->SetCaptionColor(skin::kText);
        button->hide();
        bindControl(kFirstInputButton + k - 1, button);
        m_inputButtons[std::size_t(k - 1)] = button;
        // k is captured by value, so each button reports its own 1-based number.
        connect(button, &QAbstractButton::clicked, this, [this, k] { OnInputButton(k); });
    }
    auto config = [this, &buttonFont](int id, const char *text) {
        auto *button = new CGdipButton(this);
        button->Create(QString::fromUtf8(text), QRect(), this, id);
        button->LoadStdImage(kConfigImage);
        button->SetCaptionFont(buttonFont);
        button->SetCaptionColor(skin::kText);
        bindControl(id, button);
        return button;
    };
    connect(config(kButtonAuto, "Auto Configuration"), &QAbstractButton::clicked, this,
            &CMartixSettingDlg::OnAutoConfiguration);
    connect(config(kButtonClear, "Clear Configuration"), &QAbstractButton::clicked, this,
            &CMartixSettingDlg::OnClearConfiguration);
}

void CMartixSettingDlg::ApplyLanguage()
{
    ApplyLangToDialog(this, *this, kDialogId);
    // The table's heading stays whole in every language: the window's
    // minimum grows with it (the table box is the width less 470).
    if (m_groupTable)
        setMinimumWidth(std::max(kMatrixMinimumWidth, 470 + m_groupTable->titleSpan().d));
    update();
}

void CMartixSettingDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A resize that comes before the controls exist is skipped. EnsureControls lays them out
    // later.
    if (m_groupInputs)
        LayoutControls();
}

void CMartixSettingDlg::LayoutControls()
{
    control(kStaticInputCount)->setGeometry(10, 12, 150, 26);
    m_editInputCount->setGeometry(165, 12, 70, 26);
    control(kStaticOutputCount)->setGeometry(255, 12, 150, 26);
    m_editOutputCount->setGeometry(410, 12, 70, 26);
    control(kButtonAuto)->setGeometry(500, 10, 200, 30);
    control(kButtonClear)->setGeometry(715, 10, 200, 30);
    const int top = 50;
    // At the default 720 height the group boxes are 720 - 60 = 660 tall, and they never get
    // shorter than 200.
    const int height = std::max(200, this->height() - top - 10);
    m_groupInputs->setGeometry(10, top, 440, height);
    // Never past the window's edge: a narrower window shows fewer columns.
    m_groupTable->setGeometry(460, top, std::max(0, width() - 470), height);
    LayoutInputButtons();
}

void CMartixSettingDlg::LayoutInputButtons()
{
    const QRect box = m_groupInputs->geometry();
    // The grid is always 12 across and 12 down with 5-pixel gaps. In a 440 x 660 box a cell is
    // (440 - 60) / 12 = 31 wide and (660 - 80) / 12 = 48 tall.
    const int w = (box.width() - 60) / 12;
    const int h = (box.height() - 80) / 12;
    for (int k = 0; k < kMatrixPortCount; ++k)
        m_inputButtons[std::size_t(k)]->setGeometry(box.left() + 5 + (k % 12) * (w + 5),
                                                    box.top() + 20 + (k / 12) * (h + 5), w, h);
}

void CMartixSettingDlg::ShowInputButtons()
{
    if (!m_groupInputs)
        return;
    for (int k = 0; k < kMatrixPortCount; ++k)
        m_inputButtons[std::size_t(k)]->setVisible(k < m_routing.InputCount());
}

void CMartixSettingDlg::SetInputCount(int count)
{
    // The value is read back from the routing, not from the argument, so the editor and the
    // buttons show what the routing actually kept.
    m_routing.SetInputCount(count);
    if (m_editInputCount)
        m_editInputCount->SetValue(float(m_routing.InputCount()));
    ShowInputButtons();
    emit inputCountChanged(m_routing.InputCount());
}

void CMartixSettingDlg::SetOutputCount(int count)
{
    m_routing.SetOutputCount(count);
    if (m_editOutputCount)
        m_editOutputCount->SetValue(float(m_routing.OutputCount()));
}

void CMartixSettingDlg::Refresh()
{
    if (m_groupInputs) {
        m_editInputCount->SetValue(float(m_routing.InputCount()));
        m_editOutputCount->SetValue(float(m_routing.OutputCount()));
        ShowInputButtons();
    }
    // Emitted even before the controls exist, so listeners still hear the current count.
    emit inputCountChanged(m_routing.InputCount());
    update();
}

void CMartixSettingDlg::Tell(const char *key)
{
    const QString text = LoadLangString(QString::fromLatin1(key));
    if (m_tell)
        m_tell(text);
}

void CMartixSettingDlg::ReportRoute(MatrixRouteResult result)
{
    // Every other result, including Routed, stays silent.
    if (result == MatrixRouteResult::NotConfigured)
        Tell("IDS_MATRIX_NOT_CONFIGURED");
    else if (result == MatrixRouteResult::AllOutputsInUse)
        Tell("IDS_MATRIX_ALL_USED");
}

bool CMartixSettingDlg::SetMatrixInput(int a, int mode)
{
    // a is 0-based. An index out of range returns false and leaves the routing untouched.
    if (a < 0 || a >= kMatrixPortCount)
        return false;
    const MatrixRouteResult result = m_routing.SetMatrixInput(a, mode);
    update();
    ReportRoute(result);
    // True only when the routing reports Routed.
    return result == MatrixRouteResult::Routed;
}

void CMartixSettingDlg::OnInputButton(int k)
{
    if (k < 1 || k > kMatrixPortCount)
        return;
    // The buttons may not exist yet if this runs before the first show.
    EnsureControls();
    for (int i = 1; i <= kMatrixPortCount; ++i) {
        CGdipButton *button = InputButton(i);
        // The chosen face is dark too, framed in orange: every caption stays light.
        button->SetChecked(i == k);
        button->update();
    }
    // The window's own buttons serve the selected layer's input and change no source.
    const MatrixRouteResult result = m_routing.SetMatrixInput(k - 1, kMatrixSelectLayer, false);
    update();
    ReportRoute(result);
}

void CMartixSettingDlg::OnAutoConfiguration()
{
    m_routing.AutoConfigure();
    update();
    emit autoConfigurationStarted();
}

void CMartixSettingDlg::OnClearConfiguration()
{
    m_routing.ClearConfiguration();
    update();
}

// --- the routing table

// The name cell takes its share of the box, but never less than an input's
// longest name ("12-HDMI4K A") needs.
int CMartixSettingDlg::NameWidth() const { return std::max(kMinNameWidth, (m_groupTable->width() - 600) / 8); }

// The name cell, the output-number cell and the input-number cell. At the minimum that is 96 + 37
// + 38 = 171.
int CMartixSettingDlg::RowWidth() const { return NameWidth() + kOutputCellWidth + kInputCellWidth; }

std::optional<QRect> CMartixSettingDlg::RowRect(int inputIndex) const
{
    const _INPUT_INFO *input = m_inputs.at(inputIndex);
    // Inputs with no port record have no row, and there is no row before the controls exist.
    if (!input || !input->port || !m_groupTable)
        return std::nullopt;
    const QRect box = m_groupTable->geometry();
    // Rows are 27 tall at a box height of 660: (660 - 120) / 20 = 27.
    const int h = std::max(1, (box.height() - 120) / kRowsPerColumn);
    const int column = inputIndex / kRowsPerColumn;
    // Rows without a port record take no place, but the columns break by table index.
    int slot = 0;
    // Example: index 23 is in column 1. If index 21 has no port, indexes 20 and 22 count, so slot
    // is 2 and the row sits two rows down, 5 + 171 pixels from the box's left.
    for (int j = column * kRowsPerColumn; j < inputIndex; ++j)
        if (const _INPUT_INFO *other = m_inputs.at(j); other && other->port)
            ++slot;
    return QRect(box.left() + 5 + column * RowWidth(), box.top() + 20 + slot * (h + 5), RowWidth(), h);
}

QRect CMartixSettingDlg::OutputCell(const QRect &row) const
{
    return QRect(row.left() + NameWidth(), row.top(), kOutputCellWidth, row.height());
}

void CMartixSettingDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    painter.setFont(SkinFont(14));
    const auto &links = m_routing.InputToOutput();
    const auto &switched = m_routing.OutputToInput();
    const int count = int(m_inputs.count());
    for (int i = 0; i < count; ++i) {
        const std::optional<QRect> row = RowRect(i);
        if (!row)
            continue;
        // RowRect returned a row only because this input has a port, so the pointer is non-null
        // here.
        const PortId id = m_inputs.at(i)->port->id;
        const int name = NameWidth();
        painter.setPen(ColorFromRef(skin::kText));
        painter.drawText(QRect(row->left(), row->top(), name, row->height()), Qt::AlignCenter,
                         m_inputs.GetInputNameAt(i));
        painter.setPen(ColorFromRef(kTableLine));
        painter.drawRect(row->adjusted(0, 0, -1, -1));
        painter.drawLine(row->left() + name, row->top(), row->left() + name, row->bottom());
        painter.drawLine(row->left() + name + kOutputCellWidth, row->top(), row->left() + name + kOutputCellWidth,
                         row->bottom());
        const auto link = links.find(id);
        // An input with no output link shows only its name and empty cells.
        if (link == links.end())
            continue;
        painter.setPen(ColorFromRef(skin::kText));
        painter.drawText(OutputCell(*row), Qt::AlignCenter, QString::number(link->second));
        // links maps an input port id to an output number, and switched maps an output number back
        // to an input. The third cell is drawn only when that output has a known input.
        if (const auto known = switched.find(link->second); known != switched.end())
            painter.drawText(QRect(row->left() + name + kOutputCellWidth, row->top(), kInputCellWidth, row->height()),
                             Qt::AlignCenter, QString::number(known->second));
    }
}

void CMartixSettingDlg::OnTableDoubleClick(QPoint point)
{
    const int count = int(m_inputs.count());
    for (int i = 0; i < count; ++i) {
        const std::optional<QRect> row = RowRect(i);
        if (!row)
            continue;
        // The 2-pixel inset keeps a click on a cell's border from opening the editor.
        const QRect cell = OutputCell(*row).adjusted(2, 2, -2, -2);
        if (!cell.contains(point))
            continue;
        // A single editor is created the first time it is needed and then reused for every cell.
        if (!m_cellEdit) {
            m_cellEdit = new oRealEdit(this);
            SetControlId(m_cellEdit, kCellEdit);
            m_cellEdit->SetRange(0, 0, kMatrixPortCount, skin::kFace, skin::kFace);
            m_cellEdit->setMaxLength(15);
            connect(m_cellEdit, &oRealEdit::realEditChanged, this, &CMartixSettingDlg::OnCellEdited);
        }
        const auto link = m_routing.InputToOutput().find(m_inputs.at(i)->port->id);
        // An unlinked input starts the editor at 0.
        m_cellEdit->SetValue(link != m_routing.InputToOutput().end() ? float(link->second) : 0.0f);
        m_cellEdit->setGeometry(cell);
        m_cellEdit->show();
        m_cellEdit->setFocus(Qt::OtherFocusReason);
        m_cellEdit->selectAll();
        // This is the input-table index, not the port id. OnCellEdited looks it up again because
        // the table may change while the editor is open.
        m_cellInput = i;
        return;
    }
}

void CMartixSettingDlg::OnCellEdited()
{
    // Edits arriving while the editor is hidden are ignored, so a value is handled only once.
    if (!m_cellEdit || !m_cellEdit->isVisible())
        return;
    m_cellEdit->hide();
    update();
    const int v = int(std::trunc(m_cellEdit->GetValue()));
    const _INPUT_INFO *input = m_inputs.at(m_cellInput);
    // The input lost its port while the editor was open. Only the range warning still applies.
    if (!input || !input->port) {
        if (v > m_routing.OutputCount())
            Tell("IDS_MATRIX_BEYOND_OUTPUTS");
        return;
    }
    // Every other cell result changes the routing silently. The table repaints to show it.
    switch (m_routing.EditCell(input->port->id, v)) {
    case MatrixCellResult::BeyondOutputs: Tell("IDS_MATRIX_BEYOND_OUTPUTS"); break;
    case MatrixCellResult::AlreadyLinked: Tell("IDS_MATRIX_ALREADY_LINKED"); break;
    default: break;
    }
    update();
}

void CMartixSettingDlg::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        OnTableDoubleClick(event->position().toPoint());
}

void CMartixSettingDlg::mousePressEvent(QMouseEvent *event)
{
    // Clicking anywhere on the dialog takes the keyboard focus, so focus leaves an open cell
    // editor.
    setFocus(Qt::MouseFocusReason);
    QDialog::mousePressEvent(event);
}

void CMartixSettingDlg::keyPressEvent(QKeyEvent *event)
{
    // Enter and Escape never close or confirm the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Accepting the key here stops QDialog's default handling, which would accept or reject
        // the dialog.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace slate
