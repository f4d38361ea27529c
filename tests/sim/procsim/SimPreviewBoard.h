#pragma once

#include "sim/procsim/SimPreviewClip.h"

#include <asio/io_context.hpp>
#include <asio/ip/udp.hpp>
#include <asio/steady_timer.hpp>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace slate::sim {

// A simulated Ethernet output board streaming live previews: it answers the
// start datagram with a confirm and then sends the clip, frame after frame, on
// each of its streams in the boards' datagram format, looping the clip. It can
// spoil its datagrams: every n-th dropped, sent twice, swapped with the next
// of its frame (continuations only, the first stays first), or cut short
// (0 = never).
class SimPreviewBoard {
public:
    struct Settings {
        std::string address = "127.0.0.237"; // loopback only
        std::uint16_t port = 8899; // 0: any free port (see port())
        std::vector<std::uint8_t> streams = {0}; // stream numbers within the pair
        bool packetHeaders = true; // the confirm announces headers on continuation packets
        std::chrono::milliseconds frameInterval{33};
        int dropEvery = 0;
        int duplicateEvery = 0;
        int reorderEvery = 0;
        int truncateEvery = 0;
    };

    SimPreviewBoard(Settings settings, SimPreviewClip clip);
    ~SimPreviewBoard();
    SimPreviewBoard(const SimPreviewBoard &) = delete;
    SimPreviewBoard &operator=(const SimPreviewBoard &) = delete;

    // False when the address is not loopback or the port can't be had.
    bool Start();
    void Stop();
    // Stops streaming (the board goes quiet) but keeps answering start datagrams.
    void Pause(bool paused) { m_paused = paused; }

    std::uint16_t port() const { return m_port; }
    int startRequests() const { return m_startRequests; }
    int framesSent() const { return m_framesSent; }

    // The datagrams of one frame in the boards' format.
    static std::vector<std::vector<std::uint8_t>> Datagrams(const std::vector<std::uint8_t> &frame,
                                                            std::uint8_t stream, std::uint16_t frameNumber,
                                                            bool packetHeaders);

private:
    void Receive();
    void Tick();
    void Send(std::vector<std::vector<std::uint8_t>> datagrams);

    const Settings m_settings;
    const SimPreviewClip m_clip;
    asio::io_context m_io;
    asio::ip::udp::socket m_socket;
    asio::steady_timer m_timer;
    std::thread m_thread;
    std::array<std::uint8_t, 2048> m_buffer{};
    asio::ip::udp::endpoint m_sender;
    asio::ip::udp::endpoint m_host;
    bool m_streaming = false;
    std::atomic<bool> m_paused{false};
    std::uint16_t m_port = 0;
    std::atomic<int> m_startRequests{0};
    std::atomic<int> m_framesSent{0};
    std::size_t m_nextFrame = 0;
    std::uint16_t m_frameNumber = 0;
    long m_datagramCount = 0;
};

} // namespace slate::sim
