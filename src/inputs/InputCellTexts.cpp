/*
 * Builds what one cell of the input list shows: name, suffix, port label, size text, colour and
 * icon row. DescribeInputCell reads the input's port and signal records from the table and takes
 * the cell's suffix from InputCellSuffix. It then splits into a picture branch, when the signal
 * width is not 0, and a no-signal branch. In both branches, area cells drop "4K" from their texts.
 */
#include "inputs/InputCellTexts.h"

#include "device/tables/InputTable.h"
#include "inputs/InputAreaRects.h"

namespace slate {

namespace {

// The DP receivers report five pixels more than the picture has.
constexpr int kDpWidthExcess = 5;

QString WithoutFourK(QString text, bool trim)
{
    // Every "4K" is removed, so "3-HDMI4K" becomes "3-HDMI"; trim also drops spaces left at the
    // ends, as "3-DP 4K" would leave one.
    text.remove(QStringLiteral("4K"));
    return trim ? text.trimmed() : text;
}

bool IsDefaultFourKName(const QString &name, PortId id)
{
    // Port index 2 gives "3", so the names counted as default are "3-HDMI4K" and "3-DP 4K".
    const QString number = QString::number(PortIndexOf(id) + 1);
    return name == number + QStringLiteral("-HDMI4K") || name == number + QStringLiteral("-DP 4K");
}

} // namespace

QString SizeText(int width, int height) { return QStringLiteral("%1×%2").arg(width).arg(height); }

QString InputCellSuffix(const InputTable &inputs, const InputCell &cell)
{
    static const char *const kAreaSuffixes[] = {"-A", "-B", "-C", "-D"};
    if (IsAreaCell(cell.kind))
        return QString::fromLatin1(kAreaSuffixes[cell.kind - kCellAreaA]);
    const _INPUT_INFO *input = inputs.at(cell.input);
    if (!input || !input->signal || PortTypeMaskOf(input->signal->id) != PortType::DpHalves)
        return {};
    // Only class 1, a picture split into halves, gets " L" and " R"; a 3840×2160 picture or a
    // narrow one gets no suffix.
    if (TwoAreaSplitClass(input->signal->SIGNALHACTIVE, input->signal->SIGNALVACTIVE) != 1)
        return {};
    if (cell.kind == kCellWhole)
        return QStringLiteral(" L");
    if (cell.kind == kCellRightHalf)
        return QStringLiteral(" R");
    return {};
}

InputCellTexts DescribeInputCell(const InputTable &inputs, const InputCell &cell)
{
    InputCellTexts out;
    const _INPUT_INFO *input = inputs.at(cell.input);
    QString name = inputs.GetInputNameAt(cell.input);
    if (!input || !input->signal) {
        out.name = name;
        return out;
    }
    out.hasSignalRecord = true;
    const _SIGNAL_INFO &s = *input->signal;
    const bool area = IsAreaCell(cell.kind);
    const QString suffix = InputCellSuffix(inputs, cell);
    const QString portName = input->port ? input->port->name : QString();
    const PortId portId = input->port ? input->port->id : PortId(0);
    QString label = portName;
    out.framePicture = !area;

    if (s.SIGNALHACTIVE != 0) {
        out.hasSignal = true;
        out.nameColour = inputcell::kSignal;
        out.icons = {QStringLiteral("brightness.png"), QStringLiteral("contrast.png"), QStringLiteral("crop.png")};
        switch (PortTypeNumberOf(portId)) {
        case 1: out.icons << QStringLiteral("AUTO.png"); break;
        case 2: out.icons << QStringLiteral("EDID.png"); break;
        case 12:
            if (!area)
                out.icons << QStringLiteral("EDID.png");
            break;
        // Here the fourth place of the icon row holds a size text: a reported width of 965 gives
        // 2·965 − 2·5 = 1920.
        case 5: out.iconText = SizeText(2 * s.SIGNALHACTIVE - 2 * kDpWidthExcess, s.SIGNALVACTIVE); break;
        default: break;
        }
        // Only an appended fourth picture, AUTO or EDID, is shifted 5 pixels left; an area cell of
        // type 12 keeps three pictures and no shift.
        out.iconsShiftedLast = out.icons.size() == 4 ? 5 : 0;
        if (area)
            name = WithoutFourK(name, true);
        out.name = name + suffix;
        if (PortTypeMaskOf(s.id) == PortType::Dp)
            out.size = SizeText(s.SIGNALHACTIVE - kDpWidthExcess, s.SIGNALVACTIVE);
        else if (area) {
            // An area cell shows its own window's size from areas[kind − 1], not the whole
            // signal's.
            const _AREA4K_INFO &a = input->areas[std::size_t(cell.kind - kCellAreaA)];
            out.size = SizeText(a.W_Hactive, a.W_Vactive);
        } else
            out.size = SizeText(s.SIGNALHACTIVE, s.SIGNALVACTIVE);
        if (cell.kind != kCellWhole) {
            const QString trimmed = portName.trimmed();
            // A cell other than the whole one labels itself with the trimmed port name, unless
            // that is still the default 4K name, in which case the cell's own shown name is used.
            label = IsDefaultFourKName(trimmed, portId) ? name : trimmed;
            if (area)
                label = WithoutFourK(label, true);
        }
    } else {
        out.nameColour = inputcell::kNoSignal;
        out.noSignalText = true;
        if (area)
            name = WithoutFourK(name, false);
        out.name = name + suffix;
        // Without a picture, a non-whole cell's label is its name, trimmed of "4K" for area cells.
        if (cell.kind != kCellWhole)
            label = area ? WithoutFourK(name, true) : name;
    }
    out.label = label + suffix;
    return out;
}

} // namespace slate
