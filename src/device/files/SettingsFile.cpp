#include "device/files/SettingsFile.h"

#include "device/files/LanguageFile.h"
#include "device/files/LeadingInt.h"
#include "device/files/PathText.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"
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
    return Read(u"Project", u"FilePath", {}, 255);
}

bool SettingsFile::WriteProjectFilePath(const QString &path) const
{
    return Write(QStringLiteral("Project"), QStringLiteral("FilePath"), path);
}

QString SettingsFile::PresetName(int index) const
{
    const QString name = Read(presetSection(index), u"PNAMESTR", {}, 99);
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
    if (CachedProfileIsText(path).value_or(false))
        return {};
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString keptAs = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(keptAs); ++n)
        keptAs = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(path, keptAs))
        return {DamagedSettings::Unreadable, {}};
    ForgetCachedProfile(path);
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
