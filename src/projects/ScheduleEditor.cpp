#include "projects/ScheduleEditor.h"

#include "device/files/SettingsFile.h"
#include "device/tables/TextTables.h"

#include <QFileInfo>

namespace slate {

namespace ScheduleEditorTexts {

QString TextTooLong()
{
    return ByLanguage(QStringLiteral("The scene path or preset name is too long for a schedule (at most 260 bytes)."),
                      QStringLiteral("场景路径或预设名称过长（最多260字节）。"),
                      QStringLiteral("Путь сцены или имя предустановки слишком длинные для расписания (не более 260 "
                                     "байт)."));
}

QString TooManyTasks()
{
    return ByLanguage(QStringLiteral("The schedule file holds more than %1 tasks and was not opened.")
                          .arg(kMaxScheduleTasks),
                      QStringLiteral("计划文件的任务超过 %1 个，未打开。").arg(kMaxScheduleTasks),
                      QStringLiteral("Файл расписания содержит больше %1 задач и не открыт.").arg(kMaxScheduleTasks));
}

} // namespace ScheduleEditorTexts

namespace {

const QString &Text(ScheduleText key) { return g_scheduleTexts()[key]; }
bool Fits(const QString &text) { return text.toUtf8().size() < _SCHEDULE_INFO::kTextBytes; }

} // namespace

void ScheduleEditor::tell(const QString &text) const
{
    if (hooks_.message)
        hooks_.message(text);
}

bool ScheduleEditor::Validate(const ScheduleFields &fields) const
{
    if (fields.cycle == _SCHEDULE_INFO::Weekly && (fields.weekdays & 0x7F) == 0) {
        tell(Text(ScheduleText::OneDay));
        return false;
    }
    if (fields.method == _SCHEDULE_INFO::LoadScene) {
        const bool exists = hooks_.fileExists ? hooks_.fileExists(fields.scenePath)
                                              : QFileInfo(fields.scenePath).isFile();
        if (fields.scenePath.isEmpty() || !exists) {
            tell(Text(ScheduleText::Script));
            return false;
        }
    }
    // A text the file cannot hold would be stored empty and the task skipped.
    if (!Fits(fields.scenePath) || !Fits(fields.presetName)) {
        tell(ScheduleEditorTexts::TextTooLong());
        return false;
    }
    return true;
}

_SCHEDULE_INFO ScheduleEditor::TaskFrom(const ScheduleFields &fields, _SCHEDULE_INFO task)
{
    task.year = fields.date.year();
    task.month = fields.date.month();
    task.day = fields.date.day();
    task.hour = fields.time.hour();
    task.minute = fields.time.minute();
    task.second = fields.time.second();
    task.cycle = fields.cycle;
    task.weekdays = fields.weekdays;
    task.action = fields.method;
    if (fields.method == _SCHEDULE_INFO::LoadScene) {
        task.SetScenePath(fields.scenePath);
    } else {
        task.SetScenePath(QString());
        task.preset = fields.presetIndex;
        task.SetPresetName(fields.presetName);
    }
    return task;
}

bool ScheduleEditor::Add(const ScheduleFields &fields)
{
    if (!Validate(fields))
        return false;
    tasks_.append(TaskFrom(fields));
    return true;
}

bool ScheduleEditor::Modify(int row, const ScheduleFields &fields)
{
    if (row < 0 || row >= tasks_.size()) {
        tell(Text(tasks_.isEmpty() ? ScheduleText::ListNoContent : ScheduleText::PleaseSelectOne));
        return false;
    }
    if (!Validate(fields))
        return false;
    tasks_[row] = TaskFrom(fields, tasks_[row]);
    return true;
}

bool ScheduleEditor::Delete(int row)
{
    if (tasks_.isEmpty()) {
        tell(Text(ScheduleText::ListNoContent));
        return false;
    }
    if (row < 0 || row >= tasks_.size()) {
        tell(Text(ScheduleText::PleaseSelectOne));
        return false;
    }
    tasks_.removeAt(row);
    return true;
}

bool ScheduleEditor::DeleteAll()
{
    if (hooks_.confirm && !hooks_.confirm(Text(ScheduleText::SureDeleteAll)))
        return false;
    tasks_.clear();
    return true;
}

void ScheduleEditor::ClearTasks() { tasks_.clear(); }

void ScheduleEditor::New()
{
    tasks_.clear();
    path_.clear();
}

bool ScheduleEditor::Open(const QString &path)
{
    return Opened(path, ReadScheduleFile(path));
}

bool ScheduleEditor::Opened(const QString &path, ScheduleFileRead read)
{
    switch (read.outcome) {
    case ScheduleFileRead::Unreadable:
        tell(Text(ScheduleText::FileOpenFailed));
        return false;
    case ScheduleFileRead::TooManyTasks:
        tell(ScheduleEditorTexts::TooManyTasks());
        return false;
    case ScheduleFileRead::Loaded:
        break;
    }
    tasks_ = std::move(read.tasks);
    path_ = path;
    return true;
}

QString ScheduleEditor::WithExtension(const QString &path)
{
    return path.endsWith(QLatin1String(".smfx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".smfx");
}

bool ScheduleEditor::Save(const QString &chosen)
{
    if (tasks_.isEmpty()) {
        tell(Text(ScheduleText::ListNoContent));
        return false;
    }
    const QString path = chosen.isEmpty() ? path_ : WithExtension(chosen);
    if (path.isEmpty())
        return false;
    ScheduleList list;
    list.tasks = tasks_;
    if (!list.SaveToFile(path)) {
        path_.clear();
        if (hooks_.warning)
            hooks_.warning(Text(ScheduleText::SaveFailed));
        else
            tell(Text(ScheduleText::SaveFailed));
        return false;
    }
    path_ = path;
    tell(Text(ScheduleText::SaveSuccess));
    return true;
}

} // namespace slate
