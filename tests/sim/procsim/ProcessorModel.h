#pragma once

#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/ProcessorState.h"

#include <mutex>

namespace slate::sim {

// A whole processor behind the simulator: it reports its state on 0x0185,
// takes scene tables in the data exchanges it was asked to open, stores
// layer windows, restacks and re-sources layers, stores the screens' formats
// and levels, stores and echoes blending and gamma settings, and refuses a
// layer beyond its slots with 0x0107. Thread-safe: the simulator's threads
// and the test read it alike.
class ProcessorModel {
public:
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
    // 0x0151 commands that rebound a board's streams.
    int InputPreviewCommands() const;

    std::vector<Answer> OnCommand(const CommandFrame &frame);
    std::vector<Answer> OnScenePackage(std::span<const std::uint8_t, LargePackage::kSize> package);

private:
    Answer ExchangeReply(int sub, int result);
    void StoreLayerWindow(const CommandFrame &frame);
    SimOutput *OutputById(PortId id);
    void StoreLevel(const CommandFrame &frame);
    void StoreFormat(const CommandFrame &frame);
    void StoreBlending(const CommandFrame &frame);
    void StoreGamma(const CommandFrame &frame);
    std::vector<Answer> BindPreviewStreams(const CommandFrame &frame);

    mutable std::mutex m_lock;
    ProcessorState m_state;
    int m_openExchange = 0; // 5 download, 7 output settings, 0 none
    std::vector<std::pair<int, int>> m_exchangeReplies;
    int m_readAll = 0;
    int m_outputDownloadsEnded = 0;
    int m_inputPreviews = 0;
};

} // namespace slate::sim
