#pragma once

#include "sim/procsim/ProcessorSimulator.h"

#include <QByteArray>

#include <deque>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

namespace slate::sim {

// The processor's background and logo store: it erases slots (or fails, or
// stays silent), takes the picture's size and its chunks over TCP into the
// slot (acknowledging, dropping or misnaming the offset on command), closes
// the picture on the end command, answers thumbnail requests with eight data
// packages, and answers logo commands (0x0202) and background loads (0x0109).
class SimBackgrounds {
public:
    enum class EraseAnswer { Success, Failure, Silence };
    enum class ChunkAnswer { Accept, Drop, WrongOffset };
    using SlotKey = std::tuple<int, int, int>; // port index, card, slot

    struct Picture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> bytes; // the stream as received, by offset
        bool complete = false;
    };

    // Answers on every side of `simulator`; chains to a responder of 0x0185 set before.
    void Install(ProcessorSimulator &simulator);

    // The answers to the next erases, in order; then Success.
    void SetEraseAnswers(std::vector<EraseAnswer> answers);
    // The answer to the next `count` chunks at that offset; others are accepted.
    void SetChunkAnswerAt(std::uint32_t offset, ChunkAnswer answer, int count);
    // The RGB 5:6:5 thumbnail the processor reports for a slot (10736 bytes).
    void SetThumbnail(const SlotKey &key, QByteArray rgb565);

    std::map<SlotKey, Picture> Pictures() const;
    std::vector<SlotKey> Erased() const;
    int EraseRequests() const;
    int ChunksReceived() const;
    std::vector<std::uint32_t> ChunkOffsets() const;
    int EndCommands() const;
    int Headers() const;
    std::vector<CommandFrame> LogoCommands() const;

    // One data package of a thumbnail, as the processor sends it.
    static Answer ThumbnailPart(int portIndex, int card, int slot, int part, int count, const QByteArray &data);

private:
    std::vector<Answer> OnBackgroundCommand(const CommandFrame &frame);
    std::vector<Answer> OnChunk(std::span<const std::uint8_t, LargePackage::kSize> package);
    std::vector<Answer> OnReadSlot(const CommandFrame &frame);

    mutable std::mutex m_lock;
    std::deque<EraseAnswer> m_eraseAnswers;
    std::map<std::uint32_t, std::pair<ChunkAnswer, int>> m_chunkAnswers;
    std::map<SlotKey, Picture> m_pictures;
    std::map<SlotKey, QByteArray> m_thumbnails;
    std::vector<SlotKey> m_erased;
    int m_eraseRequests = 0;
    std::vector<std::uint32_t> m_offsets;
    int m_ends = 0;
    int m_headers = 0;
    bool m_haveCurrent = false;
    SlotKey m_current{};
    std::vector<CommandFrame> m_logoCommands;
};

} // namespace slate::sim
