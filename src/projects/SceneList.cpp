/*
 * Keeps the project's scene names and the selected index, and keeps the scene files beside the
 * project and the project file's "Scene-N" sections in step with them. Each change to the list
 * validates the name and the project, changes names_ and selected_, emits listChanged,
 * selectionChanged or sceneRenamed, and then calls writeSections. writeSections snapshots the list
 * and either runs the section write at once or hands it to the postFileWrite hook. Everything that
 * touches the program's model, its message boxes or the processor goes through the SceneListHooks
 * callbacks, and each unset hook is skipped or treated as absent.
 */
#include "projects/SceneList.h"

#include "device/files/PathText.h"
#include "device/files/Profile.h"
#include "device/files/SettingsFile.h"
#include "platform/FileAccount.h"
#include "projects/SceneNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace slate {

namespace SceneTexts {

// Shown when a new or renamed scene's name matches an existing one.
QString SameName()
{
    return ByLanguage(QStringLiteral("The Same Scene Name"), QStringLiteral("场景名称重复"),
                      QStringLiteral("Сцена с таким именем уже есть"));
}

// Shown when the overlapLimitExceeded hook reports too many layers for a screen.
QString LayerLimit()
{
    return ByLanguage(QStringLiteral("The Number Of Layers Exceeded The Limit Of Screen"),
                      QStringLiteral("图层数量超过屏幕所容纳的最大数量"),
                      QStringLiteral("Число слоёв превышает предел экрана"));
}

// name fills the quoted %1 in the confirmation question.
QString DeleteQuestion(const QString &name)
{
    return ByLanguage(QStringLiteral("Delete the scene \"%1\" and its file?"), QStringLiteral("删除场景\"%1\"及其文件?"),
                      QStringLiteral("Удалить сцену «%1» и её файл?"))
        .arg(name);
}

// The text covers the two refusals Rename checks before moving the file: a missing source file, or
// a target file already there.
QString RenameFailed(const QString &name)
{
    return ByLanguage(QStringLiteral("The file of the scene \"%1\" could not be renamed (it is missing, or a file of "
                                     "the new name is there already). The scene keeps its name."),
                      QStringLiteral("场景\"%1\"的文件无法重命名（文件不存在，或已有同名文件），场景名称保持不变。"),
                      QStringLiteral("Файл сцены «%1» не удалось переименовать (его нет или файл с новым именем уже "
                                     "есть). Сцена сохраняет прежнее имя."))
        .arg(name);
}

// Wording matches Remove, which drops the scene from the list even when its file remains.
QString DeleteFailed(const QString &name)
{
    return ByLanguage(QStringLiteral("The file of the scene \"%1\" could not be deleted; the scene was removed from "
                                     "the list."),
                      QStringLiteral("场景\"%1\"的文件无法删除；该场景已从列表中移除。"),
                      QStringLiteral("Файл сцены «%1» не удалось удалить; сцена убрана из списка."))
        .arg(name);
}

// Shown by Add while projectFile() is empty.
QString NoProject()
{
    return ByLanguage(QStringLiteral("Save the project first: scenes are kept beside the project file."),
                      QStringLiteral("请先保存工程：场景文件保存在工程文件旁边。"),
                      QStringLiteral("Сначала сохраните проект: сцены хранятся рядом с файлом проекта."));
}

// Shown by Preview when the reload hook reports the file was not read.
QString LoadFailed(const QString &name)
{
    return ByLanguage(QStringLiteral("The scene \"%1\" could not be loaded: its file is missing or unreadable."),
                      QStringLiteral("无法加载场景\"%1\"：文件不存在或无法读取。"),
                      QStringLiteral("Не удалось загрузить сцену «%1»: её файла нет или он не читается."))
        .arg(name);
}

// Indicator text for the preview mode.
QString PreviewIndicator()
{
    return ByLanguage(QStringLiteral("Scene preview: layer changes are not sent to the processor"),
                      QStringLiteral("场景预览：图层修改不会发送到机器"),
                      QStringLiteral("Предпросмотр сцены: изменения слоёв не отправляются в устройство"));
}

} // namespace SceneTexts

// The old sections are removed before the new ones are written, so a list that got shorter leaves
// no stale section: with three names over a file that held Scene-0 to Scene-5, only Scene-0 to
// Scene-2 remain. An empty projectFile returns false without touching any file.
bool WriteSceneSections(const QString &projectFile, const QStringList &names)
{
    if (projectFile.isEmpty())
        return false;
    return EditProfileFile(projectFile, [&](ProfileFile &file) {
        file.RemoveSections([](QStringView section) {
            // The match is case-insensitive, so a section written as "scene-4" is removed as well.
            return section.startsWith(u"Scene-", Qt::CaseInsensitive);
        });
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QString section = QStringLiteral("Scene-%1").arg(i);
            // FilePath is stored alongside FileName; on load SceneListReader uses the name first
            // and derives one from the path only when FileName is empty.
            file.SetValue(section, QStringLiteral("FilePath"), SceneFilePath(projectFile, names[i]));
            file.SetValue(section, QStringLiteral("FileName"), names[i]);
        }
    });
}

SceneList::SceneList(SceneListHooks hooks, QObject *parent) : QObject(parent), hooks_(std::move(hooks)) {}

void SceneList::tell(const QString &text) const
{
    if (hooks_.message)
        hooks_.message(text);
}

void SceneList::log(const QString &line) const
{
    if (hooks_.log)
        hooks_.log(line);
}

// An unset projectFile hook counts as no project, which makes Add refuse with NoProject.
QString SceneList::projectFile() const { return hooks_.projectFile ? hooks_.projectFile() : QString(); }

void SceneList::Select(int index)
{
    // Any index outside 0 to Count() - 1 clears the selection, e.g. Select(7) on a list of 3 sets
    // -1.
    const int next = index >= 0 && index < Count() ? index : -1;
    // No signal is emitted when the selection does not change.
    if (next == selected_)
        return;
    selected_ = next;
    emit selectionChanged();
}

int SceneList::FindScene(const QString &name) const { return FindSceneName(names_, name); }

// An empty project path passed to SceneFilePath yields whatever that function gives for no
// project; Add checks projectFile() before using this.
QString SceneList::FilePath(const QString &name) const { return SceneFilePath(projectFile(), name); }

// Count() could only exceed kSceneMaxCount if names_ were set without SetNames, which caps it.
bool SceneList::IsFull() const { return Count() >= kSceneMaxCount; }

void SceneList::writeSections()
{
    const QString project = projectFile();
    // The project path and names are copied now, so a write that postFileWrite runs later records
    // the list as it was at this change, not a later one.
    const QStringList names = names_;
    auto write = [this, project, names] {
        if (!WriteSceneSections(project, names))
            log(QStringLiteral("Scene list not written into ") + project);
    };
    // Queuing behind the pending saves keeps this section write from being overwritten by a
    // project save that was already queued.
    if (hooks_.postFileWrite)
        hooks_.postFileWrite(write);
    else
        write();
}

// The checks run in this order and each returns before anything changes: a full list (no message),
// a duplicate name, a bad name, no project, then the layer limit.
bool SceneList::Add(const QString &name)
{
    if (IsFull())
        return false;
    if (FindScene(name) >= 0) {
        tell(SceneTexts::SameName());
        return false;
    }
    if (const SceneNameProblem problem = CheckSceneName(name); problem != SceneNameProblem::None) {
        tell(SceneNameProblemText(problem));
        return false;
    }
    if (projectFile().isEmpty()) {
        tell(SceneTexts::NoProject());
        return false;
    }
    if (hooks_.overlapLimitExceeded && hooks_.overlapLimitExceeded()) {
        tell(SceneTexts::LayerLimit());
        return false;
    }
    // The project's folder is created before saveScene writes the scene file into it.
    platform::MakeFolders(GetFolderOfPath(projectFile()));
    names_.append(name);
    // The new scene becomes the selection, so SaveSelected afterwards targets it.
    selected_ = Count() - 1;
    emit listChanged();
    emit selectionChanged();
    // The scene file is written only after the list and selection changed and the signals went
    // out.
    if (hooks_.saveScene)
        hooks_.saveScene(FilePath(name));
    writeSections();
    return true;
}

bool SceneList::Rename(int index, const QString &name)
{
    if (index < 0 || index >= Count())
        return false;
    // The scene at index itself counts as a match, so a new name equal to its present one (letter
    // case aside) is refused as a duplicate.
    if (FindScene(name) >= 0) {
        tell(SceneTexts::SameName());
        return false;
    }
    if (const SceneNameProblem problem = CheckSceneName(name); problem != SceneNameProblem::None) {
        tell(SceneNameProblemText(problem));
        return false;
    }
    const QString from = FilePath(names_[index]);
    const QString to = FilePath(name);
    // rename(2) would replace a file of the new name: never another scene's file.
    if (!QFileInfo::exists(from) || QFileInfo::exists(to) || !platform::MayMoveOrRemove(from)
        || !QFile::rename(from, to)) {
        log(QStringLiteral("Scene file not renamed: ") + from + QStringLiteral(" -> ") + to);
        tell(SceneTexts::RenameFailed(names_[index]));
        return false;
    }
    // The name changes only after the file has moved, so a failed rename leaves list, file and
    // sections as they were.
    names_[index] = name;
    emit sceneRenamed(index, name);
    writeSections();
    return true;
}

bool SceneList::Remove(int index)
{
    if (index < 0 || index >= Count())
        return false;
    const QString name = names_[index];
    // With no confirm hook the scene is removed without asking.
    if (hooks_.confirm && !hooks_.confirm(SceneTexts::DeleteQuestion(name)))
        return false;
    const QString path = FilePath(name);
    // A missing file is not an error; a file that stays is logged and told, yet the scene still
    // leaves the list.
    if (QFileInfo::exists(path) && (!platform::MayMoveOrRemove(path) || !QFile::remove(path))) {
        log(QStringLiteral("Scene file not deleted: ") + path);
        tell(SceneTexts::DeleteFailed(name));
    }
    names_.removeAt(index);
    // The selection follows the removal: with selected_ 3, removing index 1 gives 2; removing the
    // selected one clears it.
    if (selected_ == index)
        selected_ = -1;
    else if (selected_ > index)
        --selected_;
    emit listChanged();
    emit selectionChanged();
    writeSections();
    return true;
}

// Returns true once a scene is selected, whether or not a saveScene hook is set.
bool SceneList::SaveSelected()
{
    if (selected_ < 0 || selected_ >= Count())
        return false;
    if (hooks_.saveScene)
        hooks_.saveScene(FilePath(names_[selected_]));
    return true;
}

void SceneList::Preview(const QString &name, std::function<void(bool opened)> done)
{
    // A bad name or no reload hook reports false to done at once, without a message.
    if (CheckSceneName(name) != SceneNameProblem::None || !hooks_.reloadScene) {
        if (done)
            done(false);
        return;
    }
    // The callback captures this, so the reload hook must call it while this SceneList still
    // exists.
    hooks_.reloadScene(FilePath(name), [this, name, done](bool opened) {
        if (!opened)
            tell(SceneTexts::LoadFailed(name));
        if (done)
            done(opened);
    });
}

void SceneList::Switch(const QString &name)
{
    // A bad name or an unset hook does nothing and reports nothing.
    if (CheckSceneName(name) == SceneNameProblem::None && hooks_.loadSceneWithProgress)
        hooks_.loadSceneWithProgress(FilePath(name));
}

void SceneList::SetNames(const QStringList &names)
{
    // Names past kSceneMaxCount are dropped; nothing is written to the project file, since these
    // names come from it.
    names_ = names.mid(0, kSceneMaxCount);
    selected_ = -1;
    emit listChanged();
    emit selectionChanged();
}

} // namespace slate
