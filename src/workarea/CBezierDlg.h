#pragma once

#include "controls/ControlIdMap.h"
#include "workarea/GammaCurveEditor.h"

#include <QWidget>

namespace slate {

class CMyEdit;

// The gamma-curve editor's window: draws the plot, the curve through the two
// control points and their values, and passes the mouse and the value editor
// to the editor logic, which the screen panel owns.
class CBezierDlg : public QWidget, public ControlIdMap {
    Q_OBJECT
public:
    enum : int { kDialogId = 32856, kEditValue = 61183, kWidth = 330, kHeight = 225 };

    CBezierDlg(GammaCurveEditor &editor, QWidget *parent = nullptr);
    ~CBezierDlg() override;

    GammaCurveEditor &Editor() { return m_editor; }
    // The value editor, once a label was double-clicked; null before.
    CMyEdit *ValueEdit() const { return m_edit; }
    // Takes the open value editor's text into the point it edits.
    void ApplyEditValue();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OpenValueEditor(int point);

    GammaCurveEditor &m_editor;
    CMyEdit *m_edit = nullptr;
};

} // namespace slate
