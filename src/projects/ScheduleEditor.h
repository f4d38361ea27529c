#pragma once

#include "device/files/ScheduleList.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace slate {

// The task fields of the schedule editor as the operator set them.
struct ScheduleFields {
    QDate date;
    QTime time;
    int cycle = _SCHEDULE_INFO::EveryDay;
    std::uint8_t weekdays = 0; // bit 0 Monday ... bit 6 Sunday
    int method = _SCHEDULE_INFO::RecallPreset;
    int presetIndex = 0;
    QString presetName; // the preset's name now
    QString scenePath;
};

struct ScheduleEditorHooks {
    std::function<void(const QString &text)> message;
    std::function<void(const QString &text)> warning; // unset: message
    std::function<bool(const QString &question)> confirm;
    std::function<bool(const QString &path)> fileExists; // unset: the file system
};

// The schedule editor's tasks: validated, added, rewritten, deleted, and
// written to or read from a ".smfx" file.
class ScheduleEditor {
public:
    explicit ScheduleEditor(ScheduleEditorHooks hooks = {}) : hooks_(std::move(hooks)) {}
    ScheduleEditorHooks &Hooks() { return hooks_; }

    const QList<_SCHEDULE_INFO> &Tasks() const { return tasks_; }
    const QString &SchedulePath() const { return path_; }

    // The reason the fields make no task (already told), or nothing.
    bool Validate(const ScheduleFields &fields) const;
    static _SCHEDULE_INFO TaskFrom(const ScheduleFields &fields, _SCHEDULE_INFO task = {});

    bool Add(const ScheduleFields &fields);
    bool Modify(int row, const ScheduleFields &fields);
    bool Delete(int row);
    bool DeleteAll(); // asks first
    void ClearTasks(); // the file stays the target of Save
    void New();        // no tasks and no file
    bool Open(const QString &path); // reads at once
    // What a read of path gave: the tasks, or a message and nothing changed.
    bool Opened(const QString &path, ScheduleFileRead read);
    // To `path`, or to the opened file when empty; false (told) on failure.
    [[nodiscard]] bool Save(const QString &path);

    // The ".smfx" rule: appended unless the name ends in it, letter case ignored.
    static QString WithExtension(const QString &path);

private:
    void tell(const QString &text) const;

    ScheduleEditorHooks hooks_;
    QList<_SCHEDULE_INFO> tasks_;
    QString path_;
};

namespace ScheduleEditorTexts {
// A text longer than a task holds: its length in bytes, the most, and what to shorten.
QString ScenePathTooLong(qsizetype bytes);
QString PresetNameTooLong(qsizetype bytes);
QString TooManyTasks();
} // namespace ScheduleEditorTexts

} // namespace slate
