#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace slate {

// What the scene list asks of the program; window thread.
struct SceneListHooks {
    std::function<QString()> projectFile; // the scene files live beside it
    std::function<bool()> overlapLimitExceeded;
    // Writes the present layout into a scene file (with the progress window).
    std::function<void(const QString &path)> saveScene;
    // Runs a write into the project file behind the saves already queued; unset: at once.
    std::function<void(std::function<void()> write)> postFileWrite;
    std::function<void(const QString &text)> message;
    std::function<bool(const QString &question)> confirm;
    std::function<void(const QString &line)> log;
    // A scene file laid over the model without progress; done learns whether it was read.
    std::function<void(const QString &path, std::function<void(bool opened)> done)> reloadScene;
    // A scene file loaded with progress; when read and linked the processor is told (0x0105 [5]).
    std::function<void(const QString &path)> loadSceneWithProgress;
};

// The project's scenes: names in tile order and the one selected. Every
// change keeps the files beside the project and its "Scene-%d" sections in
// step; nothing is ever written outside the project's folder.
class SceneList : public QObject {
    Q_OBJECT
public:
    explicit SceneList(SceneListHooks hooks = {}, QObject *parent = nullptr);

    SceneListHooks &Hooks() { return hooks_; }
    const QStringList &Names() const { return names_; }
    int Count() const { return int(names_.size()); }
    int Selected() const { return selected_; }
    void Select(int index);
    // The first scene of that name, letter case of A-Z ignored; -1 when none.
    int FindScene(const QString &name) const;
    QString FilePath(const QString &name) const;
    bool IsFull() const;

    // Each refuses with a message and changes nothing, or does the whole step.
    bool Add(const QString &name);
    bool Rename(int index, const QString &name);
    // Asks first.
    bool Remove(int index);
    // Writes the present layout over the selected scene's file.
    bool SaveSelected();
    // Lays a scene over the model for a look; a file that cannot be read is
    // told. done learns whether it was read.
    void Preview(const QString &name, std::function<void(bool opened)> done);
    // Loads a scene for use: with progress, then the processor takes it.
    void Switch(const QString &name);

    // The list of an opened project (names already checked), or none.
    void SetNames(const QStringList &names);
    void Clear() { SetNames({}); }

signals:
    void listChanged();
    void selectionChanged();
    // A scene changed its name in place (the switch panel's copy follows).
    void sceneRenamed(int index, const QString &name);

private:
    void tell(const QString &text) const;
    void log(const QString &line) const;
    QString projectFile() const;
    void writeSections();

    SceneListHooks hooks_;
    QStringList names_;
    int selected_ = -1;
};

// The scene texts the panels show as messages, in the current language.
namespace SceneTexts {
QString SameName();
QString LayerLimit();
QString DeleteQuestion(const QString &name);
QString RenameFailed(const QString &name);
QString DeleteFailed(const QString &name);
QString NoProject();
QString LoadFailed(const QString &name);
QString PreviewIndicator();
} // namespace SceneTexts

// Rewrites the "Scene-%d" sections of a project file from the list, numbered
// 0 to n - 1 without gaps; false when the file could not be written.
[[nodiscard]] bool WriteSceneSections(const QString &projectFile, const QStringList &names);

} // namespace slate
