#pragma once

#include <QString>
#include <QStringView>

#include <array>

namespace slate {

// The texts of the schedule windows, one per language key.
enum class ScheduleText {
    EveryDay,        // IDS_EVERYDAY: cycle 1
    EveryWeek,       // IDS_EVERYWEEK: cycle 3
    Once,            // IDS_ONCE: cycle 2
    ProcPreset,      // IDS_PROC_PRESET: action 0
    ProcScene,       // IDS_PROC_SCENE: action 1
    Day,             // IDS_DAY: "when" of an every-day task
    Day1,            // IDS_DAY1 ... IDS_DAY7: Monday ... Sunday
    Day2,
    Day3,
    Day4,
    Day5,
    Day6,
    Day7,
    ListNoContent,   // IDS_LST_NOCONTENT
    SaveSuccess,     // IDS_SAVE_SUCCESS
    SaveFailed,      // IDS_SAVE_FAILED
    PleaseSelectOne, // IDS_PLS_SELONE
    SureDeleteAll,   // IDS_SURE_DELALL
    OneDay,          // IDS_ONEDAY: weekly task without a weekday
    Script,          // IDS_SCRIPT: scene file missing
    FileOpenFailed,  // IDS_FILEOPEN_FAILED
    ScheduleStart,   // IDS_SCHEDULE_START
    ScheduleStop,    // IDS_SCHEDULE_STOP
    ScheduleSelect,  // IDS_SCHEDULE_SECLECT (the key is spelled so in the language files)
    FindFile,        // IDS_FIND_FILE
};
inline constexpr int kScheduleTextCount = 25;
static_assert(static_cast<int>(ScheduleText::FindFile) + 1 == kScheduleTextCount);

QString ScheduleTextKey(ScheduleText text);

// The schedule texts of one language.
class ScheduleTexts {
public:
    const QString &operator[](ScheduleText text) const { return texts_[static_cast<int>(text)]; }
    QString &operator[](ScheduleText text) { return texts_[static_cast<int>(text)]; }

    // Every text from the current language file; a missing key gives empty text.
    static ScheduleTexts FromLanguageFile();

private:
    std::array<QString, kScheduleTextCount> texts_;
};

// The process-wide schedule texts (window thread only): empty until the main
// window first applies the language texts, then those of the last language.
ScheduleTexts &g_scheduleTexts();
void LoadScheduleTexts();

// Picture file name of a multi-preview layout, 0..64; empty for any other index.
QString GetLayoutImageName(int index);
// Picture of the Ethernet-input panel's layouts, 0..4; "N/A" for any other index.
QString GetShortLayoutImageName(int index);
// Sharpness mode names 0..4 in the language given ("Chinese" or "English");
// empty for any other language or mode.
QString GetModeName(int mode, QStringView language);
QString GetModeName(int mode); // in the current language
// Baud rates of the external matrix link, 0..5; empty for any other index.
QString GetBaudRateText(int index);

} // namespace slate
