#include "projects/FileDialogFolder.h"

#include "device/files/PathText.h"

#include <QDir>
#include <QFileInfo>

namespace slate {
namespace {

// The folder itself when it is there, else the nearest one above it; the
// home folder without a project (never the folder the program started in).
QString ExistingFolder(const QString &folder)
{
    if (folder.isEmpty())
        return QDir::homePath();
    QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (!QFileInfo(path).isDir()) {
        const QString up = QFileInfo(path).absolutePath();
        if (up == path)
            return QDir::homePath();
        path = up;
    }
    return path;
}

} // namespace

FileDialogFolder::FileDialogFolder(std::function<QString()> projectFile) : m_projectFile(std::move(projectFile)) {}

QString FileDialogFolder::Folder() const
{
    const QString project = m_projectFile ? m_projectFile() : QString();
    if (!m_lastFolder.isEmpty() && project == m_lastProject && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    return ExistingFolder(GetFolderOfPath(project));
}

void FileDialogFolder::Chosen(const QString &file)
{
    if (file.isEmpty())
        return;
    m_lastFolder = QFileInfo(file).absolutePath();
    m_lastProject = m_projectFile ? m_projectFile() : QString();
}

} // namespace slate
