#include "projects/ProjectSession.h"

#include "projects/ProjectDocument.h"
#include "projects/ProjectTexts.h"

#include "shell/ProjectFile.h"

#include <memory>

namespace slate {

CommandFrame::Params ProjectLoadedParams()
{
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = 5;
    return params;
}

ProjectSession::ProjectSession(const ProjectSectionRegistry &registry, JobQueue &jobs, ProjectSessionHooks hooks,
                               QObject *parent)
    : QObject(parent), registry_(registry), hooks_(std::move(hooks)), queue_(jobs)
{
}

ProjectSession::~ProjectSession()
{
    shutDown_ = true;
    queue_.Drain();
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
    if (setCurrent)
        SetCurrentProjectFile(path);
    // The copy is taken now: edits made while the file is written are not in it.
    auto writes = std::make_shared<std::vector<ProjectSectionWrite>>(registry_.CaptureSave({path, setCurrent}));
    if (withBusy)
        busyOn(ProjectTexts::Saving());
    // The destructor drains the queue, so `this` outlives every job; an
    // answer still queued when it goes is dropped with it.
    queue_.Post([this, path, writes, withBusy] {
        const bool ok = WriteProjectFile(path, *writes);
        hop_->Post([self = this, path, ok, withBusy] {
                if (withBusy)
                    self->busyOff(true);
                if (!ok) {
                    self->log(QStringLiteral("Project save failed: ") + path);
                    if (self->hooks_.message)
                        self->hooks_.message(ProjectTexts::SaveFailed(path));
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

bool ProjectSession::SaveAtShutdown(const QString &path)
{
    Shutdown();
    if (path.isEmpty())
        return false;
    log(path);
    const bool ok = WriteProjectFile(path, registry_.CaptureSave({path, true}));
    if (!ok)
        log(QStringLiteral("Project save failed: ") + path);
    return ok;
}

void ProjectSession::LoadProject(const QString &path, const QString &busyText)
{
    load(path, ProjectLoadKind::Full, LoadEnd::Full, &busyText);
}

void ProjectSession::ReloadProject(const QString &path)
{
    load(path, ProjectLoadKind::Overlay, LoadEnd::Overlay, nullptr);
}

void ProjectSession::LoadProjectWithProgress(const QString &path)
{
    const QString text = ProjectTexts::Loading();
    load(path, ProjectLoadKind::Overlay, LoadEnd::OverlayWithExchange, &text);
}

void ProjectSession::load(const QString &path, ProjectLoadKind kind, LoadEnd end, const QString *busyText)
{
    if (shutDown_ || path.isEmpty())
        return;
    log(path);
    const bool withBusy = busyText != nullptr;
    if (withBusy)
        busyOn(*busyText);
    // Made here, filled on the worker, applied back here: a reader is only
    // ever used by one thread at a time.
    auto readers = std::make_shared<std::vector<ProjectSectionRegistry::Reader>>(registry_.NewReaders({path, kind}));
    queue_.Post([this, path, readers, end, withBusy] {
        auto result = std::make_shared<ProjectParseResult>(ParseProjectFile(path, *readers));
        hop_->Post([self = this, path, readers, result, end, withBusy] {
                ProjectSessionHooks &hooks = self->hooks_;
                if (!result->opened) {
                    self->log(QStringLiteral("Project not readable: ") + path);
                    if (withBusy)
                        self->busyOff(true);
                    if (end != LoadEnd::Overlay && hooks.message)
                        hooks.message(ProjectTexts::ReadFailed(path));
                    emit self->loadFinished(path, false);
                    return;
                }
                if (end == LoadEnd::Full && hooks.resetAll)
                    hooks.resetAll();
                for (auto &reader : *readers)
                    reader.reader->Apply(result->report);
                if (end == LoadEnd::Full && !result->report.Stopped() && hooks.projectLoaded)
                    hooks.projectLoaded();
                const bool exchange = end == LoadEnd::OverlayWithExchange && hooks.isLinked && hooks.isLinked();
                if (exchange && hooks.sendProjectLoaded)
                    hooks.sendProjectLoaded();
                // With the exchange under way its end ends the busy state; with the
                // link down nothing would, so it ends here.
                if (withBusy)
                    self->busyOff(!exchange);
                self->report(path, result->report);
                emit self->loadFinished(path, true);
        });
    });
}

void ProjectSession::report(const QString &path, const ProjectLoadReport &report) const
{
    if (report.Skipped().isEmpty())
        return;
    log(QStringLiteral("Project sections skipped in ") + path);
    for (const QString &line : report.Skipped())
        log(QStringLiteral("  ") + line);
    if (hooks_.message)
        hooks_.message(ProjectTexts::SectionsSkipped(int(report.Skipped().size())));
}

void ProjectSession::Shutdown()
{
    shutDown_ = true;
    queue_.Drain();
}

} // namespace slate
