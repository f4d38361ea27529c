#pragma once

#include <QString>

namespace slate {

// The current project file, shared by the title, the worker jobs and the
// close; safe to read from the worker thread.
QString CurrentProjectFile();
void SetCurrentProjectFile(const QString &path);

// The current project file as it was before the last "Save Project".
QString LastProjectFile();
void SetLastProjectFile(const QString &path);

} // namespace slate
