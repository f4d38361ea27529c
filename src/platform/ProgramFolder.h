#pragma once

#include <QString>

namespace slate::platform {

// The folder that holds "Info.ini", "Language/", "Image/", "command_log/" and
// "Project/"; resolved once (ResolveProgramFolder on the process's
// environment), always ends in '/'.
QString programFolder();

// What the program folder is chosen from.
struct ProgramFolderPlaces {
    QString chosen;     // ORRIN_SLATE_HOME: the operator's own choice
    QString executable; // the running executable's folder
    QString dataHome;   // XDG_DATA_HOME
    QString home;       // the home folder
};

// The operator's chosen folder when there is one; else the executable's
// folder when it already holds an "Info.ini" (a portable install keeps its
// files; one the account may not write is used read-only, as a chosen folder
// it may not write is); else `dataHome`/orrin-slate, `dataHome` being
// ~/.local/share unless set to an absolute path. Never the executable's folder
// otherwise: a build tree is removed or cleaned with what it holds. Made when
// missing; ends in '/'.
QString ResolveProgramFolder(const ProgramFolderPlaces &places);

// Points the program folder elsewhere (tests); an empty path resolves again.
void setProgramFolder(const QString &folder);

// The folder of the running executable, with a trailing '/'.
QString executableFolder();

// Where the installation keeps the files the program folder starts with
// (language files, default settings, pictures); empty until set.
QString shippedFilesFolder();
void setShippedFilesFolder(const QString &folder);

// A file the program folder starts with: the folder's own copy when there is
// one, else the installation's when that exists, else the folder's path. So a
// folder that cannot take the copies still finds the shipped files.
QString programFile(const QString &relative);

// Whether a file can be created in the program folder now: the folder rule
// every write obeys (platform::WriteInFolderRefusal: root too writes another
// account's folder only where its mode lets it), then tried, not guessed from
// permission bits (a read-only mount or a missing folder says no).
bool isProgramFolderWritable();

} // namespace slate::platform
