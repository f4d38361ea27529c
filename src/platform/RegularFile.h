#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace slate::platform {

// Reads a whole file that is a regular file, never waiting on the other end
// of a pipe or device: the file is opened without blocking and checked on the
// opened descriptor (so a link swapped between a check and the open changes
// nothing). nullopt when it is missing, unreadable, not a regular file, or
// larger than maxBytes.
std::optional<QByteArray> ReadRegularFile(const QString &path, qint64 maxBytes);

} // namespace slate::platform
