#pragma once

#include "controls/SkinColors.h"
#include "device/protocol/StatusReplies.h"
#include "device/tables/PortId.h"

#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace slate {

class InputTable;
class OutputTable;

// One line the status window draws.
struct StatusLine {
    QString text;
    COLORREF colour = 0;
    int top = 0; // hard-error lines: pixels below their box's top
    friend bool operator==(const StatusLine &, const StatusLine &) = default;
};

// Where a version line goes: the input slots', the output slots' or the
// control board's box.
enum class VersionBox { Inputs, Outputs, ControlBoard };
struct VersionLine {
    VersionBox box = VersionBox::Inputs;
    QString text;
    friend bool operator==(const VersionLine &, const VersionLine &) = default;
};

// The processor's health as the reply handlers report it, and the lines the
// status window draws from it. Window thread only.
class SystemStatus {
public:
    static constexpr int kTemperatureError = 127; // from this value on a sensor reads "Error"

    void OnStatusReply(const DeviceStatusReply &reply);
    void OnVoltageReply(const SupplyReply &reply);
    void OnCurrentReply(const SupplyReply &reply);
    void OnTemperature(const TemperatureReply &reply);
    void ClearFanErrors() { m_fanError = {}; }
    // Timer 5: no fault reported for a while.
    void ClearFaults();
    // The reply's line, kept as its box's line for its slot (a repeated slot
    // replaces its line in place); a control-board line also decides
    // ManyOutputs.
    // `changed` (when given) says whether the box's text changed.
    VersionLine OnVersionReply(const BoardVersionsReply &reply, bool *changed = nullptr);
    // A box's lines, one per slot, in the order the slots first reported.
    QString VersionText(VersionBox box) const;
    void ClearVersions() { m_versions = {}; }

    std::array<StatusLine, 4> TemperatureLines() const;
    StatusLine PowerUpLine() const;
    std::array<StatusLine, 3> FanLines() const;
    std::vector<StatusLine> HardErrorLines(const InputTable &inputs, const OutputTable &outputs) const;
    StatusLine ElectricalLine() const;
    const QString &ElectricalText() const { return m_strElectrical; }

private:
    std::array<int, 4> m_temperature{};
    std::array<int, 3> m_fanError{};
    int m_powerUpCheck = 0;
    int m_outputError = 0;
    PortId m_outputErrorPort = 0;
    int m_inputError = 0;
    PortId m_inputErrorPort = 0;
    QString m_strElectrical;
    int m_bElectricalFault = 0;
    struct SlotLine {
        int slot = 0;
        QString text;
    };
    std::array<std::vector<SlotLine>, 3> m_versions; // by VersionBox
};

// The supply record's fields as the status window reads them.
struct SupplyFault {
    PortId port = 0;
    bool input = false;
    int channel = 0;
    int errorValue = 0;
    int normalValue = 0;
};
SupplyFault SupplyFaultOf(const SupplyReply &reply);

// The number formed by the last three characters of a control board's text
// (the whole text when shorter) is above 40: the processor has many outputs.
bool ControlBoardHasManyOutputs(const QString &boardText);

// Process-wide: the output-settings download sends the whole screen table as
// scene data while it is set. Window thread.
bool ManyOutputs();
void SetManyOutputs(bool many);

} // namespace slate
