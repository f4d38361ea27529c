/*
 * Supplies texts for the schedule, layout, mode and baud-rate panels. LoadScheduleTexts reads the
 * schedule texts from the language file into one shared ScheduleTexts object. The other functions
 * map a small index to a fixed file name or label, and give an empty text or "N/A" when the index
 * is out of range.
 */
#include "device/tables/TextTables.h"

#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"

namespace slate {

namespace {

// The key order follows ScheduleText, because ScheduleTextKey and FromLanguageFile both index this
// array by it.
constexpr std::array<const char16_t *, kScheduleTextCount> kScheduleKeys = {
    u"IDS_EVERYDAY",   u"IDS_EVERYWEEK",     u"IDS_ONCE",           u"IDS_PROC_PRESET",
    u"IDS_PROC_SCENE", u"IDS_DAY",           u"IDS_DAY1",           u"IDS_DAY2",
    u"IDS_DAY3",       u"IDS_DAY4",          u"IDS_DAY5",           u"IDS_DAY6",
    u"IDS_DAY7",       u"IDS_LST_NOCONTENT", u"IDS_SAVE_SUCCESS",   u"IDS_SAVE_FAILED",
    u"IDS_PLS_SELONE", u"IDS_SURE_DELALL",   u"IDS_ONEDAY",         u"IDS_SCRIPT",
    u"IDS_FILEOPEN_FAILED", u"IDS_SCHEDULE_START", u"IDS_SCHEDULE_STOP",
    u"IDS_SCHEDULE_SECLECT", u"IDS_FIND_FILE",
};

// Windows per layout group: 1, 2, 3 ... 9 windows with this many layouts each.
constexpr std::array<int, 9> kLayoutsPerGroup = {1, 2, 6, 11, 8, 9, 9, 9, 9};
constexpr int kUsersLayout = 64;

} // namespace

QString ScheduleTextKey(ScheduleText text)
{
    return QString::fromUtf16(kScheduleKeys[static_cast<int>(text)]);
}

ScheduleTexts ScheduleTexts::FromLanguageFile()
{
    ScheduleTexts texts;
    // Each key is looked up separately with LoadLangString, and the result replaces whatever the
    // slot held.
    for (int i = 0; i < kScheduleTextCount; ++i)
        texts.texts_[i] = LoadLangString(kScheduleKeys[i]);
    return texts;
}

ScheduleTexts &g_scheduleTexts()
{
    // A function-local static, default-constructed on first use; it holds no loaded texts until
    // LoadScheduleTexts runs.
    static ScheduleTexts texts;
    return texts;
}

void LoadScheduleTexts()
{
    // Replaces the whole object, so texts loaded under a previous language do not linger.
    g_scheduleTexts() = ScheduleTexts::FromLanguageFile();
}

QString GetLayoutImageName(int index)
{
    // Index 64 is one past the last group index: the group counts add up to 64 and cover 0-63.
    if (index == kUsersLayout)
        return QStringLiteral("users.png");
    // Index 0 gets "1.png" rather than the "1_0.png" the loop would build.
    if (index == 0)
        return QStringLiteral("1.png");
    int first = 0;
    for (int windows = 1; windows <= static_cast<int>(kLayoutsPerGroup.size()); ++windows) {
        const int count = kLayoutsPerGroup[windows - 1];
        // Example: index 10 passes the groups of 1, 2 and 6 (first becomes 9) and lands in the
        // 11-layout group, giving "4_1.png".
        if (index >= first && index < first + count)
            return QStringLiteral("%1_%2.png").arg(windows).arg(index - first);
        first += count;
    }
    // Negative indices and indices above 64 match no group.
    return {};
}

QString GetShortLayoutImageName(int index)
{
    static const std::array<const char *, 5> names = {"1.png", "4_2.png", "9_2.png", "16_2.png",
                                                      "users.png"};
    if (index < 0 || index >= static_cast<int>(names.size()))
        return QStringLiteral("N/A");
    return QString::fromLatin1(names[index]);
}

QString GetModeName(int mode, QStringView language)
{
    static const std::array<const char16_t *, 5> chinese = {u"低", u"标准", u"强化1", u"强化2", u"强化3"};
    static const std::array<const char16_t *, 5> english = {u"Low", u"standard", u"High1", u"High2",
                                                            u"High3"};
    if (mode < 0 || mode >= 5)
        return {};
    // The language must equal "Chinese" or "English" exactly; any other value gives an empty name.
    if (language == u"Chinese")
        return QString::fromUtf16(chinese[mode]);
    if (language == u"English")
        return QString::fromUtf16(english[mode]);
    return {};
}

QString GetModeName(int mode)
{
    // Takes the language from GetCurLanguage.
    return GetModeName(mode, GetCurLanguage());
}

QString GetBaudRateText(int index)
{
    static const std::array<const char *, 6> rates = {"9600", "38400", "115200", "256000", "512000",
                                                      "921600"};
    // Only indices 0-5 have a rate; any other index gives an empty text.
    if (index < 0 || index >= static_cast<int>(rates.size()))
        return {};
    return QString::fromLatin1(rates[index]);
}

} // namespace slate
