#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace slate::platform {

// SIGTERM (the end of the desktop session, a service stop) as a call on the
// thread that made this object, from its event loop: the handler only writes
// a byte into a pipe, which a notifier on that thread reads. While it lives,
// SIGTERM no longer ends the process by itself; its destructor puts the
// previous handling back. One at a time in a process.
class TerminationSignal {
public:
    explicit TerminationSignal(std::function<void()> requested);
    ~TerminationSignal();
    TerminationSignal(const TerminationSignal &) = delete;
    TerminationSignal &operator=(const TerminationSignal &) = delete;

    // False when the pipe or the handler could not be set up: SIGTERM then
    // keeps its previous handling.
    bool Installed() const { return installed_; }

private:
    void OnReadable();

    struct Previous;
    std::function<void()> requested_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<Previous> previous_;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

} // namespace slate::platform
