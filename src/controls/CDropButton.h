#pragma once

#include "controls/SkinColors.h"

#include <QAbstractButton>
#include <QFrame>
#include <QRect>

namespace slate {

class CDropList;
class CDropButton;

// The popup under a drop button; holds the list and closes without a choice
// when the operator clicks elsewhere.
class CListWnd : public QFrame
{
    Q_OBJECT
public:
    explicit CListWnd(CDropButton *owner);
    CDropList *List() const { return m_list; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    CDropList *m_list;
};

// The dark choice button used in place of a combo box: shows the chosen text and
// a small arrow, opens its list directly below itself, and reports a choice with
// dropListSelect(control id, index).
class CDropButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kPopupHeightLimit = 100;
    static constexpr int kFontHeight = 15;

    explicit CDropButton(QWidget *parent = nullptr);
    ~CDropButton() override;

    // Places the button in parent's client pixels with that caption and id.
    bool Create(const QString &text, const QRect &rect, QWidget *parent, int controlId);

    CDropList *List() const;
    CListWnd *Popup() const { return m_popup; }
    void SetCurSel(int index);
    int GetCurSel() const;
    void SetShowSelection(bool show) { m_showSelection = show; }
    void SetTextColor(COLORREF colour);
    bool IsDropped() const;
    void ShowDropList();
    void HideDropList();
    bool IsHovered() const { return m_hovered; }
    int ControlIdValue() const { return m_controlId; }

    // The popup's list height for a number of items: all of them up to the limit.
    static int PopupListHeight(int itemCount, int itemHeight, int limit = kPopupHeightLimit);

    // Called by the list when the operator picked index with the mouse.
    void OnListChoice(int index);
    // Called by the popup when a press on this button closed it.
    void SwallowReplayedPress();

signals:
    // WM_DROPLIST_SELECT
    void dropListSelect(int controlId, int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    CListWnd *m_popup = nullptr;
    int m_controlId = 0;
    bool m_showSelection = true;
    bool m_hovered = false;
    bool m_swallowPress = false;
    COLORREF m_textColour = skin::kText;
};

} // namespace slate
