/*
 * Registers a window's reply handlers on the link. Routes added before Start are held and
 * registered after the window's own. Each handler is wrapped to run only on the window's thread,
 * through the runner when one is given. Processor replies also run only while the link opening
 * stamped on them is still current. Keys the link accepts are remembered so the destructor can
 * unregister them.
 */
#include "shell/WindowReplyRoutes.h"

#include "device/files/CommandLog.h"
#include "device/link/CFXSocket.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/ReplyKeys.h"

#include <QObject>
#include <QThread>

#include <memory>

namespace slate {

WindowReplyRoutes::WindowReplyRoutes(CFXSocket &link, QObject &owner, Runner run)
    : m_link(link), m_owner(owner), m_run(std::move(run))
{
}

WindowReplyRoutes::~WindowReplyRoutes()
{
    for (std::int16_t key : m_keys)
        m_link.UnregisterCallback(key);
}

void WindowReplyRoutes::Start(std::vector<ReplyRoute> own)
{
    // Earlier additions go after the window's own routes, so the window's own routes reach the
    // link first.
    for (ReplyRoute &route : m_waiting)
        own.push_back(std::move(route));
    m_waiting.clear();
    m_started = true;
    Register(std::move(own));
}

void WindowReplyRoutes::Add(std::vector<ReplyRoute> routes)
{
    if (m_started) {
        Register(std::move(routes));
        return;
    }
    for (ReplyRoute &route : routes)
        m_waiting.push_back(std::move(route));
}

void WindowReplyRoutes::Deliver(const std::function<void(const ReplyRecord &)> &handler, const ReplyRecord &record)
{
    // Checked before the runner, so a record from a foreign thread never enters the hold queue.
    if (QThread::currentThread() != m_owner.thread()) {
        ++m_refused;
        LogCommandText(QStringLiteral("A reply reached its window off the window thread; not handled.\n"));
        return;
    }
    // Without a runner the handler runs at once, in the hop's call.
    if (m_run)
        m_run([handler, record] { handler(record); });
    else
        handler(record);
}

void WindowReplyRoutes::Register(std::vector<ReplyRoute> routes)
{
    for (ReplyRoute &route : routes) {
        const std::int16_t key = route.key;
        // Shared, so the outer wrapper and the inner filter both use one handler object however
        // often the wrappers are copied.
        auto handler = std::make_shared<std::function<void(const ReplyRecord &)>>(std::move(route.handler));
        // Whether the key is one of the link's own reports is decided once, at registration.
        auto deliver = [this, handler, link = &m_link, ofTheLink = IsLinkReportKey(key)](const ReplyRecord &record,
                                                                                        std::uint64_t opening) {
            if (ofTheLink) {
                Deliver(*handler, record);
                return;
            }
            // The processor's: not its state, nor a sign of it, once the
            // link it came on is closed, however long it waited to be handled.
            Deliver(
                [handler, link, opening](const ReplyRecord &r) {
                    // `opening` is the value the stamping getter (link->Opening()) gave for this
                    // record. It is tested only when the handler finally runs, after any hold in
                    // the runner.
                    if (link->IsOpenSince(opening))
                        (*handler)(r);
                },
                record);
        };
        CallBackFunction queued = MakeStampedQueuedCallback(
            &m_owner, [link = &m_link] { return link->Opening(); }, std::move(deliver), std::move(route.coalesce));
        // Only keys the link accepted are kept, so the destructor unregisters only what this
        // object registered.
        if (m_link.RegisterCallback(std::move(queued), key))
            m_keys.push_back(key);
    }
}

} // namespace slate
