/*
 * Keeps the editor's task list and the file it was last opened from or saved to, and turns the
 * operator's fields into tasks. Add and Modify first run Validate, which tells one reason through
 * the message hook and refuses; only then does TaskFrom build the task. Open reads at once and
 * hands the read to Opened, which replaces the tasks and the path only when the read loaded. Save
 * writes to a chosen name, with ".smfx" added, or else to the remembered path, and forgets that
 * path when the write fails. With no hooks set, refusals return false and show nothing.
 */
#include "projects/ScheduleEditor.h"

#include "device/files/SettingsFile.h"
#include "device/tables/TextTables.h"

#include <QFileInfo>

namespace slate {

namespace ScheduleEditorTexts {

// The count is in UTF-8 bytes, as Utf8Bytes gives it, so it can be larger than the number of
// letters the operator sees: a Chinese character takes three bytes.
QString ScenePathTooLong(qsizetype bytes)
{
    const int most = _SCHEDULE_INFO::kTextMaxBytes;
    return ByLanguage(QStringLiteral("The scene file's path is %1 bytes long, and a schedule holds paths of at most %2 "
                                     "bytes. Shorten the scene's name, or keep the project in a folder with a shorter "
                                     "path.")
                          .arg(bytes)
                          .arg(most),
                      QStringLiteral("场景文件的路径长 %1 字节，计划最多只能保存 %2 字节的路径。请缩短场景名称，或将工程放在"
                                     "路径较短的文件夹中。")
                          .arg(bytes)
                          .arg(most),
                      QStringLiteral("Путь к файлу сцены занимает %1 байт, а расписание хранит пути не длиннее %2 байт. "
                                     "Сократите имя сцены или перенесите проект в папку с более коротким путём.")
                          .arg(bytes)
                          .arg(most));
}

QString PresetNameTooLong(qsizetype bytes)
{
    const int most = _SCHEDULE_INFO::kTextMaxBytes;
    return ByLanguage(QStringLiteral("The preset's name is %1 bytes long, and a schedule holds names of at most %2 "
                                     "bytes. Give the preset a shorter name (Configuration > Preset Cfg).")
                          .arg(bytes)
                          .arg(most),
                      QStringLiteral("预设名称长 %1 字节，计划最多只能保存 %2 字节的名称。请缩短预设名称（配置 > 预设配置）。")
                          .arg(bytes)
                          .arg(most),
                      QStringLiteral("Имя пресета занимает %1 байт, а расписание хранит имена не длиннее %2 байт. "
                                     "Дайте пресету более короткое имя (Настройка > Пресеты).")
                          .arg(bytes)
                          .arg(most));
}

// The limit is kept by the reader; this text is only shown by Opened for a TooManyTasks read.
QString TooManyTasks()
{
    return ByLanguage(QStringLiteral("The schedule file holds more than %1 tasks and was not opened.")
                          .arg(kMaxScheduleTasks),
                      QStringLiteral("计划文件的任务超过 %1 个，未打开。").arg(kMaxScheduleTasks),
                      QStringLiteral("Файл расписания содержит больше %1 задач и не открыт.").arg(kMaxScheduleTasks));
}

} // namespace ScheduleEditorTexts

namespace {

// A fixed text of the current schedule table, looked up by key; used where the message carries no
// number.
const QString &Text(ScheduleText key) { return g_scheduleTexts()[key]; }
// The length a task stores, e.g. "场景" is two characters but six bytes.
qsizetype Utf8Bytes(const QString &text) { return text.toUtf8().size(); }

} // namespace

void ScheduleEditor::tell(const QString &text) const
{
    // Without a message hook a refusal is silent; the false return is then the caller's only sign.
    if (hooks_.message)
        hooks_.message(text);
}

bool ScheduleEditor::Validate(const ScheduleFields &fields) const
{
    // Only the low seven bits name days, so weekdays 0x80 counts as no day at all and is refused.
    if (fields.cycle == _SCHEDULE_INFO::Weekly && (fields.weekdays & 0x7F) == 0) {
        tell(Text(ScheduleText::OneDay));
        return false;
    }
    // The text the task keeps: one the file cannot hold would be stored empty
    // and the task skipped. Told before a path too long to open is looked for.
    if (fields.method == _SCHEDULE_INFO::LoadScene) {
        if (const qsizetype bytes = Utf8Bytes(fields.scenePath); bytes > _SCHEDULE_INFO::kTextMaxBytes) {
            tell(ScheduleEditorTexts::ScenePathTooLong(bytes));
            return false;
        }
        // A set fileExists hook replaces the file system check; an empty path fails either way on
        // the next line.
        const bool exists = hooks_.fileExists ? hooks_.fileExists(fields.scenePath)
                                              : QFileInfo(fields.scenePath).isFile();
        if (fields.scenePath.isEmpty() || !exists) {
            tell(Text(ScheduleText::Script));
            return false;
        }
    } else if (const qsizetype bytes = Utf8Bytes(fields.presetName); bytes > _SCHEDULE_INFO::kTextMaxBytes) {
        tell(ScheduleEditorTexts::PresetNameTooLong(bytes));
        return false;
    }
    return true;
}

// The task comes in by value so that the fields not set here survive: Modify passes the row's
// current task, while Add passes a default one. A scene task keeps whatever preset index and name
// the passed task had; a preset task gets its scene path emptied.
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

// Appended last, so it shows as the highest row number.
bool ScheduleEditor::Add(const ScheduleFields &fields)
{
    if (!Validate(fields))
        return false;
    tasks_.append(TaskFrom(fields));
    return true;
}

bool ScheduleEditor::Modify(int row, const ScheduleFields &fields)
{
    // The row is checked before the fields, e.g. row -1 with three tasks tells PleaseSelectOne and
    // an empty list tells ListNoContent.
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
    // The empty check comes first so that any row on an empty list tells ListNoContent rather than
    // PleaseSelectOne.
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
    // With no confirm hook everything is cleared without asking; a "no" leaves the tasks as they
    // were.
    if (hooks_.confirm && !hooks_.confirm(Text(ScheduleText::SureDeleteAll)))
        return false;
    tasks_.clear();
    return true;
}

// path_ stays, so a Save with an empty name still writes the same file.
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
    // Unreadable and TooManyTasks leave tasks_ and path_ untouched, so the list on screen stays
    // valid.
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
    // E.g. "plan.SMFX" stays as it is, and "plan.txt" becomes "plan.txt.smfx".
    return path.endsWith(QLatin1String(".smfx"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".smfx");
}

bool ScheduleEditor::Save(const QString &chosen)
{
    if (tasks_.isEmpty()) {
        tell(Text(ScheduleText::ListNoContent));
        return false;
    }
    // After New or a failed save path_ is empty, so a Save with no name returns false here without
    // a message.
    const QString path = chosen.isEmpty() ? path_ : WithExtension(chosen);
    if (path.isEmpty())
        return false;
    ScheduleList list;
    list.tasks = tasks_;
    if (!list.SaveToFile(path)) {
        // Forgetting the path makes the next unnamed Save fail until a name is chosen again.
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
