#pragma once

#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/ProcessorState.h"

#include <array>
#include <functional>
#include <mutex>
#include <optional>

namespace slate::sim {

// A picture upload as the processor took it: its start and end commands, a
// remark's geometry (0x0226), the chunks in arrival order (resends
// included) and the bytes they laid down.
struct SimPictureChunk {
    std::uint32_t offset = 0;
    std::uint16_t length = 0;
    std::array<std::uint8_t, LargePackage::kDataSize> data{};
};
struct SimPictureUploads {
    std::vector<CommandFrame::Params> starts;
    std::vector<CommandFrame::Params> ends;
    std::vector<CommandFrame::Params> geometry;
    std::vector<SimPictureChunk> chunks;
    std::vector<std::uint8_t> picture; // the last upload's bytes, by offset
};
// A group fade (0x0113): group, 1 in / 0 out, seconds.
using SimFade = std::array<std::uint8_t, 3>;

// A whole processor behind the simulator: it reports its state on 0x0185,
// takes scene tables in the data exchanges it was asked to open, stores
// layer windows and multi-preview layouts, restacks and re-sources layers, stores the screens' formats,
// levels and time adjustments, stores and echoes blending and gamma settings,
// switches its external matrix and reports the matrix's cabling when asked,
// and refuses with 0x0107 a layer beyond its slots or one that would cover a
// screen with more layers than its output shows (2 to 12 by the output's
// type); stores its state as one of
// sixteen presets and recalls it (0x010E), reporting the preset mask, then
// on a recall the recalled ports, screens and layers as a read-all does, and
// job done; acknowledges the end of an output download (0x0105 [1]) with
// (8, 0). Thread-safe: the simulator's threads and the test read it alike.
class ProcessorModel {
public:
    // How the processor answers an upload's start (0x0223): go, refused, or not at all.
    enum class UploadAnswer { Go, Refuse, Silent };

    explicit ProcessorModel(ProcessorState state = {}) : m_state(std::move(state)) {}

    // Answers the state's commands and packages on every side of `simulator`.
    void Install(ProcessorSimulator &simulator);

    ProcessorState State() const;
    void SetState(ProcessorState state);
    // Exchange replies the processor sent, as (sub-id, result).
    std::vector<std::pair<int, int>> ExchangeReplies() const;
    int ReadAllRequests() const;
    // How many output downloads one command at a time were closed (0x0105 [1]).
    int OutputDownloadsEnded() const;
    // Bit i: preset i + 1 holds a stored state (0x010E [1, i]).
    std::uint16_t PresetMask() const;
    // The (action, index) pairs of the preset commands received.
    std::vector<std::pair<int, int>> PresetCommands() const;
    // Preset index + 1 holds `stored`, as though stored earlier.
    void StorePreset(int index, ProcessorState stored);

    // The reports a read-all or a recalled preset leaves out, as though lost
    // on the way: those `lost` picks, given the report and which read-all it
    // answers (from 1; a recall answers as the read-all before it).
    using ReportFilter = std::function<bool(const CommandFrame &report, int read)>;
    void LoseReports(ReportFilter lost);

    void SetUploadAnswer(UploadAnswer answer);
    // The next `count` chunk acknowledgements (0x0222) are not sent (all when negative).
    void DropChunkAcks(int count);
    SimPictureUploads Uploads() const;
    std::vector<SimFade> Fades() const;
    // 0x0151 commands that rebound a board's streams.
    int InputPreviewCommands() const;
    // Closing frames of the user layout's windows (0x0140 with byte 31 0xAA).
    int MultiPreviewCommits() const;

    std::vector<Answer> OnCommand(const CommandFrame &frame);
    std::vector<Answer> OnCaptionPackage(std::span<const std::uint8_t, LargePackage::kSize> package);
    std::vector<Answer> OnScenePackage(std::span<const std::uint8_t, LargePackage::kSize> package);

private:
    Answer ExchangeReply(int sub, int result);
    std::vector<Answer> OnPreset(int action, int index);
    // The state's reports less those lost (LoseReports).
    std::vector<CommandFrame> ReportsLosingWhatIsLost() const;
    void StoreLayerWindow(const CommandFrame &frame);
    // Whether the layer, stored, covers a screen with more open layers than
    // the screen's output shows.
    bool OverLayerLimit(const SimLayer &layer) const;
    SimOutput *OutputById(PortId id);
    void StoreLevel(const CommandFrame &frame);
    void StoreTimeAdjust(const CommandFrame &frame);
    std::vector<Answer> MatrixReports() const;
    void StoreFormat(const CommandFrame &frame);
    void StoreBlending(const CommandFrame &frame);
    void StoreGamma(const CommandFrame &frame);
    // Inputs: signal reports, crop and levels, 4K areas and connector, the
    // matrix link, and the timing, clock and pan queries.
    std::vector<Answer> OnInputCommand(const CommandFrame &frame);
    void StoreInputPicture(const CommandFrame &frame);
    std::vector<Answer> BindPreviewStreams(const CommandFrame &frame);
    // Multi-preview layouts: the layout and sources (0x012D), the windows'
    // reports (0x013F) and the user layout's windows (0x0140).
    std::vector<Answer> OnMultiPreview(const CommandFrame &frame);

    mutable std::mutex m_lock;
    ProcessorState m_state;
    int m_openExchange = 0; // 5 download, 7 output settings, 0 none
    std::vector<std::pair<int, int>> m_exchangeReplies;
    int m_readAll = 0;
    ReportFilter m_lostReports;
    int m_outputDownloadsEnded = 0;
    UploadAnswer m_uploadAnswer = UploadAnswer::Go;
    int m_dropAcks = 0;
    std::uint8_t m_uploadKind = 0;
    SimPictureUploads m_uploads;
    std::vector<SimFade> m_fades;
    std::array<std::optional<ProcessorState>, 16> m_presets{};
    std::vector<std::pair<int, int>> m_presetCommands;
    int m_inputPreviews = 0;
    int m_mpipCommits = 0;
};

} // namespace slate::sim
