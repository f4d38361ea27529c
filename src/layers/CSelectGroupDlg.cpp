/*
 * Builds the group membership dialog: a two-column table of layer slots (number with a check box,
 * and source name), a painted "All" box and an OK button. m_bLayerChecked holds the checks.
 * OpenGroup loads them from the group's mask, and the table's itemChanged handler copies the
 * user's clicks back. ToggleAll sets or clears them all and refills the table, and OnOK stores
 * them in the group set. m_bFilling keeps the handler quiet while FillList writes items.
 */
#include "layers/CSelectGroupDlg.h"

#include "controls/CButtonST.h"
#include "controls/SkinColors.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/PortName.h"
#include "platform/ProgramFolder.h"
#include "shell/PaintBitmapBackground.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>

namespace slate {

namespace {

// These colours are COLORREF values, converted with ColorFromRef where used.
constexpr COLORREF kListBackground = 0x101010;
constexpr COLORREF kListText = 0xD5D5D5;
constexpr COLORREF kAllText = 0x1EFAFF;
// The side of the painted "All" box in pixels, matching the check picture drawn at its corner.
constexpr int kAllSize = 16;
// 141 x 370 dialog units; the list and OK at their template places.
constexpr QSize kClient(212, 601);
// These are only the starting places. With the 212 x 601 client, resizeEvent computes the same
// ones again (OK at 156, 554; list 191 x 539).
constexpr QRect kListRect(10, 11, 191, 539);
constexpr QRect kOkRect(156, 554, 45, 36);

// Returns "N/A" without inputs or a port. For a 4K port it appends the area letter for area4k 1 to
// 4, e.g. 2 appends 'B'; other area values append nothing.
QString SourceText(const _LAYER_INFO &layer, const InputTable &inputs)
{
    if (inputs.empty() || IsNoPort(layer.sourcePort()))
        return QStringLiteral("N/A");
    QString text = GetInputPortName(layer.sourcePort(), inputs);
    if (PortTypeMaskOf(layer.sourcePort()) == PortType::FourK && layer.area4k >= 1 && layer.area4k <= 4)
        text += QChar(u'A' + layer.area4k - 1);
    return text;
}

} // namespace

CSelectGroupDlg::CSelectGroupDlg(LayerGroupSet &groups, const LayerTable &layers, const InputTable &inputs,
                                 QWidget *parent)
    : QDialog(parent), m_groups(groups), m_layers(layers), m_inputs(inputs)
{
    setObjectName(QStringLiteral("CSelectGroupDlg"));
    ApplySkinPalette(this);
    resize(kClient);
    m_listLayers = new QTableWidget(this);
    m_listLayers->setObjectName(QStringLiteral("GroupMembers"));
    m_listLayers->setGeometry(kListRect);
    m_listLayers->verticalHeader()->hide();
    m_listLayers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_listLayers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_listLayers->setShowGrid(true);
    // The check boxes are the program's own pictures, visible on the dark rows.
    m_listLayers->setStyleSheet(
        QStringLiteral("QTableWidget { background: %1; color: %2; gridline-color: #2E2E2E; }"
                       "QHeaderView::section { background: #353535; color: %2; }"
                       "QTableWidget::indicator:unchecked { image: url(%3); }"
                       "QTableWidget::indicator:checked { image: url(%4); }")
            .arg(ColorFromRef(kListBackground).name(), ColorFromRef(kListText).name(),
                 platform::programFile(QStringLiteral("Image/checkout.png")),
                 platform::programFile(QStringLiteral("Image/checkin.png"))));
    bindControl(kListId, m_listLayers);
    connect(m_listLayers, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Items written by FillList and the source column are ignored. The layer comes from the
        // item's UserRole data and is range-checked before it sets a check.
        if (m_bFilling || item->column() != 0)
            return;
        const int layer = item->data(Qt::UserRole).toInt();
        if (layer >= 0 && layer < kLayerCount)
            m_bLayerChecked[std::size_t(layer)] = item->checkState() == Qt::Checked;
    });

    m_btnOK = new CButtonST(this);
    m_btnOK->setText(QStringLiteral("OK"));
    m_btnOK->setGeometry(kOkRect);
    m_btnOK->SetColor(1, skin::kAccent);
    m_btnOK->SetColor(3, skin::kAccent);
    m_btnOK->SetColor(5, skin::kAccent);
    m_btnOK->SetFlat(false);
    m_btnOK->setFont(SkinFont(20, QFont::Bold));
    bindControl(kButtonOk, m_btnOK);
    connect(m_btnOK, &QAbstractButton::clicked, this, &CSelectGroupDlg::OnOK);

    // Index 1, the ticked picture, is drawn for the "All" box when m_bAllChecked is set.
    m_checkImage[0] = LoadPngFile(platform::programFile(QStringLiteral("Image/checkout.png")));
    m_checkImage[1] = LoadPngFile(platform::programFile(QStringLiteral("Image/checkin.png")));
    InitColumns();
    // Starts at x 20, level with OK's top; resizeEvent later centres it on OK vertically.
    m_rcAll = QRect(20, kOkRect.top(), kAllSize, kAllSize);
}

void CSelectGroupDlg::SetColumnTitles(const QString &layers, const QString &source)
{
    // Only stored; the header shows them once InitColumns runs again.
    m_strColumnTitle = {layers, source};
}

void CSelectGroupDlg::InitColumns()
{
    m_listLayers->setColumnCount(2);
    m_listLayers->setHorizontalHeaderLabels({m_strColumnTitle[0], m_strColumnTitle[1]});
    m_listLayers->setColumnWidth(0, 60);
    m_listLayers->setColumnWidth(1, 100);
    m_listLayers->horizontalHeader()->setStretchLastSection(true);
}

void CSelectGroupDlg::SetCurrentGroup(int group)
{
    // A group out of range is ignored and the current group is kept.
    if (group < 0 || group >= kLayerGroupCount)
        return;
    m_nGroup = group;
    // The "All" box starts ticked only when the group's mask is full. The repainted area reaches
    // 40 px right of the box, toward its label.
    m_bAllChecked = IsGroupFull(m_groups.mask(group));
    update(m_rcAll.adjusted(0, 0, 40, 0));
}

void CSelectGroupDlg::OpenGroup(int group)
{
    SetCurrentGroup(group);
    // Read after SetCurrentGroup, so an invalid group reloads the previous group's mask.
    m_bLayerChecked = ChecksFromMask(m_groups.mask(m_nGroup));
    FillList();
    show();
    raise();
}

void CSelectGroupDlg::FillList()
{
    // The flag keeps itemChanged from writing back, and updates stay off until every row is set.
    m_bFilling = true;
    m_listLayers->setUpdatesEnabled(false);
    m_listLayers->clearContents();
    // One row per slot, with the row index equal to the layer id (id 0 shows "1"). Records with an
    // id out of range are skipped, and slots without a record stay empty.
    m_listLayers->setRowCount(kLayerCount);
    for (const _LAYER_INFO &layer : m_layers.records()) {
        if (layer.id < 0 || layer.id >= kLayerCount)
            continue;
        auto *number = new QTableWidgetItem(QString::number(layer.id + 1));
        number->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        number->setCheckState(m_bLayerChecked[std::size_t(layer.id)] ? Qt::Checked : Qt::Unchecked);
        number->setData(Qt::UserRole, layer.id);
        number->setTextAlignment(Qt::AlignCenter);
        auto *source = new QTableWidgetItem(SourceText(layer, m_inputs));
        source->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        source->setTextAlignment(Qt::AlignCenter);
        m_listLayers->setItem(layer.id, 0, number);
        m_listLayers->setItem(layer.id, 1, source);
    }
    m_listLayers->setUpdatesEnabled(true);
    m_bFilling = false;
}

void CSelectGroupDlg::SetLayerChecked(int layer, bool checked)
{
    if (layer < 0 || layer >= kLayerCount)
        return;
    // A row not yet filled has no item, but the stored check is still set. setCheckState fires
    // itemChanged, which writes the same value.
    if (QTableWidgetItem *item = m_listLayers->item(layer, 0))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_bLayerChecked[std::size_t(layer)] = checked;
}

void CSelectGroupDlg::ToggleAll()
{
    // Flips the current state, then FillList redraws every row's check from m_bLayerChecked.
    m_bAllChecked = !m_bAllChecked;
    if (m_bAllChecked)
        m_bLayerChecked.set();
    else
        m_bLayerChecked.reset();
    FillList();
    update(m_rcAll.adjusted(0, 0, 40, 0));
}

void CSelectGroupDlg::OnOK()
{
    // Stores the checks in the current group and then closes the dialog as accepted.
    m_groups.StoreMembers(m_nGroup, m_bLayerChecked);
    accept();
}

void CSelectGroupDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintBitmapBackground(this, painter);
    const QImage &box = m_checkImage[m_bAllChecked ? 1 : 0];
    if (!box.isNull())
        painter.drawImage(m_rcAll.topLeft(), box);
    painter.setFont(SkinFont(20));
    painter.setPen(ColorFromRef(kAllText));
    const QFontMetrics metrics(painter.font());
    const QString all = QStringLiteral("All");
    const int w = metrics.horizontalAdvance(all);
    // The label starts 5 px right of the box and is 6 px taller above and below, centred
    // vertically.
    painter.drawText(QRect(m_rcAll.right() + 5, m_rcAll.top() - 6, w + 4, m_rcAll.height() + 12),
                     Qt::AlignLeft | Qt::AlignVCenter, all);
}

void CSelectGroupDlg::mousePressEvent(QMouseEvent *event)
{
    // A left press inside the box toggles all rows; other presses go to QDialog.
    if (event->button() == Qt::LeftButton && m_rcAll.contains(event->position().toPoint())) {
        ToggleAll();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CSelectGroupDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // OK keeps an 11 px margin at the bottom and right: a 601 px height gives okTop 554. The list
    // ends 15 px above OK.
    const int okTop = height() - kOkRect.height() - 11;
    m_btnOK->move(width() - kOkRect.width() - 11, okTop);
    m_listLayers->setGeometry(10, 11, width() - 21, okTop - 15);
    // Centres the box on OK: (36 - 16) / 2 = 10, so its top is okTop + 10.
    m_rcAll.moveTop(okTop + (kOkRect.height() - kAllSize) / 2);
}

} // namespace slate
