#pragma once

#include "device/tables/BoardInfo.h"
#include "device/tables/CaptionSetting.h"
#include "device/tables/LogoInfo.h"
#include "device/tables/MpipInfo.h"
#include "device/tables/OutputAdjust.h"
#include "device/tables/PortInfo.h"
#include "device/tables/PortTable.h"
#include "device/tables/ScreenInfo.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace slate {

struct EdgeBlendingReply;
struct GammaCurveReply;

// One output: each record appears with the first operation that stores into it.
struct _OUTPUT_INFO {
    std::optional<_PORT_INFO> port;
    std::optional<_SCREEN_INFO> screen; // at most one screen per output
    // For a multi-preview output its layout; for an Ethernet output the record
    // that names the inputs of its preview streams.
    std::optional<_MPIP_INFO> mpip;
    std::optional<_LOGO_INFO> logo;
    std::optional<_OUTPUT_ADJUST> adjust;

    // Stores a screen; a stored name wins and is copied back into screen.
    void SetOutputScreenInfo(_SCREEN_INFO &screen);
    friend bool operator==(const _OUTPUT_INFO &, const _OUTPUT_INFO &) = default;
};

// The table of the processor's outputs and the settings of the two caption
// channels. One owner thread (the window thread), no lock. Lookups by PortId
// use the same-port rule and never match an entry without a port record.
class OutputTable : public PortTable<_OUTPUT_INFO> {
public:
    void AllocOutputTable(int count) { Allocate(count); }
    void FreeOutputTable() { Free(); } // the caption settings stay
    void SetOutputPortInfo(const _PORT_INFO &record) { StorePort(record); }

    _OUTPUT_INFO *FindOutputByPortId(PortId id) { return FindByPortId(id); }
    const _OUTPUT_INFO *FindOutputByPortId(PortId id) const { return FindByPortId(id); }
    int FindOutputIndex(PortId id) const { return IndexOf(FindByPortId(id)); } // -1 when none
    // The first entry whose port has this port index and card (type not compared).
    _OUTPUT_INFO *FindOutputByPort(int portIndex, int card);
    const _OUTPUT_INFO *FindOutputByPort(int portIndex, int card) const;

    // Nothing when no entry has the screen's output port.
    void UpdateOutputScreenInfo(_SCREEN_INFO &screen);
    void SetOutputMpipInfo(const _MPIP_INFO &record);
    // Copies the state and the file paths, not the thumbnails.
    void SetOutputLogoInfo(const _LOGO_INFO &record);

    // The record of the n-th multi-preview (or Ethernet) output in table order.
    _MPIP_INFO *GetMpipInfo(int n);
    _MPIP_INFO *GetEthOutputInfo(int n);

    // Both look at the first entry with the report's port index and card
    // only; true when it has a screen, which then holds the processor's values.
    bool SetOutputEdgeBlending(const EdgeBlendingReply &record);
    bool SetOutputGammaPoints(const GammaCurveReply &record);

    // The smallest screen id 1..count no screen uses; 1 when none is free.
    std::uint16_t GetFreeScreenId() const;
    void ClearOutputCaptionFlags();

    // The address of the first preview board whose output (the first entry
    // with the board's port index and card) has a record naming key; empty
    // when none. The number of boards is the first record's board count.
    QString GetBoardIpOfOutput(PortId key, std::span<const _BOARD_INFO> boards) const;

    // Settings of caption channels 0 and 1.
    std::array<_CAPTION_SETTING, kCaptionChannelCount> &captionSettings() { return captions_; }
    const std::array<_CAPTION_SETTING, kCaptionChannelCount> &captionSettings() const { return captions_; }


private:
    _MPIP_INFO *nthRecordOfType(int n, std::uint16_t typeMask);

    std::array<_CAPTION_SETTING, kCaptionChannelCount> captions_{};
};

// Brightness and contrast stored for the screen's output, else 128 and 128.
void LoadOutputLevels(_SCREEN_INFO &screen, const OutputTable &outputs);

} // namespace slate
