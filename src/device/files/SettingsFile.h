#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

namespace slate {

// The longest preset name the settings file gives back, in characters.
inline constexpr int kPresetNameMaxChars = 99;

// The settings file "Info.ini" in the program folder. Every write replaces the
// whole file in one step; the file it makes is readable by its owner only,
// one already there keeps its mode, owner and group.
class SettingsFile {
public:
    explicit SettingsFile(QString path) : path_(std::move(path)) {}

    const QString &path() const { return path_; }

    // At most maxChars characters (no limit when negative); fallback when missing.
    QString Read(QStringView section, QStringView key, const QString &fallback = {},
                 int maxChars = -1) const;
    [[nodiscard]] bool Write(const QString &section, const QString &key, const QString &value) const;

    // [Setting] Language, at most 99 characters; "English" when missing.
    QString Language() const;
    // [NetWork] IP, at most 19 characters.
    QString NetworkIp() const;
    [[nodiscard]] bool WriteNetworkIp(const QString &ip) const;
    // [Project] FilePath, whole: a path may be as long as the system lets it be.
    QString ProjectFilePath() const;
    [[nodiscard]] bool WriteProjectFilePath(const QString &path) const;
    // [PRESET<index>] PNAMESTR, at most kPresetNameMaxChars characters; when
    // none is stored the language text "IDS_LOAD_PRESET<index + 1>".
    QString PresetName(int index) const;
    [[nodiscard]] bool WritePresetName(int index, const QString &name) const;

private:
    QString path_;
};

// The settings file's path, set once at start-up: the program folder followed
// by "Info.ini". Empty until set.
QString InfoIniPath();
void SetInfoIniPath(const QString &path);
// The process-wide settings file at InfoIniPath().
SettingsFile Settings();

// The settings the program ships with, "Defaults.ini" in the program folder
// (the installation's copy while the folder has none): values that apply while
// the settings file holds none of its own (such as the initial password, kept
// there as a hash). Read only.
SettingsFile DefaultSettings();

// A settings line longer than this is damage, as a project's is: no setting
// is that long.
inline constexpr qsizetype kMaxSettingsLineChars = 4095;

// What start-up did with a settings file it could not use whole.
struct DamagedSettings {
    enum Outcome {
        None,         // missing, or read as text: in use
        KeptAside,    // nothing of it could be read: renamed to keptAs; the defaults apply
        Unreadable,   // could not be renamed: read as far as it goes, never written
        LinesLeftOut, // kept as it was at keptAs and written anew without the lines that cannot be read
    };
    Outcome outcome = None;
    QString keptAs;
};

// A settings file with lines that cannot be read (longer than
// kMaxSettingsLineChars, or holding bytes no text holds), or too large to be
// read whole, is kept as it was as "<name>.damaged-<yyyyMMdd-hhmmss>" beside
// it and written anew without those lines (a header's lines go with it),
// whatever its size, so its other settings stay in use and nothing is lost.
// One of which nothing can be read (no text, or text in which no line is a
// header or a key) is renamed so, and the program starts on the defaults
// instead of rewriting a file it could not read.
DamagedSettings SetAsideDamagedSettings(const QString &path, const QDateTime &now);

// The current language: the one InitLanguage chose for this run, else as the
// settings file names it; "English" when none.
QString GetCurLanguage();

// A text built into the program, for the current language: English, Chinese or Russian.
QString ByLanguage(const QString &english, const QString &chinese, const QString &russian);
// What the operator is told when a setting could not be stored in the settings file.
QString SettingsNotSavedText();

// [COM] port (at most 4 characters; 0 when missing or not numeric) and
// [COM] timeout (at most 4 characters) of the file iniName in the program folder.
int ReadComSettings(const QString &iniName, QString &timeout);
[[nodiscard]] bool WriteComSettings(const QString &iniName, int port, const QString &timeout);

} // namespace slate
