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
    // Only the waits the guard watches end; a read-back has its own
    // time-out and message, and keeps its display.
    if (!m_parts.busy->GuardExpired())
        return;
    // A logo command the processor never answered: its panel takes input again.
    m_hooks.backgroundLoadEnded();
}

void ProcessorWaits::OnLinkReportedDown(bool closed)
{
    // Opening another link reports the old one down first; only a link that
    // is still down when the report is handled is gone.
    if (m_parts.link->IsConnected())
        return;
    if (closed)
        OnLinkClosed();
    else
        OnLinkLost();
}

void ProcessorWaits::OnLinkLost()
{
    if (m_parts.close->IsShutDown())
        return;
    const Cut cut = EndEveryWait(false);
    QString text;
    if (cut.write)
        text = LoadLangString(u"IDS_LINK_LOST_WRITE");
    else if (cut.read)
        text = LoadLangString(u"IDS_LINK_LOST_READ");
    else if (cut.wait || cut.load)
        text = LoadLangString(u"IDS_LINK_LOST_WAIT");
    if (!text.isEmpty())
        ShowMessageLater(m_parts.owner, text, MainWindowTexts::Tips());
}

void ProcessorWaits::OnLinkClosed()
{
    if (m_parts.close->IsShutDown())
        return;
    // The operator chose it: nothing is told.
    (void)EndEveryWait(true);
}

ProcessorWaits::Cut ProcessorWaits::EndEveryWait(bool closedByOperator)
{
    Cut cut;
    // A download under way is cut: the processor holds part of it, and the
    // link's return asks what to do about it.
    cut.write = m_parts.sync->WriteBack().OnLinkLost();
    // A lost link shows what a read brought, in part; the operator's close
    // keeps the layout shown.
    cut.read = closedByOperator ? m_parts.sync->ReadBack().OnLinkClosed() : m_parts.sync->ReadBack().OnLinkLost();
    cut.load = m_parts.menu && m_parts.menu->OnLinkLost();
    // A caption or remark upload ends; after a loss as unanswered, which its panel says.
    if (closedByOperator)
        m_parts.uploads->OnLinkClosed();
    else
        m_parts.uploads->OnLinkLost();
    // The displays of the waits for the processor's answer; each other wait
    // ends its own.
    cut.wait = m_parts.busy->EndGuardedWaits();
    if (cut.wait) {
        // A logo command's panel takes input again, as after the guard.
        m_hooks.backgroundLoadEnded();
    }
    m_hooks.linkLost();
    return cut;
}

} // namespace slate
