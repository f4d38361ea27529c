/*
 * Implements a button that opens a popup frame holding a CDropList directly below itself and
 * reports the item picked with the mouse. The button creates the popup in its constructor and
 * deletes it in its destructor after detaching the list. The popup holds the list, and the list
 * calls back into the button through OnListChoice, HideDropList and SwallowReplayedPress. A press
 * outside the open popup closes it. When that press lands on the button, a one-shot flag makes the
 * button ignore the same press, so the list does not reopen at once.
 */
#include "controls/CDropButton.h"

#include "controls/CDropList.h"
#include "controls/CMemuDC.h"
#include "controls/ControlIdMap.h"
#include "controls/SkinFonts.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

namespace slate {

CListWnd::CListWnd(CDropButton *owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), m_list(new CDropList(owner, this))
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setMouseTracking(true);
    // The list always carries the fixed id kListControlId.
    SetControlId(m_list, CDropList::kListControlId);
    QPalette pal = palette();
    // A plain box frame draws with the WindowText colour, so this sets the frame line colour.
    pal.setColor(QPalette::WindowText, ColorFromRef(skin::kFrame));
    setPalette(pal);
}

void CListWnd::mousePressEvent(QMouseEvent *event)
{

    const QPoint global = event->globalPosition().toPoint();
    if (!rect().contains(event->position().toPoint())) {
        CDropButton *owner = m_list->Owner();
        // A press on the button closes the list; when the platform hands the same
        // press on to the button, it must not open the list again.
        if (owner && owner->rect().contains(owner->mapFromGlobal(global)))
            owner->SwallowReplayedPress();
        hide();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void CListWnd::mouseMoveEvent(QMouseEvent *event)
{
    // Moving away from both the list and its button closes the list.
    const QPoint global = event->globalPosition().toPoint();
    CDropButton *owner = m_list->Owner();
    // The popup closes only when the pointer is outside both the popup and the button.
    if (!rect().contains(event->position().toPoint()) && owner
        && !owner->rect().contains(owner->mapFromGlobal(global)))
        hide();
    QFrame::mouseMoveEvent(event);
}

void CListWnd::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The list fills the area inside the one-pixel frame.
    m_list->setGeometry(contentsRect());
}

CDropButton::CDropButton(QWidget *parent) : QAbstractButton(parent)
{
    setFont(SkinFont(kFontHeight));
    setAttribute(Qt::WA_Hover, false);
    m_popup = new CListWnd(this);
    m_popup->resize(200, 200);
    CDropList *list = m_popup->List();
    // Items use the button's font at the fixed height of 15 pixels.
    list->SetItemFont(font(), kFontHeight);
    list->SetBkColor(skin::kWhite);
}

CDropButton::~CDropButton()
{
    // The popup's list must not call back into a button that is going away.
    CListWnd *popup = m_popup;
    // Nulled first so IsDropped and changeEvent, which test m_popup, see no popup while it is
    // being deleted.
    m_popup = nullptr;
    popup->List()->DetachOwner();
    delete popup;
}

bool CDropButton::Create(const QString &text, const QRect &rect, QWidget *parent, int controlId)
{
    // Without a parent nothing is changed and false is returned.
    if (!parent)
        return false;
    setParent(parent);
    setGeometry(rect);
    setText(text);
    m_controlId = controlId;
    SetControlId(this, controlId);
    show();
    return true;
}

CDropList *CDropButton::List() const
{
    return m_popup->List();
}

void CDropButton::SetCurSel(int index)
{
    CDropList *list = List();
    // The caption changes only for a valid index while selection is shown; the list's selection is
    // set either way, and an invalid index clears it.
    if (list->count() > 0 && m_showSelection && index >= 0 && index < list->count()) {
        setText(list->item(index)->text());
        update();
    }
    list->SetCurSel(index);
}

int CDropButton::GetCurSel() const
{
    return List()->GetCurSel();
}

void CDropButton::SetTextColor(COLORREF colour)
{
    m_textColour = colour;
    update();
}

bool CDropButton::IsDropped() const
{
    return m_popup && m_popup->isVisible();
}

int CDropButton::PopupListHeight(int itemCount, int itemHeight, int limit)
{
    // Examples with 15-pixel items: 5 items give 75, 8 items give the limit 100, and 0 items also
    // give 100.
    if (itemCount > 0 && itemCount * itemHeight < limit)
        return itemCount * itemHeight;
    return limit;
}

void CDropButton::ShowDropList()
{
    CDropList *list = List();
    const int height = PopupListHeight(list->count(), list->ItemHeight());
    // The popup's one-pixel frame starts on the button's last pixel row.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    // Example: a 120 x 22 button at global (200, 300) with 4 items puts the popup at (199, 321),
    // 122 x 62.
    m_popup->setGeometry(origin.x() - 1, origin.y() + this->height() - 1, width() + 2, height + 2);
    m_popup->show();
    // The list takes focus so it receives the keys and the focus loss that close it.
    list->setFocus(Qt::PopupFocusReason);
    if (m_hovered) {
        m_hovered = false;
        update();
    }
}

void CDropButton::SwallowReplayedPress()
{
    m_swallowPress = true;
    // A zero-delay timer clears the flag once control returns to the event loop, so only a press
    // already on its way is swallowed.
    QTimer::singleShot(0, this, [this] { m_swallowPress = false; });
}

void CDropButton::HideDropList()
{

    m_popup->hide();
}

void CDropButton::OnListChoice(int index)
{
    // The list closes on any choice, even an index out of range.
    HideDropList();
    CDropList *list = List();
    if (index < 0 || index >= list->count())
        return;
    if (m_showSelection) {
        setText(list->item(index)->text());
        update();
    }
    // The signal goes out before the list remembers index; the list's key handling later restores
    // the remembered index.
    emit dropListSelect(m_controlId, index);
    list->SetRememberedSelection(index);
}

void CDropButton::mousePressEvent(QMouseEvent *event)
{
    // Only the left button opens or closes the list.
    if (event->button() != Qt::LeftButton)
        return;
    if (m_swallowPress) {
        m_swallowPress = false; // the press that just closed the list
        return;
    }
    // A press toggles the list.
    if (IsDropped())
        HideDropList();
    else
        ShowDropList();
}

void CDropButton::mouseReleaseEvent(QMouseEvent *)
{
    // The choice is made in the list; the button itself sends no click.
}

void CDropButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    if (!IsDropped()) {
        m_hovered = true;
        update();
    }
}

void CDropButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void CDropButton::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    if (IsDropped())
        List()->setFocus(Qt::PopupFocusReason);
}

void CDropButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The guard skips font changes during destruction, when m_popup is already null; the item
    // height is kept.
    if (event->type() == QEvent::FontChange && m_popup)
        List()->SetItemFont(font(), List()->ItemHeight());
}

void CDropButton::paintEvent(QPaintEvent *)
{
    QPainter target(this);
    CMemuDC dc(&target);
    QPainter &p = *dc.painter();
    const QRect r = rect();
    const COLORREF face = !isEnabled() ? skin::kBackground : skin::kFace; // hovered or not: the same face
    p.setPen(ColorFromRef(skin::kFrame));
    p.setBrush(ColorFromRef(face));
    p.drawRect(r.adjusted(0, 0, -1, -1));

    p.setFont(font());
    const QFontMetrics fm(font());
    const int mw = fm.horizontalAdvance(QLatin1Char('M'));
    const int mh = fm.height();
    const int th = fm.height();
    const int right = r.left() + r.width();
    const int y = (r.height() - th) / 2 + mh / 3;
    // The arrow is sized from the width of 'M': with mw 10 and right 120 the points are (105, y),
    // (114, y) and (110, y + 5), a downward triangle.
    const QPoint arrow[3] = {QPoint(right - mw - 5, y), QPoint(right - 6, y), QPoint(right - mw / 2 - 5, y + mw / 2)};
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(ColorFromRef(m_textColour));
    p.setBrush(ColorFromRef(m_textColour));
    p.drawPolygon(arrow, 3);

    // The caption starts 5 pixels in and stops short of the arrow; over-long text is cut with an
    // ellipsis.
    const QRect textRect(5, 0, std::max(0, r.width() - mw - 10 - 5), r.height());
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               fm.elidedText(text(), Qt::ElideRight, textRect.width()));
}

} // namespace slate
