/*
 * Forwards SIGTERM to the owning thread through a self-pipe: the handler writes one byte, and a
 * QSocketNotifier on the read end calls OnReadable from the event loop, which drains the pipe and
 * runs the callback. A global atomic holds the write end for the handler and doubles as the claim
 * that lets one object listen at a time.
 */
#include "platform/TerminationSignal.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace slate::platform {

namespace {

// The pipe's writing end for the handler; -1 while no object listens.
std::atomic<int> g_terminationPipe{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

void WriteTerminationByte(int)
{
    // Only what a signal handler may do: one write, errno kept.
    const int savedErrno = errno;
    const int fd = g_terminationPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

struct TerminationSignal::Previous {
    struct sigaction action {};
};

TerminationSignal::TerminationSignal(std::function<void()> requested)
    : requested_(std::move(requested)), previous_(std::make_unique<Previous>())
{
    int unclaimed = -1;
    // -2 claims the slot during setup; the handler ignores negative values, so an early signal
    // writes nothing.
    if (!g_terminationPipe.compare_exchange_strong(unclaimed, -2)) // another object listens
        return;
    // Non-blocking, so the handler never blocks on a full pipe; a dropped byte loses nothing while
    // others wait unread.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_terminationPipe.store(-1);
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    // Published before the handler is installed, so the first signal already finds the pipe.
    g_terminationPipe.store(pipe_[1]);
    struct sigaction action {};
    action.sa_handler = WriteTerminationByte;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &previous_->action) != 0) {
        g_terminationPipe.store(-1);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        pipe_[0] = pipe_[1] = -1;
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(pipe_[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { OnReadable(); });
    installed_ = true;
}

TerminationSignal::~TerminationSignal()
{
    if (!installed_)
        return;
    ::sigaction(SIGTERM, &previous_->action, nullptr);
    g_terminationPipe.store(-1);
    // The notifier goes before the read end it watches is closed.
    notifier_.reset();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignal::OnReadable()
{
    // Several signals before the loop came round are one request.
    char bytes[64];
    while (::read(pipe_[0], bytes, sizeof bytes) > 0) {
    }
    if (requested_)
        requested_();
}

} // namespace slate::platform
