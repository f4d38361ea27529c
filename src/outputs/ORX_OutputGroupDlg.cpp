/*
 * Runs the output-group window: sixteen row pictures with group names, a select button beside
 * each, a close button and a caption strip for dragging. resizeEvent lays out the rows into
 * m_rows, which painting, clicks and the name editor all read. A left press marks a row, and its
 * release opens the output list for that group beside this window. A right press opens an in-place
 * editor; its text goes to the group table on Enter or on the next left press, and is dropped on
 * Escape or close.
 */
#include "outputs/ORX_OutputGroupDlg.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/tables/OutputTable.h"
#include "outputs/ORX_OPGroupDlg.h"
#include "platform/ProgramFolder.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace slate {

namespace {

constexpr int kSelectImage = 32908;
constexpr int kSelectSize = 16;
// The sixteen rows, 30 high, fit between the menu bar and the band below
// the work area.
constexpr int kRowsTop = 37;
constexpr int kRowHeight = 30;
constexpr int kRowStep = 34;
// With 16 groups this is 37 + 34 * 16 + 5 = 586 pixels; the last row ends at 37 + 34 * 15 + 30 =
// 577, which leaves a small margin.
constexpr int kPanelHeight = kRowsTop + kRowStep * kOutputGroupCount + 5;

} // namespace

ORX_OutputGroupDlg::ORX_OutputGroupDlg(OutputGroups &groups, const OutputTable &outputs, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_groups(groups), m_outputs(outputs)
{
    setObjectName(QStringLiteral("ORX_OutputGroupDlg"));
    // paintEvent fills the whole rectangle first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kButtonClose, m_btnClose);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });
    for (int g = 0; g < kOutputGroupCount; ++g) {
        auto *button = new CGdipButton(this);
        button->LoadStdImage(kSelectImage);
        button->resize(kSelectSize, kSelectSize);
        bindControl(kFirstSelectButton + g, button);
        m_selectButtons[std::size_t(g)] = button;
        connect(button, &QAbstractButton::clicked, this, [this, g] { OnGroupCommand(g); });
    }
    // The list reads the same group table and output table as this window, and it stays hidden
    // until a row is released.
    m_outputList = new ORX_OPGroupDlg(m_groups, m_outputs, this);
    m_outputList->hide();
    resize(260, kPanelHeight);
    // Every row in sight: never made shorter to fit a place.
    setMinimumHeight(kPanelHeight);
    ApplyLanguage();
}

void ORX_OutputGroupDlg::ResetGroups()
{
    m_groups.ResetGroups();
    update();
}

void ORX_OutputGroupDlg::ApplyLanguage()
{
    m_strTitle = LoadLangString(u"IDS_OUTPUTGROUP_TITLE");
    m_outputList->ApplyLanguage();
    update();
}

void ORX_OutputGroupDlg::OnGroupCommand(int group)
{
    const auto &members = m_groups.Members(group);
    // An empty group or an unset selector does nothing; otherwise only the first member counts.
    if (members.empty() || !m_select)
        return;
    const _OUTPUT_INFO *output = m_outputs.FindOutputByPortId(members.front());
    // A first member that is not in the output table, or one without a screen, sends nullopt,
    // which clears the canvas selection.
    m_select(output && output->screen ? std::optional<PortId>(output->screen->outputPortId()) : std::nullopt);
}

void ORX_OutputGroupDlg::PressRow(QPoint point)
{
    // A press anywhere commits a pending name first, so the editor never stays open past a click
    // elsewhere.
    EndNameEdit();
    for (int g = 0; g < kOutputGroupCount; ++g) {
        if (m_rows[std::size_t(g)].contains(point)) {
            m_pressed[std::size_t(g)] = true;
            update(m_rows[std::size_t(g)]);
        }
    }
}

void ORX_OutputGroupDlg::ReleaseRow(QPoint point)
{
    for (int g = 0; g < kOutputGroupCount; ++g) {
        if (!m_rows[std::size_t(g)].contains(point))
            continue;
        m_pressed[std::size_t(g)] = false;
        update(m_rows[std::size_t(g)]);
        // The list is refilled for group g and placed before it is shown, so it never appears at a
        // stale position.
        m_outputList->ShowGroup(g);
        PlaceOutputList();
        m_outputList->show();
        m_outputList->raise();
    }
}

void ORX_OutputGroupDlg::StartNameEdit(int group)
{
    if (group < 0 || group >= kOutputGroupCount)
        return;
    // The editor is made on first use and then reused; the event filter lets eventFilter catch
    // Enter and Escape.
    if (!m_nameEdit) {
        m_nameEdit = new CMyEdit(this);
        m_nameEdit->setFont(font());
        bindControl(kNameEdit, m_nameEdit);
        m_nameEdit->installEventFilter(this);
    }
    m_nameEdit->setText(m_groups.Name(group));
    m_nameEdit->setGeometry(m_rows[std::size_t(group)]);
    m_nameEdit->show();
    m_nameEdit->setFocus(Qt::OtherFocusReason);
    m_nameEdit->selectAll();
    m_editedRow = group;
}

void ORX_OutputGroupDlg::EndNameEdit()
{
    if (!m_nameEdit || !m_nameEdit->isVisible())
        return;
    m_nameEdit->hide();
    if (m_editedRow >= 0) {
        m_groups.SetName(m_editedRow, m_nameEdit->text());
        update(m_rows[std::size_t(m_editedRow)].adjusted(-10, -10, 10, 10));
        m_editedRow = -1;
    }
}

void ORX_OutputGroupDlg::CancelNameEdit()
{
    if (!m_nameEdit || !m_nameEdit->isVisible())
        return;
    m_nameEdit->hide();
    if (m_editedRow >= 0)
        update(m_rows[std::size_t(m_editedRow)].adjusted(-10, -10, 10, 10));
    m_editedRow = -1;
}

bool ORX_OutputGroupDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_nameEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            EndNameEdit();
            // Returning true consumes the key, so the editor does not also receive it.
            return true;
        }
        if (key == Qt::Key_Escape) {
            CancelNameEdit();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ORX_OutputGroupDlg::PlaceOutputList()
{
    // Beside the group window, to its left, kept on the screen.
    const QRect frame = geometry();
    // The list goes two window widths left of this window's left edge, with the same top and size.
    // With left 600 and width 260 it starts at 80, and only its left edge is pulled back onto the
    // screen's available area.
    QRect target(frame.left() - 2 * frame.width(), frame.top(), frame.width(), frame.height());
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        if (target.left() < area.left())
            target.moveLeft(area.left());
    }
    m_outputList->setGeometry(target);
}

void ORX_OutputGroupDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    // The pictures are read from the program folder once, at the first paint, and kept even when a
    // file is missing.
    if (!m_picturesRead) {
        m_rowPicture = LoadPngFile(platform::programFile(QStringLiteral("Image/GroupB.png")));
        m_pressedRowPicture = LoadPngFile(platform::programFile(QStringLiteral("Image/GroupA.png")));
        m_picturesRead = true;
    }
    painter.setFont(SkinFont(16));
    painter.setPen(ColorFromRef(skin::kText));
    for (int g = 0; g < kOutputGroupCount; ++g) {
        const QImage &picture = m_pressed[std::size_t(g)] ? m_pressedRowPicture : m_rowPicture;
        // A missing picture hides the row's name too, while the select button beside it stays.
        if (picture.isNull())
            continue; // no picture, no row
        const QRect row = m_rows[std::size_t(g)];
        painter.drawImage(row, picture);
        painter.drawText(row, Qt::AlignCenter, m_groups.Name(g));
    }
    DrawPanelCaption(painter, width(), m_strTitle);
}

void ORX_OutputGroupDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    for (int g = 0; g < kOutputGroupCount; ++g) {
        // Row g starts at y = 37 + 34g and is 30 high. At width 260 it spans x 5 to 229, and its
        // select button sits at x 240, centred on the row at top + 14 - 8.
        const QRect row(5, kRowsTop + kRowStep * g, width() - 35, kRowHeight);
        m_rows[std::size_t(g)] = row;
        m_selectButtons[std::size_t(g)]->move(width() - 20, row.center().y() - kSelectSize / 2);
    }
    if (m_outputList->isVisible())
        PlaceOutputList();
}

void ORX_OutputGroupDlg::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_outputList->isVisible())
        PlaceOutputList();
}

void ORX_OutputGroupDlg::closeEvent(QCloseEvent *event)
{
    // Ignoring the event leaves the window hidden rather than closed, so it can be shown again; a
    // pending name is discarded.
    event->ignore();
    CancelNameEdit();
    m_outputList->hide();
    hide();
}

void ORX_OutputGroupDlg::mousePressEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        for (int g = 0; g < kOutputGroupCount; ++g)
            if (m_rows[std::size_t(g)].contains(point))
                StartNameEdit(g);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (point.y() < kPanelCaptionHeight) {
        EndNameEdit();
        StartFrameDragAt(this, event->globalPosition().toPoint(), event->button());
        return;
    }
    PressRow(point);
}

void ORX_OutputGroupDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        ReleaseRow(event->position().toPoint());
}

} // namespace slate
