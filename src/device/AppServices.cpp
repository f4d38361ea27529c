#include "device/AppServices.h"

#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/files/UserStore.h"
#include "device/files/WriteFolderNotes.h"
#include "device/link/IocpPool.h"
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "platform/AvCodecLog.h"
#include "platform/FileReplacement.h"

namespace slate {

AppServices::AppServices(LinkSettings link) : AppServices(Options{std::move(link), {}, {}, JobQueue::kStopWait}) {}

AppServices::AppServices(Options options) : jobStopWait_(options.jobStopWait)
{
    // Before anything is written: a write begun before its folder is noted
    // could be cut off unseen.
    writeFolders_ = std::make_shared<WriteFolderNotes>(options.settingsPath.isEmpty() ? InfoIniPath()
                                                                                       : options.settingsPath);
    platform::SetWriteFolderHook([notes = writeFolders_](const QString &folder) { notes->Note(folder); });
    log_ = std::make_unique<QuarnLog>(QStringLiteral(" Command"), options.logFolder);
    // The free logging functions write through it until Stop.
    g_pCmdLog.store(log_.get());
    // The decoder's own complaints (a hostile stream makes any number) are
    // logged once per interval, the rest counted.
    platform::SetAvCodecLogSink([](const char *line) {
        LogCommandError(QStringLiteral("libavcodec"), QString::fromUtf8(line));
    });
    inputs_ = std::make_unique<InputTable>();
    outputs_ = std::make_unique<OutputTable>();
    layers_ = std::make_unique<LayerTable>();
    InitWinsock();
    pool_ = std::make_unique<IocpPool>();
    options.link.ioPool = pool_.get();
    link_ = std::make_unique<CFXSocket>(std::move(options.link));
    users_ = std::make_unique<IUser_UseIniFile>(options.settingsPath.isEmpty() ? InfoIniPath()
                                                                               : options.settingsPath);
    jobs_ = std::make_unique<JobQueue>();
}

AppServices::~AppServices()
{
    Stop();
}

void AppServices::Stop()
{
    if (stopped_)
        return;
    stopped_ = true;
    jobs_->Stop(jobStopWait_);
    // A job the queue left running holds the rest back: what it dropped of
    // the language is written here.
    SavePendingLanguageChoice();
    users_.reset();
    LogCommandText(QStringLiteral("ResetAll\n"));
    link_->CloseUdp();
    link_->CloseTcp();
    link_->CloseSerial();
    LogCommandText(QStringLiteral("CloseSocket\n"));
    stoppedCleanly_ = pool_->Stop();
    LogCommandText(QStringLiteral("FREE CIOCP\n"));
    if (stoppedCleanly_) {
        link_.reset();
    } else {
        // A worker still inside a completion may yet touch the link: it stays
        // allocated for the few moments the program has left.
        LogCommandText(QStringLiteral("I/O workers still busy at exit: the link is left in place\n"));
        (void)link_.release();
    }
    LogCommandText(QStringLiteral("FREE MiddleHandler\n"));
    inputs_->FreeInputTable();
    outputs_->FreeOutputTable();
    LogCommandText(QStringLiteral("Exit System ."));
    QuarnLog *self = log_.get();
    g_pCmdLog.compare_exchange_strong(self, nullptr);
    log_.reset();
    // A job left running holds the notes through the hook until it ends.
    platform::SetWriteFolderHook({});
}

} // namespace slate
