#pragma once

#include <QString>

#include <functional>

namespace slate {

// Where the file dialogs of one kind of file open: the current project's
// folder, and once a file was chosen in one of them, that file's folder for
// as long as the same project stays open. A folder that is gone gives way
// to the nearest one above it that is there.
class FileDialogFolder {
public:
    explicit FileDialogFolder(std::function<QString()> projectFile);

    QString Folder() const;
    // A file the operator chose (opened or saved) in a dialog of this kind.
    void Chosen(const QString &file);

private:
    std::function<QString()> m_projectFile;
    QString m_lastFolder;
    QString m_lastProject; // the project open when it was chosen
};

} // namespace slate
