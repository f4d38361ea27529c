#pragma once

#include "device/protocol/UploadReplies.h"
#include "device/tables/LogoInfo.h"

#include <functional>

namespace slate {

class BackgroundPanelModel;
class OutputTable;
class ReplyHandlerHost;

// The replies of backgrounds and logos: logo states (0x0132, also the logo
// part of each screen report), chunk acknowledgements (0x0134), erase answers
// (0x0136), the answer to a logo command (0x0202) and thumbnail parts.
// Window thread.
class LogoReplyHandlers {
public:
    // saveSlotMasks writes the records' slot masks into the current project file.
    // `readCopy`: the outputs of a read under way, null when none runs.
    LogoReplyHandlers(ReplyHandlerHost &host, OutputTable &outputs, BackgroundPanelModel &panel,
                      std::function<void()> saveSlotMasks, std::function<OutputTable *()> readCopy = {});

    void OnReplyLogoInfo(const _LOGO_INFO &record);
    void OnReplyUploadStatus(const UploadStatusReply &reply);
    void OnReplyEraseDone(const EraseDoneReply &reply);
    void OnReplyLogoSlots();
    void OnThumbnailPart(const SlotDataPart &part);

private:
    ReplyHandlerHost &m_host;
    OutputTable &m_outputs;
    BackgroundPanelModel &m_panel;
    std::function<void()> m_saveSlotMasks;
    std::function<OutputTable *()> m_readCopy;
};

} // namespace slate
