/*
 * Keeps the processor's health as the reply handlers report it and turns it into the text and
 * colour of each line the status window draws. The On... handlers and the clear methods write the
 * fields, and the ...Lines methods read them back without changing them. Version lines are kept
 * per box and per slot, so a box's text is rebuilt from its stored lines. A control-board version
 * reply also sets the process-wide flag behind ManyOutputs.
 */
#include "shell/status/SystemStatus.h"

#include "device/files/LeadingInt.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"

#include <algorithm>

namespace slate {

namespace {
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kRed = 0x0000FF;
// The colours go by sensor position, not by reading: the second sensor's line always takes the
// second colour.
constexpr std::array<COLORREF, 4> kTemperatureColours{0x00FF00, 0xD5D5D5, 0x50FFFF, 0x009CEF};

// Backs ManyOutputs and SetManyOutputs, and stays false until a control-board version reply sets
// it.
bool s_manyOutputs = false;

// Only the low 16 bits are kept, padded to four upper-case hex digits: 10 gives "000A" and 0x12345
// gives "2345".
QString Hex4(int value)
{
    return QStringLiteral("%1").arg(value & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}
} // namespace

SupplyFault SupplyFaultOf(const SupplyReply &reply)
{
    // A nonzero value3 marks an input port. value4 is the channel, value5 the error value and
    // value7 the normal value.
    return {PortId(reply.port), reply.value3 != 0, reply.value4, reply.value5, reply.value7};
}

void SystemStatus::OnStatusReply(const DeviceStatusReply &reply)
{
    // Each reply replaces both codes and both ports, so the hard-error lines show only the latest
    // report.
    m_outputError = reply.outputError;
    m_outputErrorPort = PortId(reply.outputPort);
    m_inputError = reply.inputError;
    m_inputErrorPort = PortId(reply.inputPort);
}

void SystemStatus::OnVoltageReply(const SupplyReply &reply)
{
    const SupplyFault f = SupplyFaultOf(reply);
    // The line breaks fall where they always have: "\r\n," and ",\r\n".
    m_strElectrical = f.input ? QStringLiteral("Input Slot:%1,Channel:%2\r\n,Error Voltage:%3,Normal Voltage:%4\n")
                                    .arg(GetPortNumberText(f.port))
                              : QStringLiteral("Output Slot:%1,Channel:%2\r\n,Error Voltage:%3,Normal Voltage:%4\n")
                                    .arg(GetPortNumberTextAnyType(f.port));
    // The port text has already filled %1, so these fill %2 to %4 in turn. For example, channel 2,
    // error 30 and normal 12 give "...Channel:2\r\n,Error Voltage:30,Normal Voltage:12\n".
    m_strElectrical = m_strElectrical.arg(f.channel).arg(f.errorValue).arg(f.normalValue);
    // Voltage and current faults share one text, so whichever came last is drawn. The flag stays
    // set until ClearFaults.
    m_bElectricalFault = 1;
}

void SystemStatus::OnCurrentReply(const SupplyReply &reply)
{
    const SupplyFault f = SupplyFaultOf(reply);
    m_strElectrical = f.input ? QStringLiteral("Input Slot:%1,Channel:%2,\r\nError Current:%3,Normal Current:%4\n")
                                    .arg(GetPortNumberText(f.port))
                              : QStringLiteral("Output Slot:%1,Channel:%2,\r\nError Current:%3,Normal Current:%4\n")
                                    .arg(GetPortNumberTextAnyType(f.port));
    m_strElectrical = m_strElectrical.arg(f.channel).arg(f.errorValue).arg(f.normalValue);
    m_bElectricalFault = 1;
}

void SystemStatus::OnTemperature(const TemperatureReply &reply)
{
    // All four readings are replaced together, along with the power-up check.
    m_temperature = {reply.temperature1, reply.temperature2, reply.temperature3, reply.temperature4};
    m_powerUpCheck = reply.powerUpCheck;
}

void SystemStatus::ClearFaults()
{
    // The electrical text itself is kept, but ElectricalLine stops showing it once the flag is
    // zero. Temperatures and fans are left as they are.
    m_outputError = 0;
    m_outputErrorPort = 0;
    m_inputError = 0;
    m_inputErrorPort = 0;
    m_bElectricalFault = 0;
}

VersionLine SystemStatus::OnVersionReply(const BoardVersionsReply &reply, bool *changed)
{
    VersionLine line;
    // A control-board reply leaves slot at 0, so its box holds a single line that each such reply
    // replaces.
    int slot = 0;
    switch (reply.kind) {
    case 0:
        // The slot is shown one-based. With a=0, b=0x12, c=3 and d=0xAB the line is
        // "Slot:1:A0012-F0003-F00AB\n".
        slot = reply.a;
        line = {VersionBox::Outputs,
                QStringLiteral("Slot:%1:A%2-F%3-F%4\n").arg(reply.a + 1).arg(Hex4(reply.b), Hex4(reply.c), Hex4(reply.d))};
        break;
    case 1:
        slot = reply.e;
        line = {VersionBox::Inputs, QStringLiteral("Slot %1:A%2-F%3\n").arg(reply.e + 1).arg(Hex4(reply.g), Hex4(reply.h))};
        break;
    // Every kind other than 0 and 1 is taken as the control board's reply.
    default:
        SetManyOutputs(ControlBoardHasManyOutputs(reply.text));
        line = {VersionBox::ControlBoard, QStringLiteral("Ctrl Board:%1\n").arg(reply.text)};
        break;
    }
    // Slots come from the processor: a byte in the frame, so a box holds a
    // few hundred lines at most however often they are reported.
    std::vector<SlotLine> &lines = m_versions[std::size_t(line.box)];
    // The search runs only within the reply's own box, so the same slot number in two boxes gives
    // two lines.
    auto same = std::find_if(lines.begin(), lines.end(), [slot](const SlotLine &l) { return l.slot == slot; });
    // Both a new slot and a changed text count as a change; a repeat with the same text leaves the
    // box as it was.
    const bool differs = same == lines.end() || same->text != line.text;
    if (same == lines.end())
        lines.push_back({slot, line.text});
    else if (differs)
        same->text = line.text;
    if (changed)
        *changed = differs;
    return line;
}

QString SystemStatus::VersionText(VersionBox box) const
{
    QString text;
    // Lines are joined in the order their slots were first stored; an empty box gives an empty
    // string.
    for (const SlotLine &line : m_versions[std::size_t(box)])
        text += line.text;
    return text;
}

std::array<StatusLine, 4> SystemStatus::TemperatureLines() const
{
    std::array<StatusLine, 4> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int value = m_temperature[i];
        // A reading of 45 gives "System Temperature1 : 45 ℃", while any reading of 127 or more
        // gives "... : Error".
        lines[i].text = value < kTemperatureError
                            ? QStringLiteral("System Temperature%1 : %2 ℃").arg(i + 1).arg(value)
                            : QStringLiteral("System Temperature%1 : Error").arg(i + 1);
        lines[i].colour = kTemperatureColours[i];
    }
    return lines;
}

StatusLine SystemStatus::PowerUpLine() const
{
    return {QStringLiteral("Power Up Check: %1").arg(m_powerUpCheck), skin::kText};
}

std::array<StatusLine, 3> SystemStatus::FanLines() const
{
    std::array<StatusLine, 3> lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Any nonzero fan value is drawn as an error, in red.
        const bool error = m_fanError[i] != 0;
        lines[i] = {QStringLiteral("System Fan %1: %2").arg(i + 1).arg(error ? "Error" : "Normal"),
                    error ? kRed : kGreen};
    }
    return lines;
}

std::vector<StatusLine> SystemStatus::HardErrorLines(const InputTable &inputs, const OutputTable &outputs) const
{
    std::vector<StatusLine> lines;
    // Only a code of exactly 255 makes an error line; other values draw nothing. The name falls
    // back to "N/A" while the matching table is empty.
    if (m_outputError == 255) {
        const QString name = outputs.empty() ? QStringLiteral("N/A") : GetOutputPortName(m_outputErrorPort);
        lines.push_back({QStringLiteral("Output:%1 ERR").arg(name), kRed, 20});
    }
    if (m_inputError == 255) {
        const QString name = inputs.empty() ? QStringLiteral("N/A") : GetInputPortName(m_inputErrorPort, inputs);
        lines.push_back({QStringLiteral("Input:%1 ERR").arg(name), kRed, 50});
    }
    // With no error line, a single OK line takes the output line's offset of 20.
    if (lines.empty())
        lines.push_back({QStringLiteral("System Status Ok"), kGreen, 20});
    return lines;
}

StatusLine SystemStatus::ElectricalLine() const
{
    if (m_bElectricalFault)
        return {m_strElectrical, skin::kAccent};
    return {QStringLiteral("System Electrical State OK"), kGreen};
}

bool ControlBoardHasManyOutputs(const QString &boardText)
{
    // The last three characters are kept: "XY123" gives "123", and a text of three characters or
    // fewer is used whole. The check is strictly above 40.
    const QString tail = boardText.size() <= 3 ? boardText : boardText.right(3);
    return LeadingInt(tail) > 40;
}

bool ManyOutputs()
{
    return s_manyOutputs;
}

void SetManyOutputs(bool many)
{
    // OnVersionReply calls this on each control-board reply, so the latest such reply decides the
    // flag.
    s_manyOutputs = many;
}

} // namespace slate
