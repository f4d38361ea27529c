/*
 * Emulates the processor's background and logo store as responders on a ProcessorSimulator. A
 * background command is told apart by its first two parameter bytes: erase, picture header or end.
 * A header makes its slot current, the chunk packages that follow write into that slot's picture
 * by offset, and the end command closes it, so chunk data lands only between a header and an end.
 * Every handler and accessor takes m_lock, and the accessors return copies.
 */
#include "sim/procsim/SimBackgrounds.h"
#include "sim/procsim/SimReplies.h"

#include "device/protocol/ReplyIds.h"
#include "device/tables/LogoInfo.h"

#include <algorithm>

namespace slate::sim {

namespace {

constexpr std::uint16_t kBackgroundUpload = 0x0135;
constexpr std::uint16_t kReadData = 0x0185;
constexpr int kPartBytes = 1342;


Answer Reply(std::uint16_t id, std::initializer_list<std::pair<int, std::uint8_t>> values)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    for (auto [at, v] : values)
        p[std::size_t(at)] = v;
    return BytesOf(CommandFrame::build(id, p));
}

} // namespace

void SimBackgrounds::Install(ProcessorSimulator &simulator)
{
    simulator.SetResponder(kBackgroundUpload,
                           [this](const CommandFrame &frame, const SimState &) { return OnBackgroundCommand(frame); });
    // The responder already set for 0x0185 is captured now, so read requests whose first byte is
    // not 0x0F still reach it. A responder set after Install replaces this whole chain.
    ProcessorSimulator::Responder before = simulator.ResponderFor(kReadData);
    simulator.SetResponder(kReadData, [this, before](const CommandFrame &frame, const SimState &state) {
        if (frame.params()[0] == 0x0F)
            return OnReadSlot(frame);
        return before ? before(frame, state) : std::vector<Answer>{};
    });
    simulator.SetResponder(RPL_LOGO_SLOTS, [this](const CommandFrame &frame, const SimState &) {
        std::lock_guard lock(m_lock);
        m_logoCommands.push_back(frame);
        return std::vector<Answer>{Reply(RPL_LOGO_SLOTS, {})};
    });
    simulator.SetResponder(RPL_LOAD_BACKGROUND, [](const CommandFrame &, const SimState &) {
        return std::vector<Answer>{Reply(RPL_LOAD_BACKGROUND, {{0, 0}})};
    });
    simulator.SetChunkResponder([this](std::span<const std::uint8_t, LargePackage::kSize> package) { return OnChunk(package); });
}

void SimBackgrounds::SetEraseAnswers(std::vector<EraseAnswer> answers)
{
    std::lock_guard lock(m_lock);
    m_eraseAnswers.assign(answers.begin(), answers.end());
}

void SimBackgrounds::SetChunkAnswerAt(std::uint32_t offset, ChunkAnswer answer, int count)
{
    std::lock_guard lock(m_lock);
    m_chunkAnswers[offset] = {answer, count};
}

void SimBackgrounds::SetThumbnail(const SlotKey &key, QByteArray rgb565)
{
    std::lock_guard lock(m_lock);
    m_thumbnails[key] = std::move(rgb565);
}

std::vector<Answer> SimBackgrounds::OnBackgroundCommand(const CommandFrame &frame)
{
    const auto &p = frame.params();
    std::lock_guard lock(m_lock);
    if (p[0] == 1 && p[1] == 0xAA) {
        // Bytes 10, 11 and 3 form the key in SlotKey's order: port index, card, slot.
        const SlotKey key{p[10], p[11], p[3]};
        ++m_eraseRequests;
        // Queued answers are used one per erase, and an empty queue means success. A silent erase
        // is still counted.
        EraseAnswer answer = EraseAnswer::Success;
        if (!m_eraseAnswers.empty()) {
            answer = m_eraseAnswers.front();
            m_eraseAnswers.pop_front();
        }
        if (answer == EraseAnswer::Silence)
            return {};
        // Only a successful erase records the slot and forgets its picture. A failure answers 1 in
        // byte 2.
        if (answer == EraseAnswer::Success) {
            m_erased.push_back(key);
            m_pictures.erase(key);
        }
        return {Reply(RPL_ERASE_DONE, {{1, p[3]}, {2, answer == EraseAnswer::Success ? 0 : 1}, {10, p[10]}, {11, p[11]}})};
    }
    if (p[0] == 0 && p[1] == 0xAA) {
        ++m_headers;
        m_current = SlotKey{p[10], p[11], p[3]};
        m_haveCurrent = true;
        Picture &picture = m_pictures[m_current];
        // A repeated header starts the slot's picture over. Sizes are little-endian: bytes 4 and 5
        // of 0x38 and 0x04 give a height of 1080.
        picture = Picture{};
        picture.height = p[4] | p[5] << 8;
        picture.width = p[6] | p[7] << 8;
        return {};
    }
    if (p[0] == 0 && p[1] == 0x55) {
        ++m_ends;
        if (m_haveCurrent)
            m_pictures[m_current].complete = true;
        m_haveCurrent = false;
    }
    return {};
}

std::vector<Answer> SimBackgrounds::OnChunk(std::span<const std::uint8_t, LargePackage::kSize> package)
{
    // The offset is little-endian in bytes 8 to 11, while the length is big-endian in bytes 12 and
    // 13.
    const std::uint32_t offset = std::uint32_t(package[8]) | std::uint32_t(package[9]) << 8 |
                                 std::uint32_t(package[10]) << 16 | std::uint32_t(package[11]) << 24;
    const std::size_t length = std::size_t(package[12]) << 8 | package[13];
    std::lock_guard lock(m_lock);
    // Every offset is recorded, dropped chunks included, so resends show up as repeats.
    m_offsets.push_back(offset);
    ChunkAnswer answer = ChunkAnswer::Accept;
    // A count of zero means accept. A positive count is used up one chunk at a time, and a
    // negative one never runs out. With count 2, two chunks at that offset get the answer and the
    // third is accepted.
    if (auto it = m_chunkAnswers.find(offset); it != m_chunkAnswers.end() && it->second.second != 0) {
        answer = it->second.first;
        if (it->second.second > 0)
            --it->second.second;
    }
    if (answer == ChunkAnswer::Drop)
        return {};
    // Data is stored only while a header's slot is current. The picture grows to offset plus
    // length, and resize zero-fills any gap.
    if (m_haveCurrent && length <= LargePackage::kDataSize) {
        auto &bytes = m_pictures[m_current].bytes;
        if (bytes.size() < offset + length)
            bytes.resize(offset + length);
        std::copy_n(package.begin() + LargePackage::kDataOffset, length, bytes.begin() + offset);
    }
    // WrongOffset keeps the data but reports one past the real offset, so 4096 is answered as
    // 4097.
    const std::uint32_t told = answer == ChunkAnswer::WrongOffset ? offset + 1 : offset;
    return {Reply(RPL_UPLOAD_STATUS, {{0, 0}, {1, 0}, {3, 0}, {4, std::uint8_t(told)}, {5, std::uint8_t(told >> 8)},
                                      {6, std::uint8_t(told >> 16)}, {7, std::uint8_t(told >> 24)}})};
}

Answer SimBackgrounds::ThumbnailPart(int portIndex, int card, int slot, int part, int count, const QByteArray &data)
{
    // Byte 8 holds the read code and bytes 9 to 11 the slot. Bytes 12 and 13 are fixed, bytes 14
    // and 15 hold the part number and count, and the data starts at byte 16.
    std::array<std::uint8_t, LargePackage::kSize> b{};
    const auto &magic = LargePackage::magic(LargePackageKind::Package);
    std::copy(magic.begin(), magic.end(), b.begin());
    b[8] = 0x0F;
    b[9] = std::uint8_t(portIndex);
    b[10] = std::uint8_t(card);
    b[11] = std::uint8_t(slot);
    b[12] = 96;
    b[13] = 54;
    b[14] = std::uint8_t(part);
    b[15] = std::uint8_t(count);
    for (int k = 0; k < kPartBytes; ++k) {
        const qsizetype at = qsizetype(part) * kPartBytes + k;
        // With 10736 bytes, part 7 takes bytes 9394 to 10735. Any byte past the end of a shorter
        // thumbnail is sent as zero.
        b[16 + std::size_t(k)] = at < data.size() ? std::uint8_t(data[at]) : 0;
    }
    b[LargePackage::kCountOffset] = 0; // no frames inside: data
    // The checksum is written after every other byte, so checksumOf sees the finished package.
    b[LargePackage::kChecksumOffset] = LargePackage::checksumOf(b);
    return Answer(b.begin(), b.end());
}

std::vector<Answer> SimBackgrounds::OnReadSlot(const CommandFrame &frame)
{
    const auto &p = frame.params();
    const SlotKey key{p[1], p[2], p[3]};
    QByteArray thumbnail;
    {
        std::lock_guard lock(m_lock);
        auto it = m_thumbnails.find(key);
        if (it == m_thumbnails.end())
            return {};
        thumbnail = it->second;
    }
    std::vector<Answer> answers;
    constexpr int kParts = kLogoThumbnailBytes / kPartBytes; // 8
    for (int part = 0; part < kParts; ++part)
        answers.push_back(ThumbnailPart(p[1], p[2], p[3], part, kParts, thumbnail));
    return answers;
}

std::map<SimBackgrounds::SlotKey, SimBackgrounds::Picture> SimBackgrounds::Pictures() const
{
    std::lock_guard lock(m_lock);
    return m_pictures;
}

std::vector<SimBackgrounds::SlotKey> SimBackgrounds::Erased() const
{
    std::lock_guard lock(m_lock);
    return m_erased;
}

int SimBackgrounds::EraseRequests() const
{
    std::lock_guard lock(m_lock);
    return m_eraseRequests;
}

int SimBackgrounds::ChunksReceived() const
{
    std::lock_guard lock(m_lock);
    return int(m_offsets.size());
}

std::vector<std::uint32_t> SimBackgrounds::ChunkOffsets() const
{
    std::lock_guard lock(m_lock);
    return m_offsets;
}

int SimBackgrounds::Headers() const
{
    std::lock_guard lock(m_lock);
    return m_headers;
}

int SimBackgrounds::EndCommands() const
{
    std::lock_guard lock(m_lock);
    return m_ends;
}

std::vector<CommandFrame> SimBackgrounds::LogoCommands() const
{
    std::lock_guard lock(m_lock);
    return m_logoCommands;
}

} // namespace slate::sim
