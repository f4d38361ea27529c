#include "projects/ProjectSession.h"

#include "projects/KeptLayout.h"
#include "projects/LayoutInProject.h"
#include "projects/ProjectDocument.h"
#include "projects/ProjectTexts.h"

#include "device/files/FileWriteFailureText.h"
#include "device/files/IniDoc.h"

#include "shell/ProjectFile.h"

#include <QFileInfo>

#include <memory>

namespace slate {

CommandFrame::Params ProjectLoadedParams()
{
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = 5;
    return params;
}

ProjectSession::ProjectSession(const ProjectSectionRegistry &registry, JobQueue &jobs, ShownLayout &layout,
                               ProjectSessionHooks hooks, QObject *parent)
    : QObject(parent), registry_(registry), layout_(layout), hooks_(std::move(hooks)), queue_(jobs)
{
}

ProjectSession::~ProjectSession()
{
    shutDown_ = true;
    // A job still running after the wait answers through the hop, which goes
    // with this object: its answer is dropped.
    (void)queue_.DrainFor(closeWait_);
}

void ProjectSession::log(const QString &line) const
{
    if (hooks_.log && !line.isEmpty())
        hooks_.log(line);
}

void ProjectSession::busyOn(const QString &text)
{
    ++busyJobs_;
    // The text of the latest job shows.
    if (hooks_.showBusy)
        hooks_.showBusy(text);
}

void ProjectSession::busyOff(bool endDisplay)
{
    if (busyJobs_ > 0)
        --busyJobs_;
    // The display stays while another job with it is queued.
    if (endDisplay && busyJobs_ == 0 && hooks_.endBusy)
        hooks_.endBusy();
}

void ProjectSession::SaveProjectWithProgress(const QString &path, bool setCurrent)
{
    save(path, setCurrent, true);
}

void ProjectSession::SaveInBackground(const QString &path, bool setCurrent)
{
    save(path, setCurrent, false);
}

void ProjectSession::save(const QString &path, bool setCurrent, bool withBusy)
{
    if (shutDown_ || path.isEmpty())
        return;
    log(path);
    // What the operator makes the project is theirs, a look or a read in part included.
    if (setCurrent)
        layout_.OperatorChose();
    // The copy is taken now: edits made while the file is written are not in it.
    auto writes = std::make_shared<std::vector<ProjectSectionWrite>>(registry_.CaptureSave({path, setCurrent}));
    if (withBusy)
        busyOn(ProjectTexts::Saving());
    // Only the hop's poster goes to the worker: a job the close stopped
    // waiting for answers into nothing.
    queue_.Post([post = hop_->poster(), self = this, path, writes, setCurrent, withBusy] {
        const bool existed = QFileInfo::exists(path);
        platform::FileWriteFailure failure;
        const bool ok = WriteProjectFile(path, *writes, &failure);
        post([self, path, ok, existed, failure, setCurrent, withBusy] {
            if (withBusy)
                self->busyOff(true);
            if (ok) {
                self->savedWhole_.insert(path);
                // Saved by the operator's own command: the file is theirs again.
                self->incomplete_.remove(path);
                // The file becomes the current project once it holds it; a
                // save that failed leaves the previous one current.
                if (setCurrent)
                    SetCurrentProjectFile(path);
            } else {
                self->savedWhole_.remove(path);
                self->log(QStringLiteral("Project save failed: ") + path);
                const QString why = FileWriteFailureText(failure);
                if (self->hooks_.message)
                    self->hooks_.message(existed ? ProjectTexts::SaveFailed(path, why)
                                                 : ProjectTexts::SaveFailedNoFile(path, why));
            }
            emit self->saveFinished(path, ok);
        });
    });
}

bool ProjectSession::PostFileWrite(std::function<void()> write)
{
    if (shutDown_ || !write)
        return false;
    return queue_.Post(std::move(write));
}

bool ProjectSession::mayWriteAtShutdown(const QString &path)
{
    Shutdown();
    if (path.isEmpty())
        return false;
    if (queue_.Pending() > 0) {
        // A job still at the file: writing beside it could interleave with it.
        log(QStringLiteral("Project not saved at close, a file job still runs: ") + path);
        return false;
    }
    if (fullLoadsUnapplied_ > 0) {
        // The model is not yet what the file holds: saved now, it would
        // replace the project with what was there before its load.
        log(QStringLiteral("Project not saved at close, its load had not ended: ") + path);
        return false;
    }
    log(path);
    return true;
}

bool ProjectSession::SaveAtShutdown(const QString &path, platform::FileWriteFailure *failure,
                                    const std::function<bool()> &agreeToEmpty)
{
    if (!mayWriteAtShutdown(path))
        return false;
    IniDoc doc;
    FillProjectDocument(doc, registry_.CaptureSave({path, true}));
    // Asked as the file is about to be written: no job of the queue changes it any more.
    if (agreeToEmpty && !ProjectTextHoldsLayout(doc.Text()) && ProjectFileHoldsLayout(path) && !agreeToEmpty()) {
        log(QStringLiteral("Project kept at close, the layout shown is empty: ") + path);
        return true;
    }
    const bool ok = doc.WriteFile(path, failure);
    if (!ok)
        log(QStringLiteral("Project save failed: ") + path);
    return ok;
}

ProjectSession::KeptSave ProjectSession::SaveKeptAtShutdown(const QString &path, const QString &kept,
                                                            platform::FileWriteFailure *failure)
{
    if (!mayWriteAtShutdown(path))
        return KeptSave::NotSaved;
    // A file left by an earlier save, or one that failed, holds another layout.
    const KeptLayoutWrite written =
        savedWhole_.contains(kept)
            ? WriteProjectFromKeptLayout(path, kept, registry_.CaptureSave({path, true}, ProjectFillStep::Scenes),
                                         registry_.FamiliesFilledAfter(ProjectFillStep::Scenes), failure)
            : KeptLayoutWrite::KeptUnreadable;
    switch (written) {
    case KeptLayoutWrite::Written: return KeptSave::Saved;
    case KeptLayoutWrite::KeptUnreadable:
        log(QStringLiteral("Project left as it was at close, the layout before the scene preview was not read: ")
            + kept);
        return KeptSave::KeptUnreadable;
    case KeptLayoutWrite::WriteFailed: break;
    }
    log(QStringLiteral("Project save failed: ") + path);
    return KeptSave::NotSaved;
}

void ProjectSession::LoadProject(const QString &path, const QString &busyText)
{
    load(path, ProjectLoadKind::Full, LoadEnd::Full, &busyText);
}

void ProjectSession::LoadStartProject(const QString &path, const QString &busyText)
{
    load(path, ProjectLoadKind::Full, LoadEnd::Full, &busyText, {}, LoadWhen::AtStart);
}

void ProjectSession::ReloadProject(const QString &path, std::function<void(bool opened)> done)
{
    load(path, ProjectLoadKind::Overlay, LoadEnd::Overlay, nullptr, std::move(done));
}

void ProjectSession::LoadForLook(const QString &path, std::function<void(bool opened)> done)
{
    load(path, ProjectLoadKind::Overlay, LoadEnd::Look, nullptr, std::move(done));
}

void ProjectSession::LoadProjectWithProgress(const QString &path)
{
    const QString text = ProjectTexts::Loading();
    load(path, ProjectLoadKind::Overlay, LoadEnd::OverlayWithExchange, &text);
}

void ProjectSession::load(const QString &path, ProjectLoadKind kind, LoadEnd end, const QString *busyText,
                          std::function<void(bool opened)> done, LoadWhen when)
{
    if (shutDown_ || path.isEmpty()) {
        if (done)
            done(false);
        return;
    }
    log(path);
    const bool withBusy = busyText != nullptr;
    if (withBusy)
        busyOn(*busyText);
    // Made here, filled on the worker, applied back here: a reader is only
    // ever used by one thread at a time.
    auto readers = std::make_shared<std::vector<ProjectSectionRegistry::Reader>>(registry_.NewReaders({path, kind}));
    const bool posted = queue_.Post([post = hop_->poster(), self = this, path, readers, end, withBusy, done, when] {
        auto result = std::make_shared<ProjectParseResult>(ParseProjectFile(path, *readers));
        post([self, path, readers, result, end, withBusy, done, when] {
                ProjectSessionHooks &hooks = self->hooks_;
                if (end == LoadEnd::Full)
                    --self->fullLoadsUnapplied_;
                if (!result->opened) {
                    if (end == LoadEnd::Full)
                        self->incomplete_.insert(path);
                    self->log(QStringLiteral("Project not readable: ") + path);
                    if (withBusy)
                        self->busyOff(true);
                    if (end != LoadEnd::Overlay && end != LoadEnd::Look && hooks.message)
                        hooks.message(ProjectTexts::ReadFailed(path));
                    if (done)
                        done(false);
                    emit self->loadFinished(path, false);
                    return;
                }
                if (hooks.applying)
                    hooks.applying(true);
                if (end == LoadEnd::Full) {
                    if (when == LoadWhen::AtStart)
                        self->layout_.StartProjectReplaces(false);
                    else
                        self->layout_.OperatorReplaces(false);
                    if (hooks.modelEmptied)
                        hooks.modelEmptied();
                }
                for (auto &reader : *readers)
                    reader.reader->Apply(result->report);
                if (end == LoadEnd::Full) {
                    // A file not read whole, with parts the load left out
                    // (here or while applying), or with values brought into
                    // range, is not written over without the operator's word:
                    // the save would lose those parts and values.
                    const ProjectLoadReport &r = result->report;
                    if (!r.Damage().isEmpty() || r.SkippedCount() > 0 || r.ClampedCount() > 0)
                        self->incomplete_.insert(path);
                    else
                        self->incomplete_.remove(path);
                }
                if (end == LoadEnd::Full && hooks.projectLoaded)
                    hooks.projectLoaded();
                if (end == LoadEnd::OverlayWithExchange && hooks.overlayLoaded)
                    hooks.overlayLoaded();
                if ((end == LoadEnd::Overlay || end == LoadEnd::Look) && hooks.lookLoaded)
                    hooks.lookLoaded();
                switch (end) {
                case LoadEnd::Full: break; // told as the model was emptied
                case LoadEnd::OverlayWithExchange: self->layout_.OperatorChose(); break;
                case LoadEnd::Look: self->layout_.LookLoaded(); break;
                case LoadEnd::Overlay: self->layout_.LookLeft(); break;
                }
                if (hooks.applying)
                    hooks.applying(false);
                const bool exchange = end == LoadEnd::OverlayWithExchange && hooks.isLinked && hooks.isLinked();
                // The exchange shows a display of its own, which its end ends;
                // the load's ends here, after it, so the window stays shut.
                if (exchange && hooks.sendProjectLoaded)
                    hooks.sendProjectLoaded(withBusy);
                if (withBusy)
                    self->busyOff(true);
                self->report(path, result->report, end == LoadEnd::Full);
                if (done)
                    done(true);
                emit self->loadFinished(path, true);
        });
    });
    // Its answer comes on this thread, so never before this count.
    if (posted && end == LoadEnd::Full)
        ++fullLoadsUnapplied_;
}

void ProjectSession::report(const QString &path, const ProjectLoadReport &report, bool keptAtClose) const
{
    const qint64 skipped = report.SkippedCount();
    const qint64 clamped = report.ClampedCount();
    const bool damaged = !report.Damage().isEmpty();
    if (skipped == 0 && clamped == 0 && !damaged)
        return;
    // A few examples and the counts: a hostile file must not flood the log.
    QString text;
    for (const QString &line : report.Damage())
        text += QStringLiteral("Project damaged: %1: %2\n").arg(path, line);
    if (skipped > 0) {
        text += QStringLiteral("Project entries skipped in %1: %2\n").arg(path).arg(skipped);
        for (const QString &line : report.Examples())
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
        if (skipped > report.Examples().size())
            text += QStringLiteral("  ... and %1 more\n").arg(skipped - report.Examples().size());
    }
    if (clamped > 0) {
        text += QStringLiteral("Project values brought into range in %1: %2\n").arg(path).arg(clamped);
        for (const QString &line : report.ClampedExamples())
            text += QStringLiteral("  ") + line + QLatin1Char('\n');
    }
    text.chop(1);
    log(text);
    if (hooks_.message)
        hooks_.message(ProjectTexts::LoadProblems(path, skipped, clamped, damaged, keptAtClose));
}

bool ProjectSession::ReadIncompletely(const QString &path) const
{
    return incomplete_.contains(path);
}

void ProjectSession::Shutdown()
{
    shutDown_ = true;
    if (!queue_.DrainFor(closeWait_))
        log(QStringLiteral("Project work still running at the close was left behind"));
}

} // namespace slate
