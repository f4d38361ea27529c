#include "shell/MainWindowClose.h"

#include "device/AppServices.h"
#include "device/files/SettingsFile.h"
#include "device/files/CommandLog.h"
#include "device/files/UserStore.h"
#include "device/link/CFXSocket.h"
#include "shell/CutDownloadNote.h"
#include "shell/MainWindowDialogs.h"
#include "shell/MainWindowTexts.h"
#include "shell/MainWindowTimers.h"
#include "shell/MainWindowWorkArea.h"
#include "shell/MessageBoxes.h"
#include "shell/ProjectFile.h"
#include "shell/StatusArea.h"
#include "shell/firmware/CUpdateDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/preview/WorkAreaPreview.h"

#include <utility>

namespace slate {

MainWindowClose::MainWindowClose(QWidget &window, AppServices &services, MainWindowTimers &timers, Hooks hooks)
    : m_window(window), m_services(services), m_timers(timers), m_hooks(std::move(hooks))
{
}

void MainWindowClose::Attach(MainWindowDialogs *dialogs, MainWindowWorkArea *workArea, StatusArea *status)
{
    m_dialogs = dialogs;
    m_workArea = workArea;
    m_status = status;
}

bool MainWindowClose::Ask()
{
    if (m_shutDown)
        return true;
    // A store that no password can open must not keep the program from ending.
    const bool loginPossible = m_services.users().HasPassword();
    if (loginPossible && !IsPasswordPromptOff(&m_services.users()) && !m_hooks.ensureLogin())
        return false;
    const bool confirmed = ShowMessage(&m_window, MainWindowTexts::Exit(), MainWindowTexts::ExitCaption(),
                                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
    // The session may have ended the window while the question was open.
    if (m_shutDown)
        return true;
    if (!confirmed)
        return false;
    ShutDown();
    return true;
}

void MainWindowClose::EndWithoutAsking()
{
    if (m_shutDown)
        return;
    m_unattended = true;
    ShutDown();
}

void MainWindowClose::ShutDown()
{
    m_shutDown = true;
    if (m_dialogs)
        m_dialogs->Update().Shutdown(); // joins the firmware threads
    if (m_workArea)
        m_workArea->Host().Preview().ReleaseBoards(); // joins the preview threads
    m_timers.StopForClose();
    if (m_status)
        m_status->Stop();
    // Nothing new comes in while the project is saved; the services close the
    // rest of the link when the application ends them.
    m_services.link().CloseUdp();
    if (m_dialogs)
        m_dialogs->NetworkModel().StopListener();

    const QString project = CurrentProjectFile();
    bool settingsSaved = Settings().WriteProjectFilePath(project);
    // Nothing more goes to the processor: a download it holds in part is
    // asked about at the next start, as at the link's return.
    const bool cut = m_hooks.downloadLeftInPart && m_hooks.downloadLeftInPart();
    if (cut)
        LogCommandText(QStringLiteral("The processor holds part of a download: asked at the next start."));
    settingsSaved = NoteCutDownload(Settings(), cut) && settingsSaved;
    if (!settingsSaved) {
        if (m_unattended)
            AnswerUnattended(SettingsNotSavedText());
        else
            ShowMessage(&m_window, SettingsNotSavedText(), MainWindowTexts::Tips());
    }
    m_hooks.saveProject(project);

    m_timers.StopAll();
}

} // namespace slate
