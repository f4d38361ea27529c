#pragma once

#include "device/tables/TextTables.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>

namespace slate {

// One schedule task: recall a processor preset or load a scene file at a time
// of day, every day, once on a date, or on chosen weekdays.
struct _SCHEDULE_INFO {
    // The longest text a task holds, in bytes of UTF-8: the longest path the
    // system opens (PATH_MAX less its zero), so that a scene anywhere a file
    // can be opened can be scheduled; a preset's name is far shorter.
    static constexpr int kTextMaxBytes = 4095;

    enum Cycle : int { EveryDay = 1, Once = 2, Weekly = 3 };
    enum Action : int { RecallPreset = 0, LoadScene = 1 };

    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int cycle = 0;  // any value but 1, 2 and 3 never runs
    int action = 0;
    int preset = 0; // as the editor's preset list numbers it
    QByteArray presetName; // UTF-8, up to its first zero
    std::uint8_t weekdays = 0; // bit 0 Monday ... bit 6 Sunday
    QByteArray scenePath;  // UTF-8, up to its first zero

    // A text that needs more than kTextMaxBytes of UTF-8 is stored empty.
    void SetPresetName(QStringView text);
    void SetScenePath(QStringView text);
    QString PresetName() const;
    QString ScenePath() const;

    // The ten numbers by which a started task is recognised (texts not compared).
    bool SameNumbers(const _SCHEDULE_INFO &other) const;
    int SecondOfDay() const { return hour * 3600 + minute * 60 + second; }
};

// Reads one line of a schedule file: at least twelve comma-separated fields,
// ten numbers then the preset name and the scene path. A name or path written
// in double quotes (with "" for a quote) may hold commas; an unquoted one ends
// at the first comma, as it always did. False when fields are missing.
bool ParseScheduleLine(QStringView line, _SCHEDULE_INFO &out);
// The line for one task, without its line end. A text holding a comma, or
// starting with a quote, is written in double quotes; any other as it stands,
// so files without such texts look as they always did. CR and LF in a text
// become blanks.
QString FormatScheduleLine(const _SCHEDULE_INFO &task);

// The texts of list columns 1-5 (cycle, when, time, action, target) of a
// task. A scene task's target is its scene's name: the file's name without
// its folder and without ".sce".
std::array<QString, 5> ScheduleRowTexts(const _SCHEDULE_INFO &task, const ScheduleTexts &texts);

// The most tasks a schedule file may hold. Only the last task of each second
// of the day is ever looked at, so more than a day's seconds can never all run.
inline constexpr int kMaxScheduleTasks = 24 * 60 * 60;

// A schedule file read in full: on any thread (a large file is read off the
// window thread). A file with more tasks than kMaxScheduleTasks is refused
// whole, its tasks not kept.
struct ScheduleFileRead {
    enum Outcome { Unreadable, Loaded, TooManyTasks };
    Outcome outcome = Unreadable;
    QList<_SCHEDULE_INFO> tasks; // in file order, when Loaded
};
// Unreadable when the file is missing, not a regular file, too large or
// cannot be read.
ScheduleFileRead ReadScheduleFile(const QString &path);

// The tasks of a schedule in file order, and the runner's memory of the task
// last started and of the moment it last looked.
class ScheduleList {
public:
    QList<_SCHEDULE_INFO> tasks;
    _SCHEDULE_INFO lastStarted; // all zero when none
    std::optional<qint64> lastChecked; // seconds since the epoch

    // False, with the list unchanged, when the file is missing, unreadable or
    // holds too many tasks; otherwise the list holds every line that parses,
    // in file order. The runner's memory is kept.
    bool LoadFromFile(const QString &path);
    // Writes the whole file (UTF-16LE with the mark) in one step.
    [[nodiscard]] bool SaveToFile(const QString &path) const;
};

// The longest gap between two checks that is caught up: a task whose second
// fell between two ticks of the runner still runs, but after a suspended
// machine or a clock set forward the missed hours are not replayed.
inline constexpr int kMaxScheduleCatchUpSeconds = 60;

// The task to run now, as a pointer to list.lastStarted, which then holds it;
// null when none is due. Each second since the last check (at most
// kMaxScheduleCatchUpSeconds; only now's second at the first check, after a
// longer gap, which also forgets the last task started, or after a clock set
// back) is looked at in turn: its candidate is the last task in list
// order at that time of day; none clears the memory; a candidate equal to the
// memory was started already; a due candidate is remembered and returned, and
// the seconds after it are looked at by the next call.
const _SCHEDULE_INFO *FindDueSchedule(ScheduleList &list, const QDateTime &now);
const _SCHEDULE_INFO *FindDueSchedule(ScheduleList &list);

} // namespace slate
