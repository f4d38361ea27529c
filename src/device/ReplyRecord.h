#pragma once

#include "device/LinkRecords.h"

#include <variant>

namespace slate {

// Everything a reply callback can receive. Records are plain values: a
// handler on the window thread gets its own copy, never a pointer into a
// receive buffer.
using ReplyRecord = std::variant<std::monostate, LinkState, PackageSent, DeviceFound>;

} // namespace slate
