#pragma once

#include "controls/BCMenu.h"
#include "controls/SkinColors.h"

#include <QAbstractButton>
#include <QPixmap>

#include <array>

namespace slate {

// The dark push button: a two-band grey face, a 3D frame, a centred caption in
// a per-state colour and an optional icon left of the caption. In check mode it
// is the program's page or mode selector: a click toggles checked (before the
// owner hears the click) and a checked button paints pressed.
class CButtonST : public QAbstractButton
{
    Q_OBJECT
public:
    enum ColorIndex {
        BTNST_COLOR_BK_IN = 0,    // background while pressed or hovered
        BTNST_COLOR_FG_IN = 1,    // caption while pressed or hovered
        BTNST_COLOR_BK_OUT = 2,   // background otherwise
        BTNST_COLOR_FG_OUT = 3,   // caption otherwise
        BTNST_COLOR_BK_FOCUS = 4, // background while focused
        BTNST_COLOR_FG_FOCUS = 5, // caption while focused
    };

    explicit CButtonST(QWidget *parent = nullptr);

    // Takes the behaviour a dialog template's button style asks for: a check-box
    // style (bit 0x2) is check mode, type 1 is the default button.
    void AttachStyle(unsigned templateStyle);

    // Loads icon resource iconId (":/icon/<id>"): 0, or 1 when it exists but
    // cannot be read (the button then has no icon). A missing icon leaves none.
    quint32 SetIcon(int iconId);
    void SetIcon(const QPixmap &icon);
    void SetFlat(bool flat);
    bool IsFlat() const { return m_flat; }
    void SetColor(int index, COLORREF colour);
    COLORREF GetColor(int index) const;
    void SetCheckMode(bool on);
    bool IsCheckMode() const { return m_checkMode; }
    void SetChecked(bool checked);
    bool GetChecked() const { return isChecked(); }
    void SetTooltipText(const QString &text);
    void DrawBorder(bool draw);
    bool IsDefaultButton() const { return m_defaultButton; }
    bool IsHovered() const { return m_hovered; }
    BCMenu &menu() { return m_menu; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void restoreDefaultColors();
    void setHovered(bool hovered);
    void drawFace(QPainter &p, const QRect &r);
    void drawBorder(QPainter &p, const QRect &r, bool pressed);

    std::array<COLORREF, 6> m_colors{};
    QPixmap m_icon;
    bool m_flat = true;
    bool m_hovered = false;
    bool m_defaultButton = false;
    bool m_checkMode = false;
    bool m_drawBorder = true;
    bool m_alwaysTrack = true;
    unsigned m_buttonType = 0x1F;
    BCMenu m_menu;
};

} // namespace slate
