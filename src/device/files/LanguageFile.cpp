#include "device/files/LanguageFile.h"

#include "device/JobQueue.h"
#include "device/files/CommandLog.h"
#include "device/files/Profile.h"
#include "device/files/SettingsFile.h"
#include "platform/FileAccount.h"
#include "platform/LegacyCodePage.h"
#include "platform/Guarded.h"
#include "platform/ProgramFolder.h"

#include <QDir>

#include <utility>


namespace slate {

namespace {

// The old lookups read into a buffer of 1000 characters.
constexpr int kMaxTextChars = 999;

// What InitLanguage chose for this run: the language file and the language,
// held here so that a lookup never rereads the settings file, and so that the
// choice holds even when the settings file could not store it.
struct ChosenLanguage {
    QString settingsPath; // the settings file the choice was made for
    QString name;
    QString file;
};

platform::Guarded<ChosenLanguage> g_chosenLanguage;

// The latest choice not written yet. Whoever takes it writes it: the first
// queued save to run (later ones find nothing), or the close when the queue
// was given up before it ran.
struct LanguageToSave {
    QString settingsPath;
    QString name;
    bool pending = false;
};
platform::Guarded<LanguageToSave> g_languageToSave;

// The first "*.ini" of folder (in name order) whose [Setting] Language is name.
QString findLanguageFile(const QString &folder, const QString &name)
{
    // The suffix compared by hand: a name filter compiles a pattern at each call.
    const auto entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().endsWith(QLatin1String(".ini"), Qt::CaseInsensitive)
            && ReadProfileString(entry.filePath(), u"Setting", u"Language", {}, kMaxTextChars) == name)
            return entry.filePath();
    }
    return {};
}

// A file that already names the language is not written again.
void saveLanguageChoice(const QString &settingsPath, const QString &name)
{
    const SettingsFile settings(settingsPath);
    if (settings.Read(u"Setting", u"Language", {}, kMaxTextChars) != name
        && !settings.Write(QStringLiteral("Setting"), QStringLiteral("Language"), name))
        LogCommandText(QStringLiteral("Language not saved: ") + settingsPath + QLatin1Char('\n'));
}

void saveTakenLanguageChoice()
{
    const LanguageToSave taken = g_languageToSave.with([](LanguageToSave &choice) {
        return std::exchange(choice, LanguageToSave{});
    });
    if (taken.pending)
        saveLanguageChoice(taken.settingsPath, taken.name);
}

QString rawText(QStringView key)
{
    return ReadProfileString(LanguageFilePath(), u"String", key, {}, kMaxTextChars);
}

} // namespace

QString GetSystemLanguageName(const QLocale &locale)
{
    if (locale.language() == QLocale::English)
        return QStringLiteral("English");
    if (locale.language() == QLocale::Chinese && locale.territory() == QLocale::China)
        return QStringLiteral("Chinese");
    return {};
}

QString GetSystemLanguageName()
{
    return GetSystemLanguageName(QLocale::system());
}

void InitLanguage(const QString &lang, JobQueue *store)
{
    const SettingsFile settings = Settings();
    QString wanted = lang.isEmpty() ? settings.Read(u"Setting", u"Language", QStringLiteral("English"),
                                                    kMaxTextChars)
                                    : lang;
    // The files of older installations without a mark are in the code page of
    // the language they hold.
    platform::setLegacyCodePage(platform::codePageForLanguage(wanted));

    // The program folder's files first; the installation's when the folder
    // could not take copies of them.
    const QString folder = platform::programFolder() + QStringLiteral("Language");
    QString chosen = findLanguageFile(folder, wanted);
    if (chosen.isEmpty() && !platform::shippedFilesFolder().isEmpty())
        chosen = findLanguageFile(platform::shippedFilesFolder() + QStringLiteral("Language"), wanted);
    if (chosen.isEmpty()) {
        platform::MakeFolders(folder);
        chosen = platform::programFile(QStringLiteral("Language/Chinese.ini"));
        wanted = QStringLiteral("English");
        platform::setLegacyCodePage(platform::codePageForLanguage(wanted));
    }
    g_chosenLanguage.set({settings.path(), wanted, chosen});
    // The language holds for this run even when it cannot be stored.
    g_languageToSave.set({settings.path(), wanted, true});
    if (!store || !store->Post(saveTakenLanguageChoice))
        saveTakenLanguageChoice();
}

void SavePendingLanguageChoice()
{
    saveTakenLanguageChoice();
}

QString LanguageFilePath()
{
    return g_chosenLanguage.get().file;
}

QString ChosenLanguageName()
{
    const ChosenLanguage chosen = g_chosenLanguage.get();
    return chosen.settingsPath == InfoIniPath() ? chosen.name : QString();
}

QString LoadLangString(QStringView key)
{
    QString text = rawText(key);
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

QString LangDialogTitle(int dialogId)
{
    return rawText(QLatin1String("IDD") + QString::number(dialogId) + QLatin1String("_Title"));
}

QString LangControlText(int controlId)
{
    return rawText(QLatin1String("IDS_") + QString::number(controlId));
}

} // namespace slate
