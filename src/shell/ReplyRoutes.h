#pragma once

#include "device/link/QueuedCallback.h"
#include "device/protocol/ReplyRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace slate {

class LinkHandlers;
class MenuHandlers;
class StatusHandlers;
class UploadHandlers;

// One callback key and the handler that takes its records. A state report
// of which only the latest counts says so with `coalesce`: while the window
// thread is behind, a waiting record is replaced by a later one.
struct ReplyRoute {
    std::int16_t key;
    std::function<void(const ReplyRecord &)> handler;
    ReplyCoalesceKey coalesce = {};
};

// Board versions: one per kind and slot.
std::optional<std::uint32_t> BoardVersionSlotKey(const ReplyRecord &record);

// The handler groups of the main window, one per subject.
struct ReplyHandlerGroups {
    LinkHandlers &link;
    StatusHandlers &status;
    MenuHandlers *menu = nullptr;
    UploadHandlers *uploads = nullptr;
};

// Every callback key the main window registers, and the handler of each.
std::vector<ReplyRoute> MainWindowReplyRoutes(const ReplyHandlerGroups &groups);

} // namespace slate
