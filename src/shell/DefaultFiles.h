#pragma once

#include <QString>
#include <QStringList>

namespace slate {

struct DefaultFilesResult {
    QStringList copied; // relative paths now in the program folder
    QStringList failed; // missing there and could not be copied
};

// Copies the files the program ships with (language files, default settings,
// status pictures) into the program folder where they are missing, so an
// operator's edited copies are never overwritten. The installation's copies
// stay where the program finds them when the folder has none
// (platform::programFile).
DefaultFilesResult InstallDefaultFiles(const QString &programFolder);

} // namespace slate
