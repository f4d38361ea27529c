#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace slate {

class PreviewPlayer;

// The two threads that the running players of one board pair share, and the
// two jobs they take in turns: decoding (rounds over the players, at most one
// frame of each per round, until a round finds none) and drawing (rounds
// over the players' waiting pictures, likewise). A thread that has decoded
// everything there was draws the pictures itself when nobody draws, while
// the pictures are still in its cache; meanwhile decoding is free, and a
// frame that comes wakes the other thread to decode it, so a stalled drawing
// never holds decoding up. A thread still decoding after 5 ms hands the
// pictures to the other one. So frames that come together (a board sends
// its streams' frames at one clock) cost one wake, not two per frame, and the
// pair's drawings never contend. The threads sleep while there is nothing to
// do; they run while a player is added and end when the last one is removed.
// Add and Remove belong to the players' Start and Stop.
class PreviewPlayerThreads {
public:
    PreviewPlayerThreads() = default;
    ~PreviewPlayerThreads();
    PreviewPlayerThreads(const PreviewPlayerThreads &) = delete;
    PreviewPlayerThreads &operator=(const PreviewPlayerThreads &) = delete;

    void Add(PreviewPlayer &player);
    // Returns once no thread decodes or draws for the player; never call it
    // from one of them.
    void Remove(PreviewPlayer &player);

    // A player's empty ring got a frame.
    void FramesWaiting();

    // Whether both threads sleep with nothing to do (tests wait for it).
    bool Idle();
    // Runs in Add before a player joins, its frames already taken (a test
    // holds a start open there).
    void SetBeforeAdding(std::function<void()> hook) { m_beforeAdding = std::move(hook); }

private:
    using Clock = std::chrono::steady_clock;

    void Work();
    // Each job's rounds until one finds nothing to take.
    void Decode(std::unique_lock<std::mutex> &lock);
    void Draw(std::unique_lock<std::mutex> &lock);
    // One round of one job over the players: `current` marks the player the
    // job is on, so Remove can wait for it.
    template <typename Step>
    bool Round(std::unique_lock<std::mutex> &lock, PreviewPlayer *&current, Step &&step);
    void HandOver(); // wakes a sleeping thread, unless one is woken already
    bool DecodingDue(Clock::time_point now) const;
    bool DrawingDue(Clock::time_point now) const;

    std::mutex m_control; // Add and Remove: the threads' start and end
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_released;
    std::vector<PreviewPlayer *> m_players;
    // The job each thread is on, and the player.
    bool m_decoding = false;
    bool m_drawing = false;
    PreviewPlayer *m_decodingFor = nullptr;
    PreviewPlayer *m_drawingFor = nullptr;
    bool m_frames = false; // frames may wait to be decoded
    bool m_pictures = false; // pictures may wait to be drawn
    // When a frame or a picture held back by its player's pace may be taken.
    Clock::time_point m_decodeDue = Clock::time_point::max();
    Clock::time_point m_drawDue = Clock::time_point::max();
    int m_sleeping = 0;
    int m_signalled = 0; // woken threads not running yet
    int m_removing = 0; // Removes waiting for a job to leave their player
    bool m_stop = false;
    std::function<void()> m_beforeAdding;
    std::thread m_threads[2];
};

} // namespace slate
