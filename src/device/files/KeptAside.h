#pragma once

#include <QDateTime>
#include <QString>

namespace slate {

// Files the program does not write over because it could not read them whole
// are kept beside themselves under "<name>.damaged-<yyyyMMdd-hhmmss>" (a
// "-2", "-3" ... after it when that is taken), where the operator finds them.
QString KeptAsideName(const QString &path, const QDateTime &now);

// Gives the file at path the second name keptAs (of a link's target: the
// link stays), or, where the disk has no such names, copies it there. What
// replaces path later leaves keptAs as the file was. False when neither
// could be made.
[[nodiscard]] bool KeepAside(const QString &path, const QString &keptAs);

} // namespace slate
