#pragma once

#include <thread>

namespace slate {

// While the main window is built, a thread of its own prepares what the
// window's first paint reads: the font database (the largest single cost of a
// first paint), the skin font the connection panel and the band fit, and the
// connection panel's picture. The window asks for each as before and finds it
// ready or waits for it; nothing changes in what it gets. Joined by the
// destructor; made after the application object and ended before it.
class StartupWarmUp {
public:
    StartupWarmUp();
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp &) = delete;
    StartupWarmUp &operator=(const StartupWarmUp &) = delete;

private:
    std::thread m_thread;
};

} // namespace slate
