/*
 * Keeps the input names the sources panel remembers for each port and builds the text on source
 * tiles. The first record for a port id stores a name in the map: the table's name if it is the
 * operator's own, otherwise the default from GetInputPortName. Later records for that id put the
 * remembered name back when they carry none. RenameDefaultFourK swaps a "n-HDMI4K" or "n-DP 4K"
 * default for the current port name. The free functions strip control characters from typed names
 * and build tile suffixes and number labels from the tile kind and the signal size.
 */
#include "inputs/SourceNames.h"

#include "device/tables/PortName.h"
#include "inputs/SourceTileList.h"

namespace slate {

bool SourceNameMap::OnPortRecord(const _PORT_INFO &record, InputTable &inputs)
{
    _INPUT_INFO *input = inputs.at(int(record.index));
    const auto known = names_.find(record.id);
    if (known != names_.end()) {
        // A known id restores the remembered name only when the record carries no name of its own.
        if (record.name.isEmpty() && input && input->port)
            input->port->name = known->second;
        return true;
    }
    // A new id whose input has no port record returns false and leaves nothing in the map.
    if (!input || !input->port)
        return false;
    QString &name = input->port->name;
    // A table name that is not empty and differs from GetInputDisplayName's is taken as the
    // operator's and kept. An empty name or the display name is replaced by GetInputPortName's.
    // Either way the id gains an entry.
    if (!name.isEmpty() && name != GetInputDisplayName(record.id, inputs)) {
        names_[record.id] = name;
    } else {
        name = GetInputPortName(record.id, inputs);
        names_[record.id] = name;
    }
    return true;
}

void SourceNameMap::RenameDefaultFourK(const _PORT_INFO &record, InputTable &inputs)
{
    _INPUT_INFO *input = inputs.at(int(record.index));
    // Only four-area inputs with a port record are touched.
    if (PortTypeMaskOf(record.id) != PortType::FourK || !input || !input->port)
        return;
    QString &name = input->port->name;
    name = name.trimmed();
    // For example, a PortIndexOf of 0 gives "1-", so "1-HDMI4K" and "1-DP 4K" count as defaults.
    const QString number = QString::number(PortIndexOf(record.id) + 1) + QLatin1Char('-');
    // The default name is kept trimmed too, so a saved project holds it as shown.
    if (name == number + QStringLiteral("HDMI4K") || name == number + QStringLiteral("DP 4K"))
        name = GetInputPortName(record.id, inputs).trimmed();
}

void SourceNameMap::Rename(PortId id, const QString &name)
{
    // An id the map lacks is ignored, so renaming never adds an entry.
    if (const auto it = names_.find(id); it != names_.end())
        it->second = name;
}

std::optional<QString> SourceNameMap::Name(PortId id) const
{
    const auto it = names_.find(id);
    return it == names_.end() ? std::nullopt : std::optional(it->second);
}

QString CleanInputName(const QString &typed)
{
    QString clean;
    clean.reserve(typed.size());
    // Drops Qt's Other_Control category plus the Unicode line and paragraph separators.
    for (const QChar c : typed)
        if (c.category() != QChar::Other_Control && c != QChar::LineSeparator && c != QChar::ParagraphSeparator)
            clean.append(c);
    return clean;
}

bool IsSplitSignal(const _SIGNAL_INFO &signal)
{
    const auto width = std::uint16_t(signal.SIGNALHACTIVE);
    const auto height = std::uint16_t(signal.SIGNALVACTIVE);
    // A 3840 x 1080 signal or a 2560 x 1080 signal counts as split. Signals of 1920 x 1080 and
    // 3840 x 2160 do not. Both sizes are cut to 16 bits first.
    return (width == 3840 && height != 2160) || (width != 3840 && width > 2304);
}

QString SourceTileSuffix(int kind, const _SIGNAL_INFO &signal)
{
    const std::uint16_t type = PortTypeMaskOf(signal.id);
    if (type == PortType::FourK && IsAreaTile(kind))
        return QString(QChar(u'A' + (kind - kTileAreaA)));
    if (type == PortType::DpHalves && IsSplitSignal(signal)) {
        if (kind == kTileWhole)
            return QStringLiteral(" -L");
        if (kind == kTileSecondHalf)
            return QStringLiteral(" -R");
    }
    return {};
}

QString SourceTileNumberLabel(const QString &inputName, int kind, const _SIGNAL_INFO &signal)
{
    QString label = inputName;
    // For example, "3-HDMI4K" on the area tile one past kTileAreaA becomes "3-HDMI" plus "B".
    if (IsAreaTile(kind))
        label.remove(QStringLiteral("4K"));
    return label + SourceTileSuffix(kind, signal);
}

} // namespace slate
