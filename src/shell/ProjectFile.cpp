/*
 * Keeps the current and the last project path in two platform::Guarded globals. Each getter
 * returns the stored string by value, and each setter replaces it whole.
 */
#include "shell/ProjectFile.h"

#include "platform/Guarded.h"

namespace slate {

namespace {

platform::Guarded<QString> g_path;
platform::Guarded<QString> g_lastPath;

} // namespace

QString CurrentProjectFile() { return g_path.get(); }

void SetCurrentProjectFile(const QString &path) { g_path.set(path); }

QString LastProjectFile() { return g_lastPath.get(); }

void SetLastProjectFile(const QString &path) { g_lastPath.set(path); }

} // namespace slate
