#pragma once

#include "device/tables/Area4kInfo.h"
#include "device/tables/PortInfo.h"
#include "device/tables/PortTable.h"
#include "device/tables/SignalInfo.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace slate {

// Every area of a four-area input (bit k: area k + 1).
inline constexpr std::uint8_t kEveryAreaUnreported = (1u << kAreasPer4kInput) - 1u;

// One input of the processor.
struct _INPUT_INFO {
    std::uint8_t PORTSRC = 0; // 4K source kind: 0 HDMI, non-zero DP
    std::array<_AREA4K_INFO, kAreasPer4kInput> areas{};
    std::optional<_PORT_INFO> port; // from the first port report for this entry
    std::optional<_SIGNAL_INFO> signal; // the last signal report
    // Its port was reported, its signal report has not come since: what the
    // entry holds of the signal (defaults, or an earlier read's) is not the
    // processor's now.
    bool signalUnreported = false;
    // Bit k: area k + 1 of a four-area input whose port was reported has not
    // been reported since (its timing report holds all four).
    std::uint8_t unreportedAreas = 0;

    void SetInputSignalInfo(const _SIGNAL_INFO &record)
    {
        signal = record;
        signalUnreported = false;
    }
    // Area `number` (1-4) holds what the processor reported.
    void AreaHeld(int number) { unreportedAreas &= std::uint8_t(~(1u << (number - 1))); }
    // Stores a reported area under its number (1-4) and takes its source kind
    // as the input's; false, and nothing stored, for any other number.
    bool SetInputArea(const _AREA4K_INFO &area)
    {
        if (area.areaNumber < 1 || area.areaNumber > kAreasPer4kInput)
            return false;
        areas[area.areaNumber - 1u] = area;
        PORTSRC = area.sourceKind;
        AreaHeld(area.areaNumber);
        return true;
    }
    friend bool operator==(const _INPUT_INFO &, const _INPUT_INFO &) = default;
};

// The table of the processor's inputs. It has one owner thread (the window
// thread): reply records reach it there, so it takes no lock. The first port
// report of a series sizes it; only FreeInputTable allows a new size.
class InputTable : public PortTable<_INPUT_INFO> {
public:
    // Creates count default entries when the table has none; otherwise nothing.
    void AllocInputTable(int count) { Allocate(count); }
    void FreeInputTable() { Free(); }
    // Nothing when there are no entries or the index is not below the count.
    void SetInputPortInfo(const _PORT_INFO &record) { StorePort(record); }

    // Lookups: first match in table order; entries without a port never match.
    _INPUT_INFO *FindInputByPortId(PortId id) { return FindByPortId(id); }
    const _INPUT_INFO *FindInputByPortId(PortId id) const { return FindByPortId(id); }
    int FindInputIndex(PortId id) const { return IndexOf(FindByPortId(id)); } // -1 when none
    // By port index and card: a 4K input matches any card, a two-half DP input
    // matches card & 7, every other input its own card.
    _INPUT_INFO *FindInputByPort(int portIndex, int card);
    const _INPUT_INFO *FindInputByPort(int portIndex, int card) const;
    // The first entry that has a port record; null when none.
    const _INPUT_INFO *FirstInputWithPort() const;

    // Input port name of the n-th entry; "N/A" outside the table or without a port.
    QString GetInputNameAt(int n) const;


};

} // namespace slate
