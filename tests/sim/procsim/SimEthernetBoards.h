#pragma once

#include "sim/procsim/ProcessorSimulator.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace slate::sim {

// The processor's Ethernet input boards: each port has an address, a list of
// cameras (any length up to 255, sent in packets of 25), a picture layout and
// the cameras' accounts and on/off states. It answers the port query
// (0x0175) with each port's address and a "ready" status (12), the address,
// camera-list, layout and off-camera requests with their replies, the status
// query (0x0176) with code 0 per port, and the settings (address, account,
// layout, camera on/off) by storing them and reporting code 14 (done).
// A board can be told to misbehave: answer nothing, answer twice, answer
// each command only after the next one (late and out of order), or send
// nonsense in place of its answers.
class SimEthernetBoards {
public:
    enum class Answering { Normal, Never, Twice, Late, Garbage };

    struct Account {
        std::string user;
        std::string password;
        friend bool operator==(const Account &, const Account &) = default;
    };
    struct Port {
        std::uint16_t portId = 0;
        std::array<std::uint8_t, 4> ip{};
        std::array<std::uint8_t, 4> mask{255, 255, 255, 0};
        std::vector<std::uint8_t> cameras;
        std::uint8_t layoutType = 0;
        std::array<std::uint8_t, 16> cells{};
        std::map<std::uint8_t, Account> accounts;
        std::map<std::uint8_t, bool> off;
    };

    explicit SimEthernetBoards(std::vector<Port> ports = {}) : m_ports(std::move(ports)) {}

    void Install(ProcessorSimulator &simulator);

    std::vector<Port> Ports() const;
    void SetPorts(std::vector<Port> ports);
    // Extra status entries (code, detail) reported after the next status query.
    void QueueStatus(std::uint16_t portId, std::uint8_t code, std::uint8_t detail);
    // How the next commands are answered; the settings are stored whatever it is.
    void SetAnswering(Answering answering);

    std::vector<Answer> OnCommand(const CommandFrame &frame);

private:
    Port *Find(std::uint16_t portId);
    Answer AddressOf(const Port &port) const;
    std::vector<Answer> CameraListOf(const Port &port) const;
    Answer LayoutOf(const Port &port) const;
    Answer OffCamerasOf(const Port &port) const;
    Answer Status(const std::vector<std::array<std::uint8_t, 4>> &entries) const;
    std::vector<Answer> Garbage() const;
    std::vector<Answer> Answered(std::vector<Answer> answers);

    mutable std::mutex m_lock;
    std::vector<Port> m_ports;
    std::vector<std::array<std::uint8_t, 4>> m_queuedStatus;
    Answering m_answering = Answering::Normal;
    std::vector<Answer> m_held; // a late board's answers to the last command
};

} // namespace slate::sim
