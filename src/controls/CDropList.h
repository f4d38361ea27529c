/*
 * Declares the popup list inside a drop button. Items are added by text, and each carries a data
 * word, a flag word and a text colour. The list keeps the background, selection colour, font and
 * row height used to paint its rows. It holds a pointer back to its drop button, which
 * DetachOwner() sets to null. DropItemDelegate is a friend, so it can reach the private members.
 */
#pragma once

#include "controls/SkinColors.h"

#include <QFont>
#include <QListWidget>

#include <cstdint>

namespace slate {

class CDropButton;

// The owner-drawn list inside a drop button's popup. Each item carries its own
// colours and a flag word; an item whose flags have bit 0x2 cannot be chosen.
class CDropList : public QListWidget
{
    Q_OBJECT
public:
    // m_lastFlags starts from this value, which does not include the kItemNotChoosable bit.
    static constexpr int kItemFlagsDefault = 0x20;
    static constexpr int kItemNotChoosable = 0x2;
    static constexpr int kListControlId = 1125;

    explicit CDropList(CDropButton *owner, QWidget *parent = nullptr);

    int AddItem(const QString &text);
    int AddString(const QString &text); // reuses the colours of the last item added
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentRow(); } // -1 when none
    void SetCurSel(int index);
    void ResetContent();
    std::uint32_t GetItemData(int index) const;
    void SetItemData(int index, std::uint32_t data);
    int GetItemFlags(int index) const;
    void SetItemFlags(int index, int flags);
    void SetItemTextColor(int index, COLORREF colour);

    void SetBkColor(COLORREF colour);
    void SetHighlightBrush();
    void SetItemFont(const QFont &font, int itemHeight);
    int ItemHeight() const { return m_itemHeight; }
    COLORREF BkColor() const { return m_itemBrush; }
    COLORREF SelectionColor() const { return m_selectionBrush; }

    CDropButton *Owner() const { return m_owner; }
    void DetachOwner() { m_owner = nullptr; }
    // Starts at 0, so before any SetRememberedSelection call it reports the first row.
    int RememberedSelection() const { return m_remembered; }
    void SetRememberedSelection(int index) { m_remembered = index; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    friend class DropItemDelegate;
    void applyColors();

    // Null after DetachOwner(), so callers of Owner() have to check it before use.
    CDropButton *m_owner;
    int m_remembered = 0;
    int m_itemHeight = 16;
    COLORREF m_itemBrush = skin::kWhite;
    COLORREF m_selectionBrush = 0xEFF7F7;
    COLORREF m_lastTextColour = skin::kText;
    COLORREF m_lastSelectedTextColour = 0;
    int m_lastFlags = kItemFlagsDefault;
};

} // namespace slate
