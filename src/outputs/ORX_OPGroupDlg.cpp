/*
 * Shows a tool panel that lists the outputs, leaving out multi-preview and Ethernet ports, with a
 * check box per row. Checking a row adds its port to the current group in OutputGroups, and
 * unchecking removes it. FillOutputList rebuilds the rows and ShowGroup sets the marks from a
 * group. OnItemChanged turns real check flips into Add or Remove by comparing against the state
 * stored in each row. The "All" picture at the bottom flips every row through the same path.
 * Closing only hides the panel.
 */
#include "outputs/ORX_OPGroupDlg.h"

#include "controls/CGdipButton.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/files/LanguageFile.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "outputs/OutputGroups.h"
#include "platform/ProgramFolder.h"
#include "workarea/CaptionlessPanelFrame.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

namespace slate {

namespace {

// Pen colour of the "All" label, passed through ColorFromRef.
constexpr COLORREF kAllLabel = 0x1EFAFF;
// Column 0 items carry the row's port id under this role.
constexpr int kPortRole = Qt::UserRole;
constexpr int kCheckedRole = Qt::UserRole + 1; // the state the membership last saw

// Ports whose type is multi-preview or Ethernet are not listed.
bool Listed(PortId id)
{
    const std::uint16_t type = PortTypeMaskOf(id);
    return type != PortType::OutMultiPreview && type != PortType::OutEthernet;
}

} // namespace

// The table's palette follows the skin. The close button posts a close, which closeEvent turns
// into a hide.
ORX_OPGroupDlg::ORX_OPGroupDlg(OutputGroups &groups, const OutputTable &outputs, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), m_groups(groups), m_outputs(outputs)
{
    setObjectName(QStringLiteral("ORX_OPGroupDlg"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_list = new QTableWidget(this);
    m_list->setColumnCount(2);
    m_list->verticalHeader()->hide();
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setShowGrid(true);
    QPalette palette = m_list->palette();
    palette.setColor(QPalette::Base, ColorFromRef(skin::kFace));
    palette.setColor(QPalette::Text, ColorFromRef(skin::kText));
    palette.setColor(QPalette::Window, ColorFromRef(skin::kBackground));
    palette.setColor(QPalette::Button, ColorFromRef(skin::kBackground));
    palette.setColor(QPalette::ButtonText, ColorFromRef(skin::kText));
    m_list->setPalette(palette);
    bindControl(kList, m_list);
    connect(m_list, &QTableWidget::itemChanged, this, &ORX_OPGroupDlg::OnItemChanged);
    m_btnClose = new CGdipButton(this);
    m_btnClose->LoadStdImage(kPanelCloseImage);
    m_btnClose->LoadAltImage(kPanelCloseImage);
    bindControl(kButtonClose, m_btnClose);
    connect(m_btnClose, &QAbstractButton::clicked, this, [this] { PostCloseOnCommand(this); });
    resize(200, 600);
    ApplyLanguage();
}

void ORX_OPGroupDlg::FillOutputList()
{
    // Signals are blocked so building rows and setting their check state never reach OnItemChanged
    // or the groups. Row numbers count listed rows from 1, not output indexes.
    const QSignalBlocker quiet(m_list);
    m_list->setRowCount(0);
    int row = 0;
    for (const _OUTPUT_INFO &output : m_outputs.entries()) {
        const PortId id = output.port ? output.port->id : PortId(0);
        if (!Listed(id))
            continue;
        m_list->insertRow(row);
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        number->setTextAlignment(Qt::AlignCenter);
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Unchecked);
        number->setData(kPortRole, int(id));
        // Stored as false to match Unchecked, so the first real check is seen as a change.
        number->setData(kCheckedRole, false);
        auto *name = new QTableWidgetItem(output.port ? GetOutputPortName(id) : QStringLiteral("N/A"));
        name->setTextAlignment(Qt::AlignCenter);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_list->setItem(row, 0, number);
        m_list->setItem(row, 1, name);
        ++row;
    }
}

int ORX_OPGroupDlg::RowCount() const { return m_list->rowCount(); }

PortId ORX_OPGroupDlg::RowPort(int row) const
{
    const QTableWidgetItem *item = m_list->item(row, 0);
    // A missing item gives kNoPort.
    return item ? PortId(item->data(kPortRole).toInt()) : kNoPort;
}

bool ORX_OPGroupDlg::RowChecked(int row) const
{
    const QTableWidgetItem *item = m_list->item(row, 0);
    return item && item->checkState() == Qt::Checked;
}

void ORX_OPGroupDlg::SetRowChecked(int row, bool checked)
{
    if (QTableWidgetItem *item = m_list->item(row, 0))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void ORX_OPGroupDlg::ShowGroup(int group)
{
    if (group < 0 || group >= kOutputGroupCount)
        return;
    m_currentGroup = group;
    // The marks this sets reach the membership rule and change nothing there.
    for (int row = 0; row < RowCount(); ++row)
        SetRowChecked(row, m_groups.Contains(group, RowPort(row)));
}

// itemChanged fires for any data change, not only the check box. Comparing with the stored state
// lets only real flips through, and blocking signals while storing the new state keeps that
// setData from re-entering.
void ORX_OPGroupDlg::OnItemChanged(QTableWidgetItem *item)
{
    if (!item || item->column() != 0)
        return;
    const bool was = item->data(kCheckedRole).toBool();
    const bool now = item->checkState() == Qt::Checked;
    if (was == now)
        return;
    {
        const QSignalBlocker quiet(m_list);
        item->setData(kCheckedRole, now);
    }
    const PortId port = PortId(item->data(kPortRole).toInt());
    if (now)
        m_groups.Add(m_currentGroup, port);
    else
        m_groups.Remove(m_currentGroup, port);
}

// Signals are not blocked, so each row whose mark changes is added to or removed from the current
// group. update repaints the All picture.
void ORX_OPGroupDlg::ToggleAll()
{
    m_bAll = !m_bAll;
    for (int row = 0; row < RowCount(); ++row)
        SetRowChecked(row, m_bAll);
    update();
}

// Reloads the title, the All label and the column headers in the current language; the columns are
// 60 and 120 px wide.
void ORX_OPGroupDlg::ApplyLanguage()
{
    m_strTitle = LoadLangString(u"IDS_OUTPUTLIST_TITLE");
    m_strAll = LoadLangString(u"IDS_OUTPUTLIST_ALL");
    m_list->setHorizontalHeaderLabels({LoadLangString(u"IDS_OUTPUTLIST_COL0"), LoadLangString(u"IDS_OUTPUTLIST_COL1")});
    m_list->setColumnWidth(0, 60);
    m_list->setColumnWidth(1, 120);
    update();
}

void ORX_OPGroupDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(skin::kBackground));
    DrawPanelCaption(painter, width(), m_strTitle);
    // Both pictures are read once, on the first paint; the flag is set even if a read fails, and a
    // null picture is not drawn.
    if (!m_picturesRead) {
        m_checkedPicture = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
        m_uncheckedPicture = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
        m_picturesRead = true;
    }
    const QImage &check = m_bAll ? m_checkedPicture : m_uncheckedPicture;
    if (!check.isNull())
        painter.drawImage(m_rcAll.topLeft(), check);
    painter.setFont(SkinFont(20, QFont::Bold));
    painter.setPen(ColorFromRef(kAllLabel));
    // The label starts 6 px right of the box, is 120 px wide, and extends 6 px above and below it.
    painter.drawText(QRect(m_rcAll.right() + 6, m_rcAll.top() - 6, 120, m_rcAll.height() + 12),
                     Qt::AlignLeft | Qt::AlignVCenter, m_strAll);
}

void ORX_OPGroupDlg::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_btnClose->setGeometry(width() - kPanelCloseSize, 1, kPanelCloseSize, kPanelCloseSize);
    // The list leaves 32 px at the top for the caption and 30 px at the bottom for the 16×16 All
    // box.
    m_list->setGeometry(5, 32, width() - 10, height() - 62);
    m_rcAll = QRect(5, height() - 25, 16, 16);
}

void ORX_OPGroupDlg::closeEvent(QCloseEvent *event)
{
    // The close is refused and the panel hidden, so its rows and current group remain for the next
    // show.
    event->ignore();
    hide();
}

void ORX_OPGroupDlg::mousePressEvent(QMouseEvent *event)
{
    // A left click in the All box toggles every row; any other press may start a frame drag, and
    // goes to the base handler when StartFrameDragAt returns false.
    if (event->button() == Qt::LeftButton && m_rcAll.contains(event->position().toPoint())) {
        ToggleAll();
        return;
    }
    if (!StartFrameDragAt(this, event->globalPosition().toPoint(), event->button()))
        QWidget::mousePressEvent(event);
}

} // namespace slate
