#pragma once

#include <QString>

namespace slate {

// Whether a name can become a file name in a known folder: one path
// component, so no separator, no "." or "..", no control character.
bool IsOnePathComponent(const QString &name);

} // namespace slate
