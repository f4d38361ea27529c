#include "device/files/SettingsFile.h"

#include "device/files/KeptAside.h"
#include "device/files/LanguageFile.h"
#include "device/files/LeadingInt.h"
#include "device/files/PathText.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"
#include "device/files/ReadableText.h"
#include "device/files/TextFile.h"
#include "platform/FileAccount.h"
#include "platform/Guarded.h"
#include "platform/ProgramFolder.h"

#include <QFile>
#include <QFileInfo>


namespace slate {

namespace {

platform::Guarded<QString> g_strInfoIni;

QString presetSection(int index)
{
    return QStringLiteral("PRESET%1").arg(index);
}

// Keeps the file as it was at keptAs and replaces it with bytes, which keeps
// its mode, owner and group; false, with the file as it was, when either
// cannot be done.
bool KeepAsideAndReplace(const QString &path, const QString &keptAs, const QByteArray &bytes)
{
    // The link is written through, its target kept.
    if (!KeepAside(path, keptAs))
        return false;
    if (!TextFile::WriteBytes(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner, nullptr,
                              platform::PermissionsFor::NewFile)) {
        QFile::remove(keptAs); // the name made just now
        return false;
    }
    return true;
}

} // namespace

QString SettingsFile::Read(QStringView section, QStringView key, const QString &fallback,
                           int maxChars) const
{
    return ReadProfileString(path_, section, key, fallback, maxChars);
}

bool SettingsFile::Write(const QString &section, const QString &key, const QString &value) const
{
    return WriteProfileString(path_, section, key, value, FileAccess::OwnerOnly);
}

QString SettingsFile::Language() const
{
    return Read(u"Setting", u"Language", QStringLiteral("English"), 99);
}

QString SettingsFile::NetworkIp() const
{
    return Read(u"NetWork", u"IP", {}, 19);
}

bool SettingsFile::WriteNetworkIp(const QString &ip) const
{
    return Write(QStringLiteral("NetWork"), QStringLiteral("IP"), ip);
}

QString SettingsFile::ProjectFilePath() const
{
    return Read(u"Project", u"FilePath");
}

bool SettingsFile::WriteProjectFilePath(const QString &path) const
{
    return Write(QStringLiteral("Project"), QStringLiteral("FilePath"), path);
}

QString SettingsFile::PresetName(int index) const
{
    const QString name = Read(presetSection(index), u"PNAMESTR", {}, kPresetNameMaxChars);
    if (!name.isEmpty())
        return name;
    return LoadLangString(FormatKeyIndex(QStringLiteral("IDS_LOAD_PRESET"), index + 1));
}

bool SettingsFile::WritePresetName(int index, const QString &name) const
{
    return Write(presetSection(index), QStringLiteral("PNAMESTR"), name);
}

QString InfoIniPath()
{
    return g_strInfoIni.get();
}

void SetInfoIniPath(const QString &path)
{
    g_strInfoIni.set(path);
}

SettingsFile Settings()
{
    return SettingsFile(InfoIniPath());
}

SettingsFile DefaultSettings()
{
    return SettingsFile(platform::programFile(QStringLiteral("Defaults.ini")));
}

DamagedSettings SetAsideDamagedSettings(const QString &path, const QDateTime &now)
{
    if (!QFileInfo::exists(path))
        return {};
    std::lock_guard lock(ProfileFileLock(path));
    // Read into the cache: the lookups that follow use this one read.
    const bool isText = CachedProfileIsText(path).value_or(false); // false too when too large to read whole
    // Text of which nothing reads as a setting was read in a form it does
    // not have (a code page taken for UTF-16), or is no settings file: in use,
    // every setting would be lost, and the first write would make it so.
    const bool readsAsSettings = isText && !CachedProfileReadsAsNothing(path).value_or(false);
    if (readsAsSettings && !CachedProfileHasLineLongerThan(path, kMaxSettingsLineChars).value_or(false))
        return {};
    // The cached text goes before the file is read again: one copy at a time.
    ForgetCachedProfile(path);
    const QString keptAs = KeptAsideName(path, now);
    if (const std::optional<ReadableText> readable =
            ReadReadableText(path, kMaxSettingsLineChars, kMaxTextFileBytes);
        readable && readable->anySetting
        && KeepAsideAndReplace(path, keptAs, ProfileFile(readable->kept).Encode()))
        return {DamagedSettings::LinesLeftOut, keptAs};
    if (readsAsSettings)
        return {}; // in use as it is, overlong lines and all
    if (!platform::MayMoveOrRemove(path) || !QFile::rename(path, keptAs))
        return {DamagedSettings::Unreadable, {}};
    return {DamagedSettings::KeptAside, keptAs};
}

QString GetCurLanguage()
{
    QString chosen = ChosenLanguageName();
    return chosen.isEmpty() ? Settings().Language() : chosen;
}

QString ByLanguage(const QString &english, const QString &chinese, const QString &russian)
{
    const QString language = GetCurLanguage();
    if (language == QLatin1String("Chinese"))
        return chinese;
    if (language == QLatin1String("Russian"))
        return russian;
    return english;
}

QString SettingsNotSavedText()
{
    return ByLanguage("The setting could not be saved in %1; it holds until the program ends.",
                      "设置无法保存到 %1，仅在本次运行中有效。",
                      "Не удалось сохранить настройку в %1; она действует до закрытия программы.")
        .arg(InfoIniPath());
}

int ReadComSettings(const QString &iniName, QString &timeout)
{
    const SettingsFile file(platform::programFolder() + iniName);
    timeout = file.Read(u"COM", u"timeout", {}, 4);
    return LeadingInt(file.Read(u"COM", u"port", {}, 4));
}

bool WriteComSettings(const QString &iniName, int port, const QString &timeout)
{
    const SettingsFile file(platform::programFolder() + iniName);
    return file.Write(QStringLiteral("COM"), QStringLiteral("port"), QString::number(port))
           && file.Write(QStringLiteral("COM"), QStringLiteral("timeout"), timeout);
}

} // namespace slate
