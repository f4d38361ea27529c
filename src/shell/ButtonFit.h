#pragma once

#include <QRect>

class QAbstractButton;

namespace slate {

// A button's place for its current caption: the template place, grown about
// its centre when the caption (in the button's font, with some padding) is
// wider, so no language's caption is cut.
QRect FittedButtonRect(const QAbstractButton &button, const QRect &templateRect);

} // namespace slate
