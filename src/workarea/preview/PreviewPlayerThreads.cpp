#include "workarea/preview/PreviewPlayerThreads.h"

#include "workarea/preview/PreviewPlayer.h"

#include <algorithm>

namespace slate {

PreviewPlayerThreads::~PreviewPlayerThreads()
{
    {
        std::lock_guard lock(m_lock);
        m_players.clear();
        m_stop = true;
    }
    m_decodeWake.notify_all();
    m_renderWake.notify_all();
    if (m_decodeThread.joinable())
        m_decodeThread.join();
    if (m_renderThread.joinable())
        m_renderThread.join();
}

void PreviewPlayerThreads::Add(PreviewPlayer &player)
{
    std::lock_guard control(m_control);
    {
        std::lock_guard lock(m_lock);
        m_players.push_back(&player);
        m_stop = false;
    }
    if (!m_decodeThread.joinable()) {
        m_decodeThread = std::thread([this] { DecodeLoop(); });
        m_renderThread = std::thread([this] { RenderLoop(); });
    }
}

void PreviewPlayerThreads::Remove(PreviewPlayer &player)
{
    std::lock_guard control(m_control);
    bool last = false;
    {
        std::unique_lock lock(m_lock);
        const auto found = std::find(m_players.begin(), m_players.end(), &player);
        if (found == m_players.end())
            return;
        m_players.erase(found);
        // A round that was under way may pass over the player moved into the
        // gap: both threads go round once more before they sleep.
        m_frames = m_pictures = true;
        ++m_removing;
        m_released.wait(lock, [&] { return m_decodingFor != &player && m_drawingFor != &player; });
        --m_removing;
        last = m_players.empty();
        m_stop = last;
    }
    if (last) {
        m_decodeWake.notify_all();
        m_renderWake.notify_all();
        m_decodeThread.join();
        m_renderThread.join();
    }
}

void PreviewPlayerThreads::FramesWaiting()
{
    {
        std::lock_guard lock(m_lock);
        m_frames = true;
    }
    m_decodeWake.notify_one();
}

template <typename Step>
bool PreviewPlayerThreads::Round(std::unique_lock<std::mutex> &lock, PreviewPlayer *&current, Step &&step)
{
    bool any = false;
    for (std::size_t i = 0; i < m_players.size() && !m_stop; ++i) {
        current = m_players[i];
        lock.unlock();
        any = step(*current) || any;
        lock.lock();
        current = nullptr;
        if (m_removing > 0)
            m_released.notify_all();
    }
    return any;
}

void PreviewPlayerThreads::DecodeLoop()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        m_frames = false;
        auto due = PreviewPlayer::Clock::time_point::max();
        bool pictures = false;
        const bool decoded = Round(lock, m_decodingFor,
                                   [&](PreviewPlayer &player) { return player.DecodeNext(due, pictures); });
        if (pictures) {
            // Once a round: the pictures of frames that came together are drawn after one wake.
            m_pictures = true;
            m_renderWake.notify_one();
        }
        // A frame put into a ring that was not empty wakes nobody: the
        // thread sleeps only after a round that found no frame to decode.
        if (decoded)
            continue;
        const auto woken = [this] { return m_stop || m_frames; };
        if (due == PreviewPlayer::Clock::time_point::max())
            m_decodeWake.wait(lock, woken);
        else
            m_decodeWake.wait_until(lock, due, woken);
    }
}

void PreviewPlayerThreads::RenderLoop()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        m_pictures = false;
        auto due = PreviewPlayer::Clock::time_point::max();
        const bool drawn =
            Round(lock, m_drawingFor, [&](PreviewPlayer &player) { return player.DrawNext(due); });
        // Pictures that came while drawing are drawn before the thread sleeps.
        if (drawn)
            continue;
        const auto woken = [this] { return m_stop || m_pictures; };
        if (due == PreviewPlayer::Clock::time_point::max())
            m_renderWake.wait(lock, woken);
        else
            m_renderWake.wait_until(lock, due, woken);
    }
}

} // namespace slate
