#pragma once

#include <QString>
#include <QStringList>

namespace slate {

// Copies the files the program ships with (language files, default settings,
// status pictures) into the program folder where they are missing, so an
// operator's edited copies are never overwritten. Returns the files copied.
QStringList InstallDefaultFiles(const QString &programFolder);

} // namespace slate
