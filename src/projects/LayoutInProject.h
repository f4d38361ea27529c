#pragma once

#include <QString>
#include <QStringView>

namespace slate {

// Whether project text holds a layout: an input or output port, a screen or
// an open layer. A file that holds none is empty whatever else it keeps.
bool ProjectTextHoldsLayout(QStringView text);
// The same of a project file; false when it is missing or cannot be read.
bool ProjectFileHoldsLayout(const QString &path);

} // namespace slate
