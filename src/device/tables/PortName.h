#pragma once

#include "device/tables/PortId.h"

#include <QString>

namespace slate {

class InputTable;

// Names of ports as the operator sees them ("3-HDMI B", "1-DVI A(A1)").
// The input-name builders consult an input table (for the source kind of 4K
// inputs).

// "AV", "VGA", "DVI", "HDMI", "SDI", "DP", "Eth", "DP 4K" or "HDMI4K"; "N/A" otherwise.
QString GetInputTypeName(PortId id, const InputTable &inputs);

// index + 1, "-", the type name, a blank, then the DP side, the 4K quarter or
// the card letter.
QString GetInputPortName(PortId id, const InputTable &inputs);

// The parts of GetInputPortName and GetOutputPortName after "index + 1-", as
// texts that need no string of their own (labels joined by the hundred).
QLatin1String InputTypeNameText(PortId id, const InputTable &inputs);
QLatin1String InputSuffixText(PortId id);
QLatin1String OutputTypeText(PortId id);
QLatin1String OutputCardText(PortId id);

// index + 1, "-", "MPIP"/"ETH"/"SDI"/"HDBASE"/"DVI" (nothing above type 8),
// a blank and the output card text.
QString GetOutputPortName(PortId id);

// The card kind the firmware panel lists for a card type 0-8; empty otherwise.
QString GetOutputCardTypeName(int type);

// "N/A" for the no-port id; otherwise the slot texts around the type name.
QString GetInputDisplayName(PortId id, const InputTable &inputs);

// The system keeps no slot numbers or letters for ports: all three are empty.
QString GetPortNumberText(PortId id);
QString GetPortNumberTextAnyType(PortId id);
QString GetPortSideText(PortId id);

} // namespace slate
