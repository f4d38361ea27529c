#pragma once

#include <QStringView>

namespace slate {

// The decimal integer at the start of a text, as the settings and schedule
// files have always been read: blanks and one sign may come first, reading
// stops at the first other character, no digits give 0. Values beyond the
// range of int are clamped to it.
int LeadingInt(QStringView text);

} // namespace slate
