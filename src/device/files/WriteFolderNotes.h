#pragma once

#include <QString>
#include <QStringList>

#include <mutex>

namespace slate {

// Where the program's writes have been under way, kept in the settings file
// before the first write in each folder begins, so that the next start-up
// removes what a killed write left there wherever that is (a project saved
// or opened outside the project folder, a folder in a folder, the scenes
// beside it, a schedule put anywhere) and reads no other folder. The folder
// the settings are in is not noted: a note is written there, and the
// start-up looks at it anyway.
class WriteFolderNotes {
public:
    // More folders than this in one run are not noted (bounded settings).
    static constexpr int kMaxNoted = 64;
    static constexpr char16_t kSection[] = u"WriteFolders";

    // settingsPath: the file the notes are kept in; its folder (and its
    // target's, when a link) is not noted.
    explicit WriteFolderNotes(QString settingsPath);
    WriteFolderNotes(const WriteFolderNotes &) = delete;
    WriteFolderNotes &operator=(const WriteFolderNotes &) = delete;

    // Any thread, before a write in folder begins: noted once a run, on the
    // disk before it returns. A folder whose name one settings line cannot
    // hold as it is is not noted.
    void Note(const QString &folder);
    // The folders that earlier runs noted, as read when made.
    QStringList Earlier() const;
    // Those of the earlier notes whose folders the start-up has cleaned go;
    // a folder this run has noted stays.
    void Cleaned(const QStringList &folders);

    // The folders noted in a settings file.
    static QStringList Read(const QString &settingsPath);

private:
    bool WriteLocked() const;

    const QString m_settings;
    QStringList m_unnoted; // the settings' own folder
    mutable std::mutex m_lock;
    QStringList m_earlier; // noted by earlier runs, not cleaned yet
    QStringList m_noted;   // this run's
};

} // namespace slate
