#include "overlays/LogoReplyHandlers.h"

#include "device/files/CommandLog.h"
#include "device/tables/OutputTable.h"
#include "overlays/BackgroundPanelModel.h"
#include "shell/BusyDisplay.h"
#include "shell/ReplyHandlerHost.h"

namespace slate {

LogoReplyHandlers::LogoReplyHandlers(ReplyHandlerHost &host, OutputTable &outputs, BackgroundPanelModel &panel,
                                     std::function<void()> saveSlotMasks, std::function<OutputTable *()> readCopy)
    : m_host(host), m_outputs(outputs), m_panel(panel), m_saveSlotMasks(std::move(saveSlotMasks)),
      m_readCopy(std::move(readCopy))
{
}

void LogoReplyHandlers::OnReplyLogoInfo(const _LOGO_INFO &record)
{
    // The logo part of a read's screen report goes into the read's copy:
    // the panel shows it once the read is put in place.
    if (OutputTable *copy = m_readCopy ? m_readCopy() : nullptr) {
        copy->SetOutputLogoInfo(record);
        m_host.ReArmWatchdog();
        return;
    }
    // Stored before it is shown: the table's record is what the project
    // file and the next write-back carry.
    m_outputs.SetOutputLogoInfo(record);
    m_panel.ApplyLogoState(record);
    m_host.ReArmWatchdog();
}

void LogoReplyHandlers::OnReplyUploadStatus(const UploadStatusReply &reply)
{
    LogCommandText(QStringLiteral("Status:%1\n").arg(reply.value3));
    m_panel.Upload().OnUploadStatus(reply.value3, reply.offset);
    m_host.ReArmWatchdog();
}

void LogoReplyHandlers::OnReplyEraseDone(const EraseDoneReply &reply)
{
    // values: card, port index, slot, result (0 erased).
    const auto &v = reply.values;
    m_panel.Upload().OnEraseDone(v[1], v[0], v[2], v[3] == 0);
    m_host.ReArmWatchdog();
}

void LogoReplyHandlers::OnReplyLogoSlots()
{
    m_host.ReArmWatchdog();
    // Only the logo commands' display: a late or repeated answer while
    // pictures go out leaves the upload's, which ends with the upload.
    m_host.Busy().End(BusyWait::LogoSlots);
    m_panel.OnLoadAnswered();
    if (m_saveSlotMasks)
        m_saveSlotMasks();
}

void LogoReplyHandlers::OnThumbnailPart(const SlotDataPart &part)
{
    m_panel.OnThumbnailPart(part);
    m_host.ReArmWatchdog();
}

} // namespace slate
