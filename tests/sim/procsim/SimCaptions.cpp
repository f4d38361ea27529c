/*
 * Emulates the processor's two caption channels. Every caption command is recorded by OnCommand,
 * which keeps each channel's settings and outputs. Outputs from 0x0221 wait in m_pendingOutputs
 * until a full 0x0220 or a 0x0227 takes them. A kind-0 upload control answered Go opens an upload
 * into one channel, OnPackage writes the following packages into that channel's picture, and the
 * end control closes it. Other kinds, and packages outside an upload, go to the responders
 * captured at Install.
 */
#include "sim/procsim/SimCaptions.h"
#include "sim/procsim/SimReplies.h"

#include "device/protocol/ReplyIds.h"

#include <algorithm>

namespace slate::sim {

namespace {

constexpr std::uint16_t kCaptionSettings = 0x0220;
constexpr std::uint16_t kCaptionChannel = 0x0221;
constexpr std::uint16_t kUploadControl = 0x0223;
constexpr std::uint16_t kGetSettings = 0x0224;
constexpr std::uint16_t kSave = 0x0225;
constexpr std::uint16_t kInit = 0x0227;
constexpr std::uint8_t kCaptionKind = 0;
constexpr std::size_t kPictureLimit = 1u << 22; // far above any caption; a wild offset is not stored


Answer CaptionReply(std::uint16_t id, const CommandFrame::Params &p) { return BytesOf(CommandFrame::build(id, p)); }

int Le16(const CommandFrame::Params &p, std::size_t at) { return p[at] | p[at + 1] << 8; }

} // namespace

void SimCaptions::Install(ProcessorSimulator &simulator)
{
    // The earlier responders are read before they are replaced below; reading them afterwards
    // would capture these handlers, which would then call themselves.
    m_controlBefore = simulator.ResponderFor(kUploadControl);
    m_packageBefore = simulator.CaptionResponder();
    for (std::uint16_t id : {kCaptionSettings, kCaptionChannel, kGetSettings, kSave, kInit})
        simulator.SetResponder(id, [this](const CommandFrame &frame, const SimState &) { return OnCommand(frame); });
    simulator.SetResponder(kUploadControl, [this](const CommandFrame &frame, const SimState &state) {
        return OnUploadControl(frame, state);
    });
    simulator.SetCaptionResponder(
        [this](std::span<const std::uint8_t, LargePackage::kSize> package) { return OnPackage(package); });
}

void SimCaptions::SetUploadAnswer(UploadAnswer answer)
{
    std::lock_guard lock(m_lock);
    m_uploadAnswer = answer;
}

void SimCaptions::SetChunkAnswers(std::vector<ChunkAnswer> answers)
{
    std::lock_guard lock(m_lock);
    m_chunkAnswers.assign(answers.begin(), answers.end());
}

void SimCaptions::SetSaveAnswer(SaveAnswer answer)
{
    std::lock_guard lock(m_lock);
    m_saveAnswer = answer;
}

SimCaptions::Channel SimCaptions::ChannelState(int channel) const
{
    std::lock_guard lock(m_lock);
    // Channel numbers are clamped, so -1 reads channel 0 and 5 reads channel 1.
    return m_channels[std::size_t(std::clamp(channel, 0, 1))];
}

std::vector<CommandFrame> SimCaptions::SettingsFrames() const
{
    std::lock_guard lock(m_lock);
    return m_settingsFrames;
}

std::vector<CommandFrame> SimCaptions::ChannelFrames() const
{
    std::lock_guard lock(m_lock);
    return m_channelFrames;
}

std::vector<CommandFrame> SimCaptions::Sequence() const
{
    std::lock_guard lock(m_lock);
    return m_sequence;
}

std::vector<SimCaptions::Chunk> SimCaptions::Chunks() const
{
    std::lock_guard lock(m_lock);
    return m_chunks;
}

int SimCaptions::Saves() const
{
    std::lock_guard lock(m_lock);
    return m_saves;
}

int SimCaptions::Inits() const
{
    std::lock_guard lock(m_lock);
    return m_inits;
}

int SimCaptions::Starts() const
{
    std::lock_guard lock(m_lock);
    return m_starts;
}

int SimCaptions::Ends() const
{
    std::lock_guard lock(m_lock);
    return m_ends;
}

std::vector<Answer> SimCaptions::OnCommand(const CommandFrame &frame)
{
    // The parameters are copied into an owned Params so they can be stored as the channel's
    // settings.
    const CommandFrame::Params p = [&] {
        CommandFrame::Params out;
        std::copy(frame.params().begin(), frame.params().end(), out.begin());
        return out;
    }();
    std::lock_guard lock(m_lock);
    // Every command enters the sequence, even one for a channel above 1 that changes nothing else.
    m_sequence.push_back(frame);
    const std::size_t channel = p[0];
    switch (frame.id()) {
    case kCaptionSettings:
        m_settingsFrames.push_back(frame);
        if (channel > 1)
            return {};
        m_channels[channel].settings = p;
        // With byte 7 not zero, the settings are kept but the pending outputs keep waiting.
        if (p[7] == 0) { // the full form takes the outputs sent before it
            m_channels[channel].outputs = m_pendingOutputs[channel];
            m_pendingOutputs[channel].clear();
        }
        return {};
    case kCaptionChannel:
        m_channelFrames.push_back(frame);
        if (channel > 1)
            return {};
        // Four six-byte entries start at bytes 1, 7, 13 and 19: port, position and start offset,
        // each little-endian. Entries add to those already pending, so two frames of four give
        // eight outputs.
        for (std::size_t e = 0; e < 4; ++e) {
            const std::size_t at = 1 + e * 6;
            const PortId port = PortId(Le16(p, at));
            // An unused slot is 0x55 filler (no output has that id).
            const bool filler = std::all_of(p.begin() + long(at), p.begin() + long(at + 6), [](std::uint8_t b) { return b == 0x55; });
            if (port != kNoPort && !filler)
                m_pendingOutputs[channel].push_back({port, std::uint16_t(Le16(p, at + 2)), std::uint16_t(Le16(p, at + 4))});
        }
        return {};
    case kInit:
        ++m_inits;
        if (channel > 1)
            return {};
        // Init takes the pending outputs even when none are pending, which leaves the channel with
        // no outputs.
        m_channels[channel].outputs = m_pendingOutputs[channel];
        m_pendingOutputs[channel].clear();
        return {};
    case kSave: {
        // Saves are counted even when silent. Byte 0 of the answer is 1 for Stored and 0 for
        // Failed.
        ++m_saves;
        if (m_saveAnswer == SaveAnswer::Silent)
            return {};
        CommandFrame::Params answer{};
        answer[0] = m_saveAnswer == SaveAnswer::Stored ? 1 : 0;
        return {CaptionReply(kSave, answer)};
    }
    case kGetSettings: {
        std::vector<Answer> answers = Report(0);
        for (Answer &a : Report(1))
            answers.push_back(std::move(a));
        return answers;
    }
    default:
        return {};
    }
}

// Caller holds the lock.
std::vector<Answer> SimCaptions::Report(int channel) const
{
    const Channel &c = m_channels[std::size_t(channel)];
    std::vector<Answer> answers;
    // A channel without outputs is reported by a single 0x0221 with 0xFF in byte 31.
    if (c.outputs.empty()) {
        CommandFrame::Params off{};
        off[0] = std::uint8_t(channel);
        off[31] = 0xFF;
        answers.push_back(CaptionReply(kCaptionChannel, off));
    }
    // Outputs go seven to a frame, in four-byte entries of port then position from byte 1; start
    // offsets are not reported. Nine outputs give two frames, the second with two outputs and five
    // kNoPort entries at position 0.
    for (std::size_t first = 0; first < c.outputs.size(); first += 7) {
        CommandFrame::Params r{};
        r[0] = std::uint8_t(channel);
        for (std::size_t e = 0; e < 7; ++e) {
            const std::size_t at = 1 + e * 4;
            const PortId port = first + e < c.outputs.size() ? c.outputs[first + e].port : kNoPort;
            const std::uint16_t position = first + e < c.outputs.size() ? c.outputs[first + e].position : 0;
            r[at] = std::uint8_t(port);
            r[at + 1] = std::uint8_t(port >> 8);
            r[at + 2] = std::uint8_t(position);
            r[at + 3] = std::uint8_t(position >> 8);
        }
        answers.push_back(CaptionReply(kCaptionChannel, r));
    }
    if (c.settings) {
        const CommandFrame::Params &s = *c.settings;
        CommandFrame::Params r{};
        r[0] = std::uint8_t(channel);
        // Bytes 1 to 6 are copied as they are. Stored byte 7 is left out, and bytes 8 to 19 move
        // down one place, so s[8] lands in r[7] and s[19] in r[18].
        r[1] = s[1];
        r[2] = s[2];
        r[3] = s[3];
        r[4] = s[4];
        r[5] = s[5];
        r[6] = s[6];
        r[7] = s[8];
        r[8] = s[9];
        r[9] = s[10];
        r[10] = s[11];
        r[11] = s[12];
        std::copy_n(s.begin() + 13, 3, r.begin() + 12);
        r[15] = s[16];
        std::copy_n(s.begin() + 17, 3, r.begin() + 16);
        answers.push_back(CaptionReply(kGetSettings, r));
    }
    return answers;
}

std::vector<Answer> SimCaptions::OnUploadControl(const CommandFrame &frame, const SimState &state)
{
    const auto &p = frame.params();
    // Uploads of another kind are passed on before the lock is taken, and nothing of them is
    // recorded here.
    if (p[2] != kCaptionKind)
        return m_controlBefore ? m_controlBefore(frame, state) : std::vector<Answer>{};
    std::lock_guard lock(m_lock);
    m_sequence.push_back(frame);
    // The channel byte is capped at 1, so any higher channel uploads into channel 1.
    const std::size_t channel = std::min<std::size_t>(p[0], 1);
    // An end is counted and answered even when no upload runs. It marks the channel named in its
    // own frame complete, but only if an upload was open.
    if (p[1] == 0xFF) {
        ++m_ends;
        if (m_receiving)
            m_channels[channel].pictureComplete = true;
        m_receiving = false;
        return {CaptionReply(RPL_JOB_DONE, CommandFrame::Params{})};
    }
    ++m_starts;
    // Silent still counts the start. A refusal answers 1 in byte 0 and opens no upload.
    if (m_uploadAnswer == UploadAnswer::Silent)
        return {};
    CommandFrame::Params answer{};
    answer[0] = m_uploadAnswer == UploadAnswer::Go ? 0 : 1;
    answer[1] = kCaptionKind;
    if (m_uploadAnswer == UploadAnswer::Go) {
        m_receiving = true;
        m_uploadChannel = int(channel);
        // Go clears the channel's previous picture, so a new upload never mixes with old bytes.
        m_channels[channel].picture.clear();
        m_channels[channel].pictureComplete = false;
    }
    return {CaptionReply(RPL_BITMAP_UPLOAD, answer)};
}

std::vector<Answer> SimCaptions::OnPackage(std::span<const std::uint8_t, LargePackage::kSize> package)
{
    // A unique_lock lets the lock be released before a package outside an upload is passed on, so
    // the earlier responder runs without m_lock held.
    std::unique_lock lock(m_lock);
    if (!m_receiving) {
        lock.unlock();
        return m_packageBefore ? m_packageBefore(package) : std::vector<Answer>{};
    }
    Chunk chunk;
    chunk.offset = std::uint32_t(package[8] | package[9] << 8 | package[10] << 16 | std::uint32_t(package[11]) << 24);
    chunk.length = std::uint16_t(package[12] << 8 | package[13]);
    // The whole data area from byte 14 is kept, whatever the length says. The offset is
    // little-endian and the length big-endian.
    std::copy_n(package.begin() + 14, chunk.data.size(), chunk.data.begin());
    // Every chunk is recorded, including those too far out to store and those later ignored.
    m_chunks.push_back(chunk);
    std::vector<std::uint8_t> &picture = m_channels[std::size_t(m_uploadChannel)].picture;
    const std::size_t length = std::min<std::size_t>(chunk.length, chunk.data.size());
    // The length is capped at the data area. A chunk reaching past 1 << 22 bytes is not written,
    // and otherwise the picture grows to the chunk's end with gaps zero-filled.
    if (chunk.offset + length <= kPictureLimit) {
        if (picture.size() < chunk.offset + length)
            picture.resize(chunk.offset + length);
        std::copy_n(chunk.data.begin(), length, picture.begin() + chunk.offset);
    }
    ChunkAnswer answer = ChunkAnswer::Ack;
    // Queued answers serve one chunk each, and then chunks are acknowledged. Ignore sends nothing,
    // and NotOk answers 0 in byte 0.
    if (!m_chunkAnswers.empty()) {
        answer = m_chunkAnswers.front();
        m_chunkAnswers.pop_front();
    }
    if (answer == ChunkAnswer::Ignore)
        return {};
    CommandFrame::Params ack{};
    ack[0] = answer == ChunkAnswer::Ack ? 1 : 0;
    ack[1] = std::uint8_t(chunk.offset);
    ack[2] = std::uint8_t(chunk.offset >> 8);
    ack[3] = std::uint8_t(chunk.offset >> 16);
    ack[4] = std::uint8_t(chunk.offset >> 24);
    ack[5] = kCaptionKind;
    return {CaptionReply(RPL_BITMAP_ACK, ack)};
}

} // namespace slate::sim
