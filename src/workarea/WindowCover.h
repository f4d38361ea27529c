#pragma once

#include <QPoint>

class QWidget;

namespace slate {

// Whether another window of the program lies over `widget`'s window at a
// global point: a shown window that window owns at any depth (the
// navigation bar, the work-area panels, dialogs: the window manager keeps
// them in front of their owner) or one kept on top of every window. A
// tooltip (a drag's picture) or a window that takes no input covers nothing.
bool CoveredByOwnWindowAt(const QWidget *widget, QPoint globalPoint);

} // namespace slate
