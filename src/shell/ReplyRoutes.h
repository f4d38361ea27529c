#pragma once

#include "device/protocol/ReplyRecord.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace slate {

class LinkHandlers;
class MenuHandlers;
class StatusHandlers;
class UploadHandlers;

// One callback key and the handler that takes its records.
struct ReplyRoute {
    std::int16_t key;
    std::function<void(const ReplyRecord &)> handler;
};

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
