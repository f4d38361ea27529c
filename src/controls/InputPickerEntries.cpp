/*
 * Builds the picker's list of input sources and turns a picked value back into text. Both use one
 * encoding: port id × 10 plus an area or half index. FourK ports offer five entries, DpHalves
 * ports two, and all others one.
 */
#include "controls/InputPickerEntries.h"

#include "device/tables/PortName.h"

namespace slate {

namespace {

const QString kNotAvailable = QStringLiteral("N/A");

QString areaSuffix(int area)
{
    static const char *const suffixes[] = {"", " A", " B", " C", " D"};
    return (area >= 0 && area <= 4) ? QString::fromLatin1(suffixes[area]) : QString();
}

QString halfSuffix(int half)
{
    return QString::fromLatin1(half == 0 ? "-L" : "-R");
}

bool isSplitInput(const _INPUT_INFO *input)
{
    return input && input->signal && IsSplitTwoAreaSignal(*input->signal);
}

} // namespace

bool IsSplitTwoAreaSignal(const _SIGNAL_INFO &signal)
{
    // True for active widths above 2304, except exactly 3840 by 2160.
    return signal.SIGNALHACTIVE > 2304 && !(signal.SIGNALHACTIVE == 3840 && signal.SIGNALVACTIVE == 2160);
}

std::vector<InputPickerEntry> InputPickerEntries(const InputTable &inputs)
{
    std::vector<InputPickerEntry> entries;
    for (std::size_t n = 0; n < inputs.count(); ++n) {
        const _INPUT_INFO &input = inputs.entries()[n];
        if (!input.port)
            continue; // no id yet: choosing it would name some other port
        const PortId id = input.port->id;
        const std::uint32_t base = std::uint32_t(id) * 10u;
        const QString name = inputs.GetInputNameAt(int(n));
        switch (PortTypeMaskOf(id)) {
        case PortType::FourK:
            // Area 0 is the bare name, and areas 1 to 4 add " A" to " D"; port 7 gives values 70
            // to 74.
            for (int area = 0; area <= 4; ++area)
                entries.push_back({name + areaSuffix(area), base + std::uint32_t(area)});
            break;
        case PortType::DpHalves: {
            const bool split = isSplitInput(&input);
            for (int half = 0; half < 2; ++half)
                entries.push_back({split ? name + halfSuffix(half) : name, base + std::uint32_t(half)});
            break;
        }
        default:
            entries.push_back({name, base});
            break;
        }
    }
    return entries;
}

QString InputPickerCellText(std::uint32_t data, const InputTable &inputs)
{
    if (data == kPickerNoSource || inputs.empty())
        return kNotAvailable;
    // Example: 73 decodes to port 7, area 3, shown as the name plus " C"; areas 5 to 9 add
    // nothing.
    const PortId id = PortId(data / 10u);
    const int area = int(data % 10u);
    const QString name = GetInputPortName(id, inputs);
    if (PortTypeMaskOf(id) == PortType::DpHalves) {
        // The halves read as the picker offered them, not as areas A and B.
        return isSplitInput(inputs.FindInputByPortId(id)) && area <= 1 ? name + halfSuffix(area) : name;
    }
    return name + areaSuffix(area);
}

} // namespace slate
