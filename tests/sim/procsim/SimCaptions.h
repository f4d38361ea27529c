#pragma once

#include "device/tables/PortId.h"
#include "sim/procsim/ProcessorSimulator.h"

#include <array>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace slate::sim {

// The processor's two caption channels: it stores each channel's settings
// (0x0220) and outputs (0x0221, taken when the settings or 0x0227 follow),
// reports both on 0x0224 (outputs as 0x0221 reports, then the settings),
// answers Save (0x0225), and takes caption uploads (0x0223 of kind 0 and the
// caption packages that follow) into the channel's picture, acknowledging,
// refusing or ignoring chunks on command. Uploads of other kinds go to the
// responders set before Install (a remark to the processor model).
class SimCaptions {
public:
    enum class UploadAnswer { Go, Refuse, Silent };
    enum class ChunkAnswer { Ack, NotOk, Ignore };
    enum class SaveAnswer { Stored, Failed, Silent };

    struct Chunk {
        std::uint32_t offset = 0;
        std::uint16_t length = 0;
        std::array<std::uint8_t, LargePackage::kDataSize> data{};
    };
    struct OutputEntry {
        PortId port = kNoPort;
        std::uint16_t position = 0;
        std::uint16_t startOffset = 0;
        friend bool operator==(const OutputEntry &, const OutputEntry &) = default;
    };
    struct Channel {
        std::optional<CommandFrame::Params> settings; // the last 0x0220
        std::vector<OutputEntry> outputs;              // as last taken
        std::vector<std::uint8_t> picture;             // the last upload's bytes, by offset
        bool pictureComplete = false;                  // its end command came
    };

    void Install(ProcessorSimulator &simulator);

    void SetUploadAnswer(UploadAnswer answer);
    // The answers to the next chunks, in order; then Ack.
    void SetChunkAnswers(std::vector<ChunkAnswer> answers);
    void SetSaveAnswer(SaveAnswer answer);

    Channel ChannelState(int channel) const;
    std::vector<CommandFrame> SettingsFrames() const;  // every 0x0220, in order
    std::vector<CommandFrame> ChannelFrames() const;   // every 0x0221
    std::vector<CommandFrame> Sequence() const;        // every caption command and upload control, in order
    std::vector<Chunk> Chunks() const;                 // caption chunks in arrival order, resends included
    int Saves() const;
    int Inits() const;
    int Starts() const;
    int Ends() const;

private:
    std::vector<Answer> OnCommand(const CommandFrame &frame);
    std::vector<Answer> OnUploadControl(const CommandFrame &frame, const SimState &state);
    std::vector<Answer> OnPackage(std::span<const std::uint8_t, LargePackage::kSize> package);
    std::vector<Answer> Report(int channel) const;

    ProcessorSimulator::Responder m_controlBefore;
    ProcessorSimulator::PackageResponder m_packageBefore;
    mutable std::mutex m_lock;
    std::array<Channel, 2> m_channels;
    std::array<std::vector<OutputEntry>, 2> m_pendingOutputs;
    std::vector<CommandFrame> m_settingsFrames;
    std::vector<CommandFrame> m_channelFrames;
    std::vector<CommandFrame> m_sequence;
    std::vector<Chunk> m_chunks;
    UploadAnswer m_uploadAnswer = UploadAnswer::Go;
    std::deque<ChunkAnswer> m_chunkAnswers;
    SaveAnswer m_saveAnswer = SaveAnswer::Stored;
    bool m_receiving = false; // a caption upload runs
    int m_uploadChannel = 0;
    int m_saves = 0;
    int m_inits = 0;
    int m_starts = 0;
    int m_ends = 0;
};

} // namespace slate::sim
