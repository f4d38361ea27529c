#pragma once

#include "device/tables/InputTable.h"
#include "device/tables/SignalInfo.h"

#include <QString>

#include <map>
#include <optional>

namespace slate {

// The names the sources panel remembers per input (by exact PortId), so that
// a name the operator gave survives later reports that carry none, and
// unnamed inputs get their default name. Lives as long as the panel; a reset
// of the processor's data keeps it.
class SourceNameMap {
public:
    // One input port record, already stored in the table at its index. False
    // when the record is new to the map and its input has no port record (the
    // report goes no further).
    bool OnPortRecord(const _PORT_INFO &record, InputTable &inputs);
    // A four-area input whose name is still a default type text follows its
    // current source (HDMI or DP); the stored name is trimmed.
    static void RenameDefaultFourK(const _PORT_INFO &record, InputTable &inputs);
    // The operator renamed an input: an entry the map has is replaced, none added.
    void Rename(PortId id, const QString &name);

    std::optional<QString> Name(PortId id) const;
    std::size_t size() const { return names_.size(); }

private:
    std::map<PortId, QString> names_;
};

// A typed name without control characters (line breaks, tabs, NUL...).
QString CleanInputName(const QString &typed);

// The text behind both labels of a tile: "A" to "D" for the areas of a
// four-area input, " -L"/" -R" for the halves of a two-area input whose
// signal is split, otherwise nothing.
QString SourceTileSuffix(int kind, const _SIGNAL_INFO &signal);
// Whether a two-area input's signal is split into halves.
bool IsSplitSignal(const _SIGNAL_INFO &signal);
// The number label: the input's default name ("4K" removed on area tiles) and the suffix.
QString SourceTileNumberLabel(const QString &inputName, int kind, const _SIGNAL_INFO &signal);

} // namespace slate
