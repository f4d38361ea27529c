/*
 * Emulates the Ethernet boards behind the processor's ports. Install routes seven command ids to
 * OnCommand, which reads or changes m_ports under m_lock and builds answer frames. It then passes
 * them through Answered, where the mode set by SetAnswering may drop, double, delay or replace
 * them. Delayed answers wait in m_held and go out with a later command's answers. Entries queued
 * by QueueStatus go out once, on the next status command.
 */
#include "sim/procsim/SimEthernetBoards.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"

#include <algorithm>
#include <cstring>

namespace slate::sim {

namespace {

constexpr std::uint8_t kReady = 12;
constexpr std::uint8_t kDone = 14;
// A camera list packet holds up to 25 camera bytes, and a status reply up to 7 four-byte entries.
constexpr int kPerPacket = 25;
constexpr int kStatusPerReply = 7;

Answer BoardAnswer(std::uint16_t id, const CommandFrame::Params &p)
{
    const CommandFrame frame = CommandFrame::build(id, p);
    return {frame.bytes().begin(), frame.bytes().end()};
}

CommandFrame::Params WithPort(std::uint16_t portId)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(portId & 0xFF);
    p[1] = std::uint8_t(portId >> 8);
    return p;
}

// Reads at most size bytes and stops at the first zero byte, so 'a', 'b' and then zeros give "ab".
std::string Field(std::span<const std::uint8_t, CommandFrame::kParamCount> p, std::size_t at, std::size_t size)
{
    std::string text;
    for (std::size_t k = 0; k < size && p[at + k] != 0; ++k)
        text += char(p[at + k]);
    return text;
}

} // namespace

void SimEthernetBoards::Install(ProcessorSimulator &simulator)
{
    for (std::uint16_t id : {CMD_ETH_DEVICE_LIST, CMD_ETH_PORT_ADDRESS, CMD_CAMERA_ACCOUNT, CMD_ETH_PORT_TYPE,
                             CMD_ETH_PORT_QUERY, CMD_ETH_PORT_STATUS, CMD_ETH_DEVICE_REMOVE})
        simulator.SetResponder(id, [this](const CommandFrame &frame, const SimState &) { return OnCommand(frame); });
}

std::vector<SimEthernetBoards::Port> SimEthernetBoards::Ports() const
{
    std::lock_guard lock(m_lock);
    return m_ports;
}

void SimEthernetBoards::SetPorts(std::vector<Port> ports)
{
    std::lock_guard lock(m_lock);
    m_ports = std::move(ports);
}

void SimEthernetBoards::QueueStatus(std::uint16_t portId, std::uint8_t code, std::uint8_t detail)
{
    std::lock_guard lock(m_lock);
    // An entry is laid out as Status sends it: port id low byte, port id high byte, detail, code.
    m_queuedStatus.push_back({std::uint8_t(portId & 0xFF), std::uint8_t(portId >> 8), detail, code});
}

void SimEthernetBoards::SetAnswering(Answering answering)
{
    std::lock_guard lock(m_lock);
    m_answering = answering;
}

// Well-formed frames that say nothing a board may say, and bytes that are
// no frame at all.
std::vector<Answer> SimEthernetBoards::Garbage() const
{
    // Runs from Answered while OnCommand holds m_lock, so it reads m_ports without locking. With
    // no ports it uses 0x3000 as the port.
    const std::uint16_t first = m_ports.empty() ? 0x3000 : m_ports.front().portId;
    constexpr std::uint16_t kNoPort = 0x7777;
    std::vector<Answer> garbage;
    auto list = [&](std::uint16_t port, std::uint8_t packet, std::uint8_t count, std::uint8_t fill) {
        CommandFrame::Params p = WithPort(port);
        p[2] = packet;
        p[3] = count;
        std::fill(p.begin() + 4, p.end(), fill);
        garbage.push_back(BoardAnswer(RPL_ETH_DEVICE_LIST, p));
    };
    list(first, 7, 2, 0x21);     // a packet beyond its list
    list(first, 0, 255, 0xEE);   // the first of 255 cameras, the rest never sent
    list(kNoPort, 0, 3, 0x05);   // a port there is not
    CommandFrame::Params address = WithPort(kNoPort);
    garbage.push_back(BoardAnswer(RPL_ETH_PORT_ADDRESS, address));
    CommandFrame::Params layout = WithPort(first);
    layout[3] = 200;
    layout[4] = 255;
    garbage.push_back(BoardAnswer(RPL_ETH_PORT_TYPE, layout));
    CommandFrame::Params status;
    status.fill(0x77);
    status[0] = 255;
    status[1] = 0;
    garbage.push_back(BoardAnswer(RPL_ETH_PORT_STATUS, status));
    status.fill(0x55);
    status[0] = 0;
    status[1] = 5;
    garbage.push_back(BoardAnswer(RPL_ETH_PORT_STATUS, status));
    CommandFrame::Params off = WithPort(first);
    std::fill(off.begin() + 2, off.end(), 0xFF);
    garbage.push_back(BoardAnswer(RPL_ETH_DEVICE_REMOVED, off));
    // A "done" whose check bytes are spoilt, and a scrap of bytes.
    Answer spoilt = Status({{std::uint8_t(first & 0xFF), std::uint8_t(first >> 8), 0, kDone}});
    spoilt.back() ^= 0x5A;
    garbage.push_back(spoilt);
    garbage.push_back({0x55, 0xAA, 0x01, 0x74, 0x00, 0x13, 0x99});
    return garbage;
}

std::vector<Answer> SimEthernetBoards::Answered(std::vector<Answer> answers)
{
    switch (m_answering) {
    case Answering::Never:
        // Never drops the answers, and anything already held stays held.
        return {};
    // Each answer is sent twice in a row, so A, B becomes A, A, B, B.
    case Answering::Twice: {
        std::vector<Answer> twice;
        for (Answer &answer : answers) {
            twice.push_back(answer);
            twice.push_back(std::move(answer));
        }
        return twice;
    }
    // Returns what the previous command left and holds this command's answers reversed. Answers A
    // then B come out as B then A after the next command.
    case Answering::Late: {
        std::vector<Answer> now = std::move(m_held);
        m_held.assign(std::make_move_iterator(answers.rbegin()), std::make_move_iterator(answers.rend()));
        return now;
    }
    case Answering::Garbage:
        // The real answers are lost, and anything held stays held.
        return Garbage();
    case Answering::Normal:
        break;
    }
    // What a late board still owed comes first.
    std::vector<Answer> now = std::move(m_held);
    // Cleared after the move so m_held is surely empty before it is used again.
    m_held.clear();
    for (Answer &answer : answers)
        now.push_back(std::move(answer));
    return now;
}

// The pointer points into m_ports and is used only while the caller holds m_lock.
SimEthernetBoards::Port *SimEthernetBoards::Find(std::uint16_t portId)
{
    const auto it = std::find_if(m_ports.begin(), m_ports.end(), [&](const Port &p) { return p.portId == portId; });
    return it == m_ports.end() ? nullptr : &*it;
}

Answer SimEthernetBoards::AddressOf(const Port &port) const
{
    CommandFrame::Params p = WithPort(port.portId);
    // Byte 2 is 1, the IP address starts at byte 3, and the mask starts at byte 7.
    p[2] = 0x01;
    std::copy(port.ip.begin(), port.ip.end(), p.begin() + 3);
    std::copy(port.mask.begin(), port.mask.end(), p.begin() + 7);
    return BoardAnswer(RPL_ETH_PORT_ADDRESS, p);
}

std::vector<Answer> SimEthernetBoards::CameraListOf(const Port &port) const
{
    std::vector<Answer> packets;
    const int count = int(port.cameras.size());
    // At least one packet is sent, so a port without cameras answers with a count of 0. Sixty
    // cameras give three packets of 25, 25 and 10.
    const int number = std::max(1, (count + kPerPacket - 1) / kPerPacket);
    for (int b = 0; b < number; ++b) {
        CommandFrame::Params p = WithPort(port.portId);
        p[2] = std::uint8_t(b);
        // Every packet carries the total count and the first three IP bytes, and its own cameras
        // start at byte 7.
        p[3] = std::uint8_t(count);
        std::copy(port.ip.begin(), port.ip.begin() + 3, p.begin() + 4);
        for (int k = 0; k < kPerPacket && b * kPerPacket + k < count; ++k)
            p[7 + std::size_t(k)] = port.cameras[std::size_t(b * kPerPacket + k)];
        packets.push_back(BoardAnswer(RPL_ETH_DEVICE_LIST, p));
    }
    return packets;
}

Answer SimEthernetBoards::LayoutOf(const Port &port) const
{
    CommandFrame::Params p = WithPort(port.portId);
    p[2] = 0x01;
    p[3] = port.layoutType;
    p[4] = 16;
    std::copy(port.cells.begin(), port.cells.end(), p.begin() + 5);
    return BoardAnswer(RPL_ETH_PORT_TYPE, p);
}

Answer SimEthernetBoards::OffCamerasOf(const Port &port) const
{
    CommandFrame::Params p = WithPort(port.portId);
    std::fill(p.begin() + 2, p.end(), 0);
    std::size_t at = 2;
    // Ids of cameras marked off fill the bytes from byte 2 on until the parameters run out. With
    // none off, the parameters are all zeros.
    for (const auto &[camera, off] : port.off)
        if (off && at < p.size())
            p[at++] = camera;
    return BoardAnswer(RPL_ETH_DEVICE_REMOVED, p);
}

Answer SimEthernetBoards::Status(const std::vector<std::array<std::uint8_t, 4>> &entries) const
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // Entries past the seventh are dropped, so callers cut longer lists into sevens. Byte 0 holds
    // the count, and entries start at byte 2.
    const int n = std::min<int>(int(entries.size()), kStatusPerReply);
    p[0] = std::uint8_t(n);
    p[1] = 0;
    for (int k = 0; k < n; ++k)
        std::copy(entries[std::size_t(k)].begin(), entries[std::size_t(k)].end(), p.begin() + 2 + 4 * k);
    return BoardAnswer(RPL_ETH_PORT_STATUS, p);
}

std::vector<Answer> SimEthernetBoards::OnCommand(const CommandFrame &frame)
{
    std::lock_guard lock(m_lock);
    const auto p = frame.params();
    const std::uint16_t portId = std::uint16_t(p[0] | p[1] << 8);
    // Port bytes 0xFF 0x55 select every port for address and removal commands. Byte 2 equal to 1
    // asks without changing anything.
    const bool all = p[0] == 0xFF && p[1] == 0x55;
    const bool query = p[2] == 0x01;
    auto done = [&](std::uint16_t id) { return Status({{std::uint8_t(id & 0xFF), std::uint8_t(id >> 8), 0, kDone}}); };
    std::vector<Answer> answers;
    switch (frame.id()) {
    case CMD_ETH_PORT_QUERY: {
        std::vector<std::array<std::uint8_t, 4>> ready;
        for (const Port &port : m_ports) {
            answers.push_back(AddressOf(port));
            ready.push_back({std::uint8_t(port.portId & 0xFF), std::uint8_t(port.portId >> 8), 0, kReady});
        }
        // Nine ports give nine address answers, then two ready replies of seven and two entries.
        for (std::size_t at = 0; at < ready.size(); at += kStatusPerReply)
            answers.push_back(Status({ready.begin() + long(at),
                                      ready.begin() + long(std::min(ready.size(), at + kStatusPerReply))}));
        break;
    }
    case CMD_ETH_PORT_ADDRESS:
        if (all) {
            for (const Port &port : m_ports)
                answers.push_back(AddressOf(port));
        } else if (Port *port = Find(portId)) {
            // A set copies bytes 3 to 6 into the IP and bytes 7 to 10 into the mask, and then
            // echoes the address. An unknown port gets no answer.
            if (!query) {
                std::copy(p.begin() + 3, p.begin() + 7, port->ip.begin());
                std::copy(p.begin() + 7, p.begin() + 11, port->mask.begin());
            }
            answers.push_back(AddressOf(*port));
        }
        break;
    case CMD_ETH_DEVICE_LIST:
        if (const Port *port = Find(portId))
            answers = CameraListOf(*port);
        break;
    case CMD_CAMERA_ACCOUNT:
        if (Port *port = Find(portId)) {
            // Stored per camera byte 3, from a 12-byte field at byte 4 and a 16-byte field at byte
            // 16. It replaces any earlier pair.
            port->accounts[p[3]] = {Field(p, 4, 12), Field(p, 16, 16)};
            answers.push_back(done(portId));
        }
        break;
    case CMD_ETH_PORT_TYPE:
        if (Port *port = Find(portId)) {
            if (query) {
                answers.push_back(LayoutOf(*port));
            } else {
                port->layoutType = p[3];
                // Sixteen cell bytes are taken from byte 5, matching where LayoutOf reports them.
                std::copy(p.begin() + 5, p.begin() + 21, port->cells.begin());
                answers.push_back(done(portId));
            }
        }
        break;
    case CMD_ETH_PORT_STATUS: {
        std::vector<std::array<std::uint8_t, 4>> entries;
        for (const Port &port : m_ports)
            entries.push_back({std::uint8_t(port.portId & 0xFF), std::uint8_t(port.portId >> 8), 0, 0});
        entries.insert(entries.end(), m_queuedStatus.begin(), m_queuedStatus.end());
        m_queuedStatus.clear();
        for (std::size_t at = 0; at < entries.size(); at += kStatusPerReply)
            answers.push_back(Status({entries.begin() + long(at),
                                      entries.begin() + long(std::min(entries.size(), at + kStatusPerReply))}));
        break;
    }
    case CMD_ETH_DEVICE_REMOVE:
        if (all) {
            for (const Port &port : m_ports)
                answers.push_back(OffCamerasOf(port));
        } else if (Port *port = Find(portId)) {
            // A byte 4 of zero marks the camera off, and any other value marks it on. Removal for
            // all ports only reports.
            port->off[p[3]] = p[4] == 0;
            answers.push_back(done(portId));
        }
        break;
    default:
        break;
    }
    // Every answer list, empty ones too, passes through the answering mode while the lock is still
    // held.
    return Answered(std::move(answers));
}

} // namespace slate::sim
