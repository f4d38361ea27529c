#pragma once

#include <asio/io_context.hpp>
#include <asio/post.hpp>

#include <functional>
#include <future>
#include <thread>

namespace slate::sim {

// Runs job on the thread that runs io and waits for it, so a test thread can
// touch the simulator's sockets safely; runs it at once when no thread runs io.
inline void RunOnIoThread(asio::io_context &io, const std::thread &thread, const std::function<void()> &job)
{
    if (!thread.joinable()) {
        job();
        return;
    }
    std::promise<void> ran;
    asio::post(io, [&] {
        job();
        ran.set_value();
    });
    ran.get_future().wait();
}

} // namespace slate::sim
