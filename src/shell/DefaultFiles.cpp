/*
 * Registers the embedded defaults resource and walks every file under it. Each file missing from
 * the program folder is copied through a FileReplacement, and its relative path is sorted into
 * copied or failed.
 */
#include "shell/DefaultFiles.h"

#include "platform/FileAccount.h"
#include "platform/FileReplacement.h"
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// Q_INIT_RESOURCE cannot be used inside a namespace, hence this file-scope helper.
static void initDefaultFiles()
{
    Q_INIT_RESOURCE(defaults);
}

namespace slate {

DefaultFilesResult InstallDefaultFiles(const QString &programFolder)
{
    initDefaultFiles();
    const QString root = QStringLiteral(":/defaults/");
    platform::setShippedFilesFolder(root);
    DefaultFilesResult result;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // For example, ":/defaults/lang/en.txt" becomes "lang/en.txt".
        const QString relative = source.mid(root.size());
        // The folder may be named with or without its closing slash.
        const QString target = QDir(programFolder).filePath(relative);
        // An existing file is skipped whatever its content.
        if (QFile::exists(target))
            continue;
        platform::MakeFolders(QFileInfo(target).absolutePath());
        QFile in(source);
        platform::FileReplacement out(target);
        // The first step that fails stops the chain and the file counts as failed.
        const bool copied = in.open(QIODevice::ReadOnly) && out.Open() && out.Write(in.readAll()) && out.Commit();
        (copied ? result.copied : result.failed) << relative;
    }
    return result;
}

} // namespace slate
