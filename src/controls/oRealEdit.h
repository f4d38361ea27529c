#pragma once

#include "controls/RealEditRules.h"
#include "controls/SkinColors.h"

#include <QLineEdit>

namespace slate {

// The numeric edit for values with limits: only characters that keep the text a
// number get through; when the operator confirms (Enter, Escape, leaving the
// field after typing) the value is clamped to the range, rewritten and
// reported with realEditChanged. An out-of-range value is never refused.
class oRealEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit oRealEdit(QWidget *parent = nullptr);

    void SetRange(float value, float limitA, float limitB, COLORREF frameColour, COLORREF alternateFrameColour);
    float SetValue(float value);
    float Validate(bool notify);
    float GetValue() const { return m_value; }
    float Minimum() const { return m_minimum; }
    float Maximum() const { return m_maximum; }
    bool IsUntouched() const { return m_untouched; }
    COLORREF FrameColor() const { return m_valid ? m_frameColour : m_alternateFrameColour; }

signals:
    // WM_REALEDIT_CHANGED: carries the edit's control id.
    void realEditChanged(int controlId);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString format(float value) const;
    void showValue(float value);

    COLORREF m_frameColour = skin::kAccent;
    COLORREF m_alternateFrameColour = skin::kFace;
    bool m_decimal = false; // the windows only use whole numbers
    float m_value = 0;
    float m_minimum = 0;
    float m_maximum = 99999;
    bool m_valid = true;
    bool m_untouched = true;
    bool m_typed = false;
    bool m_focused = false;
    int m_frameWidth = 0;
    real_edit::Shape m_shape;
};

} // namespace slate
