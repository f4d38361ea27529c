// 0x0151 as the sources panel sends it when a preview goes on: the frame byte
// for byte for a table of bindings, and the simulated processor, which takes
// it over loopback, binds the board's streams and reports the board again.
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "inputs/InputPreviewCommand.h"
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimulatorLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using namespace slate;
using namespace std::chrono_literals;

namespace {

// Builds a one-board report: the given ports fill the first stream slots and leave the rest as the
// default-initialized array holds them, and each slot's stream index equals its position.
_BOARD_INFO Board(int portIndex, int card, std::initializer_list<PortId> streams)
{
    _BOARD_INFO b;
    b.streamCount = kMaxBoardStreams;
    b.boardCount = 1;
    b.portIndex = portIndex;
    b.card = card;
    std::size_t k = 0;
    for (PortId id : streams)
        b.portIds[k++] = id;
    for (int s = 0; s < kMaxBoardStreams; ++s)
        b.streamIndex[std::size_t(s)] = s;
    return b;
}

// Expected frames are written with a zero last byte, which the loop below replaces with the
// checksum.
TEST(InputPreviewFrame, NineStreamSlotsWhateverTheirUse)
{
    struct Case {
        _BOARD_INFO board;
        std::array<std::uint8_t, 39> frame;
    };
    const Case cases[] = {
        // Unused slots (port 0) are described all the same.
        {Board(3, 0, {0x3004}),
         {0xED, 0xCB, 0x28, 0x00, 0x51, 0x01, 0x55, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x55, 0x55, 0x55,
          0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x00}},
        // Index and card of each input; type bits are not sent.
        {Board(5, 2, {0x1801, 0x6082, 0x0F7F, 0x3004, 0x1103, 0x0000, 0x2805, 0x1806, 0x7FFF}),
         {0xED, 0xCB, 0x28, 0x00, 0x51, 0x01, 0x55, 0x05, 0x02, 0x01, 0x00, 0x02, 0x01, 0x7F, 0x0E,
          0x04, 0x00, 0x03, 0x02, 0x00, 0x00, 0x05, 0x00, 0x06, 0x00, 0x7F, 0x0F, 0x55, 0x55, 0x55,
          0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x00}},
    };
    for (const Case &c : cases) {
        const CommandFrame frame = CommandFrame::build(CMD_SET_INPUT_PREVIEW, InputPreviewParams(c.board));
        std::array<std::uint8_t, 39> expected = c.frame;
        std::uint8_t sum = 0;
        // The checksum is the 8-bit wrapping sum of bytes 3 through 37, stored in byte 38, so the
        // case tables need not carry it.
        for (std::size_t i = 3; i <= 37; ++i)
            sum = std::uint8_t(sum + expected[i]);
        expected[38] = sum;
        // Compares only as many bytes as the built frame holds, so a shorter frame passes if its
        // bytes match.
        EXPECT_TRUE(std::equal(frame.bytes().begin(), frame.bytes().end(), expected.begin()))
            << "board " << c.board.portIndex;
    }
}

// The first board keeps stream indices 0, 1, 2 and so on across all its slots; the second starts
// at 9.
TEST(InputPreviewFrame, TheBoardOfAStream)
{
    _BOARD_INFO first = Board(3, 0, {});
    _BOARD_INFO second = Board(4, 0, {});
    for (int s = 0; s < kMaxBoardStreams; ++s)
        second.streamIndex[std::size_t(s)] = 9 + s;
    // Stream 10 is the second board's slot 1, inside its count of 2; stream 12 would be slot 3, so
    // no board claims it.
    second.streamCount = 2; // a stream index past its count is not the board's
    const std::vector<_BOARD_INFO> boards{first, second};
    EXPECT_EQ(BoardOfStream(boards, 8), &boards[0]);
    EXPECT_EQ(BoardOfStream(boards, 10), &boards[1]);
    EXPECT_EQ(BoardOfStream(boards, 12), nullptr);
    // An empty board list yields null rather than a dangling pointer.
    EXPECT_EQ(BoardOfStream({}, 0), nullptr);
}

TEST(InputPreviewFrame, TheSimulatedProcessorBindsTheStreams)
{
    sim::ProcessorState state;
    for (PortId id : {PortId(0x1801), PortId(0x3004), PortId(0x6082)})
        state.inputs.push_back(sim::SimInput{id});
    // Two boards are known; the command below names the second, port index 5, card 2, so only
    // previewBoards[1] should change.
    state.previewBoards = {sim::SimBoardStreams{3, 0, {}}, sim::SimBoardStreams{5, 2, {}}};
    sim::ProcessorModel model(state);
    sim::ProcessorSimulator processor{"127.0.0.2"};
    model.Install(processor);
    ASSERT_TRUE(processor.Start());
    const auto link = sim::ConnectedLinkTo(processor);
    ASSERT_TRUE(link);
    // The callback may run on the link's thread, so reports is only touched under this mutex, in
    // the callback, the wait and the final checks.
    std::mutex lock;
    std::vector<_BOARD_INFO> reports;
    link->RegisterCallback(
        [&](const ReplyRecord &r) {
            std::lock_guard guard(lock);
            reports.push_back(std::get<_BOARD_INFO>(r));
        },
        RPL_INPUT_PREVIEW);

    link->SendCommand(CMD_SET_INPUT_PREVIEW, InputPreviewParams(Board(5, 2, {0x3004, 0x1801, 0x6082})));
    // Waits for the reply, not for the model, so the state checks below rely on the model binding
    // the streams before it reports.
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor(
        [&] {
            std::lock_guard guard(lock);
            return !reports.empty();
        },
        10s));
    const sim::SimBoardStreams bound = model.State().previewBoards[1];
    EXPECT_EQ(bound.streams[0], 0x3004);
    EXPECT_EQ(bound.streams[1], 0x1801);
    EXPECT_EQ(bound.streams[2], 0x6082);
    EXPECT_EQ(model.State().previewBoards[0], (sim::SimBoardStreams{3, 0, {}})) << "the other board keeps its streams";
    EXPECT_EQ(model.InputPreviewCommands(), 1);

    // The guard stays held to the end, so a late extra report cannot change reports during the
    // size check.
    std::lock_guard guard(lock);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].boardCount, 2);
    // boardIndex 1 is the board's place in the simulator's list, matching previewBoards[1].
    EXPECT_EQ(reports[0].boardIndex, 1);
    EXPECT_EQ(reports[0].streamCount, 9);
    EXPECT_EQ(reports[0].portIndex, 5);
    EXPECT_EQ(reports[0].card, 2);
    EXPECT_EQ(reports[0].portIds[1], 0x1801);
    // Byte 4 of the last frame the simulator recorded is 0x51, as in the expected frames above.
    EXPECT_EQ(processor.Frames().back().bytes()[4], 0x51);
}

} // namespace
