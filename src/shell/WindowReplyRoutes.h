#pragma once

#include "shell/ReplyRoutes.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class QObject;

namespace slate {

class CFXSocket;

// The reply keys one window registers on the link. Each record crosses to
// the window's thread in one hop (MakeQueuedCallback) and its handler runs
// there through `run` (the hold queue of the processor-state sync). What
// the processor sent is handled only while the link's opening it arrived in
// goes on (CFXSocket::IsOpenSince): a reply still on its way when the
// program closes the link, or one that comes after, is dropped there, so
// it neither lights the link lamp nor counts as the processor's state; the
// link's own reports always pass. The destructor unregisters every key, so no reply reaches a freed window
// whatever way it went.
class WindowReplyRoutes {
public:
    using Runner = std::function<void(std::function<void()> handler)>;

    WindowReplyRoutes(CFXSocket &link, QObject &owner, Runner run);
    ~WindowReplyRoutes();
    WindowReplyRoutes(const WindowReplyRoutes &) = delete;
    WindowReplyRoutes &operator=(const WindowReplyRoutes &) = delete;

    // The window's own routes, then those added before: registered now (a key
    // registered twice keeps the first).
    void Start(std::vector<ReplyRoute> own);
    // Routes of parts built after the window: before Start they wait behind
    // the window's own; afterwards they are registered at once.
    void Add(std::vector<ReplyRoute> routes);

    // One record for one handler, as the hop hands it over. A record that
    // arrives on any thread but the window's is refused and counted: the
    // tables its handler touches belong to the window's thread.
    void Deliver(const std::function<void(const ReplyRecord &)> &handler, const ReplyRecord &record);
    int RefusedOffThread() const { return m_refused.load(); }

private:
    void Register(std::vector<ReplyRoute> routes);

    CFXSocket &m_link;
    QObject &m_owner;
    Runner m_run;
    std::vector<std::int16_t> m_keys;
    std::vector<ReplyRoute> m_waiting;
    bool m_started = false;
    std::atomic<int> m_refused{0};
};

} // namespace slate
