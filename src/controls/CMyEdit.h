#pragma once

#include "controls/SkinColors.h"

#include <QLineEdit>

namespace slate {

// Gives an edit the dark look: no system border, background 0x101010, text
// 0xD5D5D5, one line vertically centred, and room for a frame `inset` pixels wide.
void ApplyDarkEditLook(QLineEdit *edit, int inset);

// Draws a one-pixel frame on the edit's outer edge.
void PaintEditFrame(QLineEdit *edit, COLORREF colour);

// The ordinary text edit of the dark windows: a one-pixel 0x1E1E1E frame and a
// notice to the owner every time it loses the focus.
class CMyEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CMyEdit(QWidget *parent = nullptr);

signals:
    // WM_EDIT_KILLFOCUS: carries the edit's control id.
    void editKillFocus(int controlId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

} // namespace slate
