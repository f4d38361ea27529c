#pragma once

#include <QList>

class QAbstractButton;

namespace slate {

// Lays a row of captioned buttons out across `left`..`left + span` with
// `gap` between them. They keep equal widths while every caption fits one;
// otherwise each gets its caption's width and an equal share of what is
// left, so a longer translation widens its own button instead of wrapping
// out of it. When even that does not fit, the widths stay equal.
void ShareRowByCaptions(const QList<QAbstractButton *> &row, int left, int span, int gap);

} // namespace slate
