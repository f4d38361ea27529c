#pragma once

#include <QProxyStyle>

class QAbstractSpinBox;

namespace slate {

// The style of a spin box on a skinned window: its up and down buttons wide
// enough to aim at (the platform style's were a few pixels wide) and the rest
// as the application's style draws it.
class SpinButtonStyle : public QProxyStyle {
public:
    static constexpr int kButtonWidth = 22;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget = nullptr) const override;
};

// Gives `box` that style (owned by the box) and a button face of the skin, on
// which the arrows, drawn in the skin's light text colour, are seen (on the
// platform's light face they all but vanished).
void ApplySpinButtonLook(QAbstractSpinBox *box);

} // namespace slate
