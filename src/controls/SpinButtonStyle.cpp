/*
 * Widens the up and down buttons of a left-to-right spin box to kButtonWidth by taking the extra
 * width from the edit field. It also installs that style on a box along with a dark button colour.
 */
#include "controls/SpinButtonStyle.h"

#include "controls/SkinColors.h"

#include <QAbstractSpinBox>
#include <QStyleOptionSpinBox>

namespace slate {

QRect SpinButtonStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                                      const QWidget *widget) const
{
    const QRect base = QProxyStyle::subControlRect(control, option, sub, widget);
    const auto *spin = qstyleoption_cast<const QStyleOptionSpinBox *>(option);
    if (control != CC_SpinBox || !spin || spin->buttonSymbols == QAbstractSpinBox::NoButtons
        || spin->direction != Qt::LeftToRight)
        return base;
    // The extra width is measured on the base style's up button; a button already as wide leaves
    // every rectangle unchanged.
    const int extra = kButtonWidth - QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget).width();
    if (extra <= 0)
        return base;
    switch (sub) {
    case SC_SpinBoxUp:
    case SC_SpinBoxDown:
        // The buttons grow leftwards and the edit field shrinks by the same amount, so the box's
        // outer size stays as it was.
        return base.adjusted(-extra, 0, 0, 0);
    case SC_SpinBoxEditField:
        return base.adjusted(0, 0, -extra, 0);
    default:
        return base;
    }
}

void ApplySpinButtonLook(QAbstractSpinBox *box)
{
    // The style is parented to the box, so it is deleted with the box.
    auto *style = new SpinButtonStyle;
    style->setParent(box);
    box->setStyle(style);
    QPalette pal = box->palette();
    pal.setColor(QPalette::Button, ColorFromRef(skin::kFace));
    box->setPalette(pal);
}

} // namespace slate
