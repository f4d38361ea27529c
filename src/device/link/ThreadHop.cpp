#include "device/link/ThreadHop.h"

#include "device/files/CommandLog.h"

#include <QCoreApplication>
#include <QEvent>

#include <chrono>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace slate {

namespace {
// During a flood that never lets the hop run empty, the count is logged at
// most this often.
constexpr std::int64_t kDropReportMs = 10000;

std::int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

struct ThreadHop::Poster::Inbox {
    struct Entry {
        std::function<void()> task;
        std::uint64_t key = 0;
    };
    enum class Mode { Always, Bounded };

    bool Push(std::function<void()> task, std::uint64_t key, Mode mode);

    std::mutex lock;
    std::deque<Entry> tasks;
    std::uint64_t frontSequence = 0;                   // the sequence number of tasks.front()
    std::unordered_map<std::uint64_t, std::uint64_t> waitingKeys; // key -> sequence number
    QObject *target = nullptr;                         // null once the hop is gone
    std::size_t capacity = 0;
    std::uint64_t dropped = 0;
    std::uint64_t droppedUnreported = 0;
};

bool ThreadHop::Poster::Inbox::Push(std::function<void()> task, std::uint64_t key, Mode mode)
{
    if (!task)
        return false;
    std::lock_guard guard(lock);
    if (!target)
        return false;
    if (key != 0) {
        if (auto it = waitingKeys.find(key); it != waitingKeys.end()) {
            tasks[std::size_t(it->second - frontSequence)].task = std::move(task);
            return true; // its event is already posted
        }
    }
    if (mode == Mode::Bounded && tasks.size() >= capacity) {
        ++dropped;
        ++droppedUnreported;
        return false;
    }
    if (key != 0)
        waitingKeys.emplace(key, frontSequence + tasks.size());
    tasks.push_back({std::move(task), key});
    // Under the lock: the hop cannot be destroyed between the check and the
    // post. The event only says "one more task": customEvent never reads it.
    QCoreApplication::postEvent(target, new QEvent(QEvent::User));
    return true;
}

void ThreadHop::Poster::operator()(std::function<void()> task) const
{
    if (inbox_)
        inbox_->Push(std::move(task), 0, Inbox::Mode::Always);
}

bool ThreadHop::Poster::Offer(std::function<void()> task) const
{
    return inbox_ && inbox_->Push(std::move(task), 0, Inbox::Mode::Bounded);
}

bool ThreadHop::Poster::OfferLatest(std::uint64_t key, std::function<void()> task) const
{
    return inbox_ && inbox_->Push(std::move(task), key, Inbox::Mode::Bounded);
}

bool ThreadHop::Poster::Alive() const
{
    if (!inbox_)
        return false;
    std::lock_guard lock(inbox_->lock);
    return inbox_->target != nullptr;
}

ThreadHop::ThreadHop(QObject *owner, std::size_t capacity)
    : QObject(owner), inbox_(std::make_shared<Poster::Inbox>())
{
    inbox_->target = this;
    inbox_->capacity = capacity;
}

ThreadHop::~ThreadHop()
{
    std::deque<Poster::Inbox::Entry> dropped;
    {
        std::lock_guard lock(inbox_->lock);
        inbox_->target = nullptr;
        dropped.swap(inbox_->tasks);
        inbox_->waitingKeys.clear();
    }
    // The tasks (and what they hold) go outside the lock.
}

void ThreadHop::Post(std::function<void()> task)
{
    poster()(std::move(task));
}

std::size_t ThreadHop::Waiting() const
{
    std::lock_guard lock(inbox_->lock);
    return inbox_->tasks.size();
}

std::uint64_t ThreadHop::Dropped() const
{
    std::lock_guard lock(inbox_->lock);
    return inbox_->dropped;
}

void ThreadHop::customEvent(QEvent *)
{
    std::function<void()> task;
    std::uint64_t dropsToReport = 0;
    {
        std::lock_guard lock(inbox_->lock);
        if (inbox_->tasks.empty())
            return;
        Poster::Inbox::Entry &front = inbox_->tasks.front();
        if (front.key != 0)
            inbox_->waitingKeys.erase(front.key);
        task = std::move(front.task);
        inbox_->tasks.pop_front();
        ++inbox_->frontSequence;
        // One line when a flood is over, or now and then while it lasts.
        if (inbox_->droppedUnreported != 0 &&
            (inbox_->tasks.empty() || NowMs() - m_lastReportMs >= kDropReportMs)) {
            dropsToReport = inbox_->droppedUnreported;
            inbox_->droppedUnreported = 0;
        }
    }
    if (dropsToReport != 0) {
        m_lastReportMs = NowMs();
        LogCommandText(QStringLiteral("%1 records for the window thread were dropped: they arrived faster than it "
                                      "could take them.\n")
                           .arg(dropsToReport));
    }
    task(); // may end the owner, and this hop with it
}

DepartureNotice TellOnHop(const ThreadHop::Poster &hop, DepartureNotice departed)
{
    if (!departed)
        return {};
    return [hop, departed = std::move(departed)](std::int64_t ms) { hop([departed, ms] { departed(ms); }); };
}

} // namespace slate
