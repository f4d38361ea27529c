#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

namespace slate::platform {

// Reads a whole file that is a regular file, never waiting on the other end
// of a pipe or device: the file is opened without blocking and checked on the
// opened descriptor (so a link swapped between a check and the open changes
// nothing). nullopt when it is missing, unreadable, not a regular file, or
// larger than maxBytes.
std::optional<QByteArray> ReadRegularFile(const QString &path, qint64 maxBytes);

// Reads a regular file, opened as ReadRegularFile opens it, whatever its
// size, in pieces of at most pieceBytes handed to `piece` in order, one
// buffer at a time; `piece` returns false to stop. False when the file is
// missing, unreadable or not a regular file.
bool ReadRegularFileInPieces(const QString &path, qsizetype pieceBytes,
                             const std::function<bool(QByteArrayView piece)> &piece);

} // namespace slate::platform
