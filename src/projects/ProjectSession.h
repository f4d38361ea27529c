#pragma once

#include "device/link/ThreadHop.h"
#include "device/protocol/CommandFrame.h"
#include "device/JobQueue.h"
#include "projects/ProjectSectionRegistry.h"
#include "platform/FileReplacement.h"
#include "shell/sync/ShownLayout.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

namespace slate {

// The parameters of 0x0105 that tell the processor a project was loaded: 5,
// then the filler 0x55.
CommandFrame::Params ProjectLoadedParams();

// What saving and loading ask of the main window; all called on the window thread.
struct ProjectSessionHooks {
    std::function<void(const QString &text)> showBusy; // progress window topmost, the rest takes no input
    std::function<void()> endBusy;
    std::function<void(const QString &text)> message;
    std::function<bool()> isLinked;
    // 0x0105 [5] to the processor; `shown`: the load showed a busy display,
    // which the exchange's own takes over.
    std::function<void(bool shown)> sendProjectLoaded;
    std::function<void()> modelEmptied;      // the model was emptied for a full load
    std::function<void()> projectLoaded;     // a full load ended: the live preview follows the board switch
    // A file laid over the model for use was applied (a scene switched to, a
    // preset's file): the work area shows it as after a full load, in the
    // layer view.
    std::function<void()> overlayLoaded;
    // A file laid over the model for a look was applied (a scene previewed,
    // or the state before the preview brought back): the work area shows it
    // in the view it is in.
    std::function<void()> lookLoaded;
    // true before a read file is applied (and the model emptied), false once
    // it is: what the window shows of the model follows once, at the end.
    std::function<void(bool applying)> applying;
    std::function<void(const QString &line)> log;
};

// Saves and loads of project-format files. The window thread captures what a
// save writes and applies what a load read; the files are written and parsed
// on one worker, one job at a time, in the order asked.
class ProjectSession : public QObject {
    Q_OBJECT
public:
    // Files are written and parsed on `jobs` (the program's one job queue);
    // what a load applies and a save makes the project is told to `layout`,
    // the owner of where the layout shown came from.
    ProjectSession(const ProjectSectionRegistry &registry, JobQueue &jobs, ShownLayout &layout,
                   ProjectSessionHooks hooks, QObject *parent = nullptr);
    ~ProjectSession() override;

    // A save with the progress window. setCurrent: the file becomes the
    // current project and its scene list is written.
    void SaveProjectWithProgress(const QString &path, bool setCurrent);
    // A save without the progress window (the state before a scene preview).
    void SaveInBackground(const QString &path, bool setCurrent);
    // The close: waits for what is queued (at most closeWait), then saves on
    // the window thread; false, writing nothing, when a job still runs or a
    // full load read its file but was not applied yet, and false with why in
    // failure when the file could not be written. What it would write holds
    // no layout (ProjectTextHoldsLayout) while the file holds one: written
    // only after `agreeToEmpty`'s true; otherwise the file stays as it is
    // and nothing failed (true).
    [[nodiscard]] bool SaveAtShutdown(const QString &path, platform::FileWriteFailure *failure = nullptr,
                                      const std::function<bool()> &agreeToEmpty = {});
    // The close while the model holds a look never kept: the project written
    // is the layout kept in `kept` before the look, with the scene list, as
    // SaveAtShutdown writes. The kept file must be what this session's last
    // save of it wrote whole; else, or when it cannot be read, the project
    // stays as it is (KeptUnreadable).
    enum class KeptSave { Saved, NotSaved, KeptUnreadable };
    [[nodiscard]] KeptSave SaveKeptAtShutdown(const QString &path, const QString &kept,
                                              platform::FileWriteFailure *failure = nullptr);
    // The full open: the model is emptied and every family read. A file that
    // cannot be read changes nothing.
    void LoadProject(const QString &path, const QString &busyText);
    // The last project, opened as the program starts.
    void LoadStartProject(const QString &path, const QString &busyText);
    // A file laid over the model, the processor not told (the state before a
    // scene's look brought back); done (if set) learns on the window thread
    // whether the file could be read.
    void ReloadProject(const QString &path, std::function<void(bool opened)> done = {});
    // The same with the progress window; when it was read and the link is up
    // the processor is told (its exchange ends the busy state), else the busy
    // state ends at once.
    void LoadProjectWithProgress(const QString &path);
    // A scene laid over the model for a look, as ReloadProject: once applied,
    // the model holds a look the operator has not kept
    // (ShownLayout::HoldsUnkeptLook).
    void LoadForLook(const QString &path, std::function<void(bool opened)> done = {});

    // A write into a project file by someone else (a split type written at
    // once), queued behind the saves asked for before it, so neither loses
    // the other's lines. False after the shutdown: nothing was queued.
    [[nodiscard]] bool PostFileWrite(std::function<void()> write);

    // Waits for what is queued, at most closeWait; later requests are refused.
    void Shutdown();
    // How long the close waits for a file job (a file system that does not
    // answer must not hold the program).
    void SetCloseWait(std::chrono::milliseconds wait) { closeWait_ = wait; }
    static constexpr std::chrono::milliseconds kCloseWait{1000};

    // The file was the last full load of path and could not be read, or only
    // in part (damaged, parts of it left out, values brought into range), and no save to it has
    // succeeded since: the close asks before writing over it.
    bool ReadIncompletely(const QString &path) const;
    int Pending() const { return queue_.Pending(); }

signals:
    void saveFinished(const QString &path, bool ok);
    void loadFinished(const QString &path, bool opened);

private:
    enum class LoadEnd { Full, Overlay, Look, OverlayWithExchange };
    enum class LoadWhen { OperatorChose, AtStart };
    bool mayWriteAtShutdown(const QString &path);
    void load(const QString &path, ProjectLoadKind kind, LoadEnd end, const QString *busyText,
              std::function<void(bool opened)> done = {}, LoadWhen when = LoadWhen::OperatorChose);
    void save(const QString &path, bool setCurrent, bool withBusy);
    void busyOn(const QString &text);
    void busyOff(bool endDisplay);
    void log(const QString &line) const;
    // keptAtClose: a full load, after which the close asks before writing over the file.
    void report(const QString &path, const ProjectLoadReport &report, bool keptAtClose) const;

    const ProjectSectionRegistry &registry_;
    ShownLayout &layout_;
    ProjectSessionHooks hooks_;
    int busyJobs_ = 0;
    QSet<QString> incomplete_; // see ReadIncompletely
    QSet<QString> savedWhole_; // files whose last save here was written whole
    int fullLoadsUnapplied_ = 0; // posted, their answer not yet applied
    std::chrono::milliseconds closeWait_ = kCloseWait;
    bool shutDown_ = false;
    ThreadHop *hop_ = new ThreadHop(this); // the worker's answers to this thread
    JobQueue &queue_; // drained by the destructor: no job of ours runs after it
};

} // namespace slate
