#include "workarea/preview/PreviewPlayerThreads.h"

#include "workarea/preview/PreviewPlayer.h"

#include <algorithm>

namespace slate {

namespace {

// A thread decoding this long while pictures wait hands them to the other
// thread: frames that come together are decoded in less.
constexpr std::chrono::milliseconds kDrawHandOver{5};

} // namespace

PreviewPlayerThreads::~PreviewPlayerThreads()
{
    {
        std::lock_guard lock(m_lock);
        m_players.clear();
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void PreviewPlayerThreads::Add(PreviewPlayer &player)
{
    std::lock_guard control(m_control);
    if (m_beforeAdding)
        m_beforeAdding();
    {
        std::lock_guard lock(m_lock);
        m_players.push_back(&player);
        m_stop = false;
    }
    for (std::thread &thread : m_threads)
        if (!thread.joinable())
            thread = std::thread([this] { Work(); });
    // A frame that came between the player's start and now woke the threads
    // before the player was theirs, and the frames after it wake nobody
    // while it waits: they are looked at now.
    if (player.HasFramesWaiting())
        FramesWaiting();
}

bool PreviewPlayerThreads::Idle()
{
    std::lock_guard lock(m_lock);
    return m_sleeping == 2 && m_signalled == 0 && !m_frames && !m_pictures &&
           m_decodeDue == Clock::time_point::max() && m_drawDue == Clock::time_point::max();
}

void PreviewPlayerThreads::Remove(PreviewPlayer &player)
{
    std::lock_guard control(m_control);
    {
        std::unique_lock lock(m_lock);
        const auto found = std::find(m_players.begin(), m_players.end(), &player);
        if (found == m_players.end())
            return;
        m_players.erase(found);
        ++m_removing;
        m_released.wait(lock, [&] { return m_decodingFor != &player && m_drawingFor != &player; });
        --m_removing;
        m_stop = m_players.empty();
        // A round that was under way may have passed over the player moved
        // into the gap: both jobs go round once more.
        m_frames = m_pictures = true;
    }
    m_wake.notify_all();
    if (!m_stop)
        return;
    for (std::thread &thread : m_threads)
        if (thread.joinable())
            thread.join();
}

void PreviewPlayerThreads::FramesWaiting()
{
    std::lock_guard lock(m_lock);
    m_frames = true;
    // A thread decoding takes the frame in its next round.
    if (!m_decoding)
        HandOver();
}

void PreviewPlayerThreads::HandOver()
{
    // One woken thread is enough: it looks at both jobs before it sleeps again.
    if (m_signalled == 0 && m_sleeping > 0) {
        ++m_signalled;
        m_wake.notify_one();
    }
}

bool PreviewPlayerThreads::DecodingDue(Clock::time_point now) const
{
    return !m_decoding && (m_frames || m_decodeDue <= now);
}

bool PreviewPlayerThreads::DrawingDue(Clock::time_point now) const
{
    return !m_drawing && (m_pictures || m_drawDue <= now);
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

void PreviewPlayerThreads::Work()
{
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        const Clock::time_point now = Clock::now();
        if (DecodingDue(now)) {
            Decode(lock);
        } else if (DrawingDue(now)) {
            // Mostly right after decoding, by the same thread.
            Draw(lock);
        } else {
            const Clock::time_point due =
                std::min(m_decoding ? Clock::time_point::max() : m_decodeDue,
                         m_drawing ? Clock::time_point::max() : m_drawDue);
            ++m_sleeping;
            if (due == Clock::time_point::max())
                m_wake.wait(lock);
            else
                m_wake.wait_until(lock, due);
            --m_sleeping;
            if (m_signalled > 0)
                --m_signalled;
        }
    }
}

void PreviewPlayerThreads::Decode(std::unique_lock<std::mutex> &lock)
{
    m_decoding = true;
    const Clock::time_point began = Clock::now();
    for (;;) {
        m_frames = false;
        Clock::time_point due = Clock::time_point::max();
        bool pictures = false;
        const bool decoded =
            Round(lock, m_decodingFor, [&](PreviewPlayer &player) { return player.DecodeNext(due, pictures); });
        m_decodeDue = due;
        m_pictures = m_pictures || pictures;
        // A frame put into a ring that was not empty woke nobody: rounds go
        // on until one finds no frame to take.
        if (m_stop || (!decoded && !m_frames))
            break;
        if (m_pictures && !m_drawing && Clock::now() - began >= kDrawHandOver)
            HandOver();
    }
    m_decoding = false;
    // Frames held back by their pace are the other thread's to wait for while this one draws.
    if (m_decodeDue != Clock::time_point::max())
        HandOver();
}

void PreviewPlayerThreads::Draw(std::unique_lock<std::mutex> &lock)
{
    m_drawing = true;
    for (;;) {
        m_pictures = false;
        Clock::time_point due = Clock::time_point::max();
        const bool drawn = Round(lock, m_drawingFor, [&](PreviewPlayer &player) { return player.DrawNext(due); });
        m_drawDue = due;
        // Pictures that came meanwhile are drawn before the job is left.
        if (m_stop || (!drawn && !m_pictures))
            break;
    }
    m_drawing = false;
}

} // namespace slate
