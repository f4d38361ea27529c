#include "shell/ProcessorWaits.h"

#include "device/files/LanguageFile.h"
#include "device/link/BitmapUploadChannel.h"
#include "device/link/CFXSocket.h"
#include "shell/BusyDisplay.h"
#include "shell/MainWindowClose.h"
#include "shell/MainWindowTexts.h"
#include "shell/MessageBoxes.h"
#include "shell/menu/MenuHandlers.h"
#include "shell/sync/StateSync.h"

#include <utility>

namespace slate {

ProcessorWaits::ProcessorWaits(Parts parts, Hooks hooks) : m_parts(parts), m_hooks(std::move(hooks)) {}

void ProcessorWaits::OnBusyGuardExpired()
{
    // A read-back has its own time-out and message; one box is enough.
    if (m_parts.sync->ReadBack().Reading())
        return;
    m_parts.busy->GuardExpired();
    // A logo command the processor never answered: its panel takes input again.
    m_hooks.backgroundLoadEnded();
}

void ProcessorWaits::OnLinkReportedDown()
{
    // Opening another link reports the old one down first; only a link that
    // is still down when the report is handled is lost.
    if (!m_parts.link->IsConnected())
        OnLinkLost();
}

void ProcessorWaits::OnLinkLost()
{
    if (m_parts.close->IsShutDown())
        return;
    const bool writeCut = m_parts.sync->WriteBack().OnLinkLost();
    const bool readCut = m_parts.sync->ReadBack().OnLinkLost();
    const bool loadCut = m_parts.menu && m_parts.menu->OnLinkLost();
    // A caption or remark upload ends as unanswered; its panel says so.
    m_parts.uploads->OnLinkLost();
    BusyDisplay &busy = *m_parts.busy;
    const bool waitCut = busy.WaitsForProcessor() && busy.IsShown();
    if (waitCut) {
        busy.End();
        // A logo command's panel takes input again, as after the guard.
        m_hooks.backgroundLoadEnded();
    }
    m_hooks.linkLost();
    QString text;
    if (writeCut)
        text = LoadLangString(u"IDS_LINK_LOST_WRITE");
    else if (readCut)
        text = LoadLangString(u"IDS_LINK_LOST_READ");
    else if (waitCut || loadCut)
        text = LoadLangString(u"IDS_LINK_LOST_WAIT");
    if (!text.isEmpty())
        ShowMessageLater(m_parts.owner, text, MainWindowTexts::Tips());
}

} // namespace slate
