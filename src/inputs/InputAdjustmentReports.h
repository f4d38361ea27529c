#pragma once

#include "device/protocol/InputReplies.h"

#include <optional>
#include <vector>

namespace slate {

// The last adjustment reports per input, as the input list keeps them:
// VGA reports (0x0114), timing reports (0x010C) and the EDID entries of
// 0x0180, each list keyed by the input the report names; a report for an
// input already listed overwrites its entry, any other is appended.
class InputAdjustmentReports {
public:
    void Store(const VgaClockReply &report);
    void Store(const VgaAdjustReply &report);
    void Store(const EdidReply &report);

    std::optional<VgaClockReply> VgaOf(std::int32_t input) const;
    std::optional<VgaAdjustReply> TimingOf(std::int32_t input) const;
    const std::vector<EdidReply> &EdidEntries() const { return m_edid; }

private:
    std::vector<VgaClockReply> m_vga;
    std::vector<VgaAdjustReply> m_timing;
    std::vector<EdidReply> m_edid;
};

} // namespace slate
