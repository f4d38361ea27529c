#include "device/files/SettingsFile.h"

#include "device/files/LanguageFile.h"
#include "device/files/LeadingInt.h"
#include "device/files/PathText.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"
#include "device/files/TextFile.h"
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

// A name beside path that nothing holds yet, for a damaged file kept aside.
QString DamagedName(const QString &path, const QDateTime &now)
{
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    return name;
}

// The text without its lines longer than kMaxSettingsLineChars; an overlong
// header takes the lines under it along, as the project reader leaves them
// out, so none of them counts in another section.
QString WithoutOverlongLines(QStringView text)
{
    QString kept;
    bool underOverlongHeader = false;
    ForEachTextLine(text, [&](QStringView line) {
        const bool header = ParseProfileLine(line).kind == ProfileLine::Section;
        if (header)
            underOverlongHeader = line.size() > kMaxSettingsLineChars;
        if (line.size() <= kMaxSettingsLineChars && !underOverlongHeader) {
            kept += line;
            kept += u"\r\n";
        }
        return true;
    });
    return kept;
}

// Keeps the file as it was at keptAs and writes it anew without its overlong
// lines; None, with the file as it was, when either cannot be done.
DamagedSettings LeaveOutOverlongLines(const QString &path, const QString &keptAs)
{
    // The cached text goes before the file is read again: one copy at a time.
    ForgetCachedProfile(path);
    std::optional<DecodedText> decoded = TextFile::Read(path);
    if (!decoded)
        return {};
    decoded->text = WithoutOverlongLines(decoded->text);
    const QByteArray bytes = ProfileFile(*decoded).Encode();
    if (!QFile::rename(path, keptAs))
        return {};
    if (!TextFile::WriteBytes(path, bytes, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        QFile::rename(keptAs, path);
        return {};
    }
    return {DamagedSettings::LinesLeftOut, keptAs};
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
    if (CachedProfileIsText(path).value_or(false)) {
        if (!CachedProfileHasLineLongerThan(path, kMaxSettingsLineChars).value_or(false))
            return {};
        return LeaveOutOverlongLines(path, DamagedName(path, now));
    }
    const QString keptAs = DamagedName(path, now);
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
