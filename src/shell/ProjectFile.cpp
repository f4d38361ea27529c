#include "shell/ProjectFile.h"

#include <mutex>

namespace slate {

namespace {

std::mutex g_mutex;
QString g_path;
QString g_lastPath;

} // namespace

QString CurrentProjectFile()
{
    std::lock_guard lock(g_mutex);
    return g_path;
}

void SetCurrentProjectFile(const QString &path)
{
    std::lock_guard lock(g_mutex);
    g_path = path;
}

QString LastProjectFile()
{
    std::lock_guard lock(g_mutex);
    return g_lastPath;
}

void SetLastProjectFile(const QString &path)
{
    std::lock_guard lock(g_mutex);
    g_lastPath = path;
}

} // namespace slate
