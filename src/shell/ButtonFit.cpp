/*
 * Returns the template rectangle as it is, or one grown about the same centre when the caption's
 * width in the button's font plus padding exceeds it.
 */
#include "shell/ButtonFit.h"

#include <QAbstractButton>

namespace slate {

QRect FittedButtonRect(const QAbstractButton &button, const QRect &templateRect)
{
    constexpr int kPadding = 16;
    const int needed = button.fontMetrics().horizontalAdvance(button.text()) + kPadding;
    if (needed <= templateRect.width())
        return templateRect;
    QRect fitted = templateRect;
    fitted.setWidth(needed);
    fitted.moveCenter(templateRect.center());
    return fitted;
}

} // namespace slate
