/*
 * Sets up a modal QFileDialog from a FileChoice, runs it, and returns its first selected file or
 * an empty string.
 */
#include "controls/FileChooser.h"

#include <QFileDialog>

namespace slate {

QString ChooseFile(QWidget *owner, const FileChoice &choice)
{
    QFileDialog dialog(owner);
    dialog.setNameFilter(choice.filter);
    dialog.setDefaultSuffix(choice.suffix);
    dialog.setAcceptMode(choice.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(choice.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!choice.folder.isEmpty())
        dialog.setDirectory(choice.folder);
    // An accepted dialog with no selection counts as cancelled too.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace slate
