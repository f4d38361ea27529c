/*
 * Implements the list shown in a drop button's popup. Items keep a data value, flags and two text
 * colours in custom item roles, and a delegate paints each row from them. Only a left-button
 * release on a choosable item counts as a choice and goes to the owning button. Navigation keys
 * and Escape close the popup and restore the remembered selection, and losing focus closes it too.
 * Flags and text colour set on an item become the defaults for items later added with AddString,
 * while AddItem resets those defaults first.
 */
#include "controls/CDropList.h"

#include "controls/CDropButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace slate {

namespace {
enum Role : int {
    // The roles start at Qt::UserRole so they cannot collide with the display text.
    kDataRole = Qt::UserRole,
    kFlagsRole,
    kTextColourRole,
    kSelectedTextColourRole,
};
} // namespace

// Paints one item: a framed cell in the list colour, the selection bar, grey text
// for an item that cannot be chosen.
class DropItemDelegate : public QStyledItemDelegate
{
public:
    explicit DropItemDelegate(CDropList *list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // Every row is m_itemHeight high and as wide as the view gives it.
        return QSize(option.rect.width(), m_list->m_itemHeight);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Selected means the current row, whatever the selection model holds.
        const bool selected = index.row() == m_list->currentRow();
        const bool notChoosable = index.data(kFlagsRole).toInt() & CDropList::kItemNotChoosable;
        COLORREF fill = m_list->m_itemBrush;
        COLORREF text = index.data(kTextColourRole).toUInt();
        // A non-choosable item is grey on the normal fill even when it is the current row.
        if (notChoosable) {
            text = skin::kGreyText;
        } else if (selected) {
            fill = m_list->m_selectionBrush;
            text = index.data(kSelectedTextColourRole).toUInt();
        }
        p->save();
        p->setPen(ColorFromRef(m_list->m_itemBrush));
        p->setBrush(ColorFromRef(fill));
        // The cell outline is in the list colour and is drawn one pixel up and left, so
        // neighbouring cells share their lines.
        p->drawRect(option.rect.adjusted(-1, -1, 0, 0));
        p->setPen(ColorFromRef(text));
        p->setFont(m_list->font());
        // Text gets 4 pixels of padding on the left and 5 on the right.
        const QRect textRect = option.rect.adjusted(4, 0, -5, 0);
        const QString shown = p->fontMetrics().elidedText(index.data(Qt::DisplayRole).toString(),
                                                          Qt::ElideRight, textRect.width());
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        p->restore();
    }

private:
    CDropList *m_list;
};

CDropList::CDropList(CDropButton *owner, QWidget *parent) : QListWidget(parent), m_owner(owner)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Uniform sizes suit the fixed m_itemHeight that every row shares.
    setUniformItemSizes(true);
    setMouseTracking(true);
    // The delegate is parented to the list and goes with it.
    setItemDelegate(new DropItemDelegate(this));
    applyColors();
}

void CDropList::applyColors()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, ColorFromRef(m_itemBrush));
    pal.setColor(QPalette::Window, ColorFromRef(m_itemBrush));
    setPalette(pal);
    viewport()->update();
}

int CDropList::AddItem(const QString &text)
{
    // Adding a second item sets the current row to the remembered selection first.
    if (count() == 1)
        setCurrentRow(m_remembered);
    m_lastTextColour = skin::kText;
    m_lastSelectedTextColour = 0;
    m_lastFlags = kItemFlagsDefault;
    // AddString alone keeps whatever defaults the last SetItemFlags or SetItemTextColor left.
    return AddString(text);
}

int CDropList::AddString(const QString &text)
{
    auto *item = new QListWidgetItem(text);
    item->setData(kDataRole, 0u);
    item->setData(kFlagsRole, m_lastFlags);
    item->setData(kTextColourRole, m_lastTextColour);
    item->setData(kSelectedTextColourRole, m_lastSelectedTextColour);
    addItem(item);
    // Returns the new row: the first item is 0.
    return count() - 1;
}

void CDropList::SetCurSel(int index)
{
    // An out-of-range index leaves no current row.
    setCurrentRow(index >= 0 && index < count() ? index : -1);
    viewport()->update();
}

void CDropList::ResetContent()
{
    // Clearing leaves the remembered selection and the item defaults as they were.
    clear();
}

std::uint32_t CDropList::GetItemData(int index) const
{
    const QListWidgetItem *it = item(index);
    // A missing item reads as 0, here and in GetItemFlags.
    return it ? it->data(kDataRole).toUInt() : 0;
}

void CDropList::SetItemData(int index, std::uint32_t data)
{
    if (QListWidgetItem *it = item(index))
        it->setData(kDataRole, data);
}

int CDropList::GetItemFlags(int index) const
{
    const QListWidgetItem *it = item(index);
    return it ? it->data(kFlagsRole).toInt() : 0;
}

void CDropList::SetItemFlags(int index, int flags)
{
    if (QListWidgetItem *it = item(index)) {
        it->setData(kFlagsRole, flags);
        // These flags also become the default for items added later with AddString.
        m_lastFlags = flags;
    }
}

void CDropList::SetItemTextColor(int index, COLORREF colour)
{
    if (QListWidgetItem *it = item(index)) {
        it->setData(kTextColourRole, colour);
        m_lastTextColour = colour;
    }
}

void CDropList::SetBkColor(COLORREF colour)
{
    m_itemBrush = colour;
    applyColors();
}

void CDropList::SetHighlightBrush()
{
    m_selectionBrush = skin::kSelection;
    viewport()->update();
}

void CDropList::SetItemFont(const QFont &font, int itemHeight)
{
    setFont(font);
    m_itemHeight = itemHeight;
    doItemsLayout();
}

void CDropList::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press on a non-choosable item is dropped, so that item never becomes the current row.
    if (index.isValid() && (GetItemFlags(index.row()) & kItemNotChoosable))
        return; // an item in use cannot be picked
    QListWidget::mousePressEvent(event);
}

void CDropList::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class finishes the press and release first, then the choice is reported.
    QListWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // After DetachOwner there is no owner to call back.
    if (!m_owner || !index.isValid() || (GetItemFlags(index.row()) & kItemNotChoosable))
        return;
    m_owner->OnListChoice(index.row());
}

void CDropList::mouseMoveEvent(QMouseEvent *event)
{
    // Hover does not move the selection; only a press does.
    if (event->buttons() & Qt::LeftButton)
        QListWidget::mouseMoveEvent(event);
}

void CDropList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Escape:
        // Only a mouse choice counts: a key closes the list and keeps the last choice.
        if (m_owner)
            m_owner->HideDropList();
        // Restoring the remembered row undoes any row the mouse pressed on without choosing.
        SetCurSel(m_remembered);
        event->accept();
        return;
    default:
        QListWidget::keyPressEvent(event);
    }
}

void CDropList::focusOutEvent(QFocusEvent *event)
{
    QListWidget::focusOutEvent(event);
    // Focus loss from a popup change, or while the list is not open, leaves the list as it is.
    if (!m_owner || event->reason() == Qt::PopupFocusReason || !m_owner->IsDropped())
        return;
    // A click on the button takes the focus first; that click only closes the list.
    if (event->reason() == Qt::MouseFocusReason && QApplication::focusWidget() == m_owner)
        m_owner->SwallowReplayedPress();
    // Any other focus loss closes the list without a choice.
    m_owner->HideDropList();
}

} // namespace slate
