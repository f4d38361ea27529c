#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace slate {

class PreviewPlayer;

// The decode thread and the render thread that the running players of one
// board pair share. The decode thread goes round the players, decoding at
// most one frame of each per round, until a round finds none; the render
// thread is woken once a round has left pictures, and draws every waiting
// picture of every player likewise. So frames that come together (a board
// sends its streams' frames at the same clock) cost one wake of each thread,
// not one per frame, and no two of the pair's drawings contend. Both threads
// sleep while no player has work; they run while a player is added and end
// when the last one is removed. Add and Remove belong to the players' Start
// and Stop.
class PreviewPlayerThreads {
public:
    PreviewPlayerThreads() = default;
    ~PreviewPlayerThreads();
    PreviewPlayerThreads(const PreviewPlayerThreads &) = delete;
    PreviewPlayerThreads &operator=(const PreviewPlayerThreads &) = delete;

    void Add(PreviewPlayer &player);
    // Returns once neither thread works for the player; never call it from
    // one of them.
    void Remove(PreviewPlayer &player);

    // A player's empty ring got a frame.
    void FramesWaiting();

private:
    void DecodeLoop();
    void RenderLoop();
    // One round of one thread over the players: `work` is the player's step,
    // `current` marks the player it is on, so Remove can wait for it.
    template <typename Step>
    bool Round(std::unique_lock<std::mutex> &lock, PreviewPlayer *&current, Step &&work);

    std::mutex m_control; // Add and Remove: the threads' start and end
    std::mutex m_lock;
    std::condition_variable m_decodeWake;
    std::condition_variable m_renderWake;
    std::condition_variable m_released;
    std::vector<PreviewPlayer *> m_players;
    PreviewPlayer *m_decodingFor = nullptr;
    PreviewPlayer *m_drawingFor = nullptr;
    bool m_frames = false; // a frame came since the decode thread's round began
    bool m_pictures = false; // a picture waits since the render thread's round began
    bool m_stop = false;
    int m_removing = 0; // Removes waiting for a thread to leave their player
    std::thread m_decodeThread;
    std::thread m_renderThread;
};

} // namespace slate
