// The network-board table: report cycles, board addresses, streams in use.
#include "workarea/preview/PreviewBoardTable.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

// Builds one board's report. Stream k gets port id 0x1800 + index * 16 + k, so board 1's stream 8
// is 0x1818. The card is fixed at 2.
_BOARD_INFO BoardRecord(int index, int count, int portIndex, int streams = 9)
{
    _BOARD_INFO r;
    r.streamCount = streams;
    r.boardCount = count;
    r.boardIndex = index;
    r.portIndex = portIndex;
    r.card = 2;
    for (int k = 0; k < streams; ++k)
        r.portIds[std::size_t(k)] = PortId(0x1800 + index * 16 + k);
    return r;
}

using Report = PreviewBoardTable::Report;

TEST(PreviewBoardTable, CompletesWhenEveryRecordHasBeenReported)
{
    PreviewBoardTable table;
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(1, 2, 3)), Report::Waiting);
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(1, 2, 3)), Report::Waiting); // one record missing: never complete
    // Index 0 fills the last gap of the two-board cycle. The repeated index 1 counts once, and two
    // boards of nine streams give 18.
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(0, 2, 3)), Report::Completed);
    EXPECT_EQ(table.StreamTotal(), 18);
    EXPECT_EQ(table.PairCount(), 1);
    EXPECT_EQ(table.boards()[1].portIds[8], 0x1818);
    // Every ready flag is back to 0 once a cycle completes, so the next cycle's first record waits
    // again instead of completing.
    for (const _BOARD_INFO &b : table.boards())
        EXPECT_EQ(b.ready, 0);
    // The next cycle fills the same table again.
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(0, 2, 3)), Report::Waiting);
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(1, 2, 3)), Report::Completed);
}

TEST(PreviewBoardTable, IgnoresRecordsOutOfRange)
{
    PreviewBoardTable table;
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(0, 2, 3, 10)), Report::Ignored); // more than nine streams
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(0, 0, 3)), Report::Ignored);
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(0, 2, 3, -1)), Report::Ignored);
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(0, 2, 3)), Report::Waiting);
    // Once a cycle has begun with a count of 2, only indexes 0 and 1 fit, so 2 and -1 are ignored.
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(2, 2, 3)), Report::Ignored);
    EXPECT_EQ(table.SetBoardInfo(BoardRecord(-1, 2, 3)), Report::Ignored);
}

TEST(PreviewBoardTable, BoardAddresses)
{
    struct Case {
        const char *processor;
        std::optional<DeviceInfoTable> info;
        const char *expected;
    };
    DeviceInfoTable info{};
    // Entries start every ten values, so the second entry, at 10 and 14, gives port 3 a second
    // address.
    info[0] = 3, info[4] = 50; // entry 0: port 3 -> .50
    DeviceInfoTable twice = info;
    twice[10] = 3, twice[14] = 60; // the last match wins
    DeviceInfoTable other{};
    other[0] = 4, other[4] = 70;
    // Without a table, a dotted processor address yields an address on its subnet. An empty or
    // undotted one yields empty text.
    const Case cases[] = {
        {"192.168.1.10", std::nullopt, "192.168.1.237"},
        {"192.168.1.10", info, "192.168.1.50"},
        {"192.168.1.10", twice, "192.168.1.60"},
        {"192.168.1.10", other, ""}, // no entry for the board: its text stays
        {"", std::nullopt, ""},
        {"10.1", std::nullopt, ""},
    };
    for (const Case &c : cases) {
        PreviewBoardTable table;
        // Both boards report port index 3, so they match the same entry and must end with the same
        // text.
        table.SetBoardInfo(BoardRecord(0, 2, 3));
        table.SetBoardInfo(BoardRecord(1, 2, 3));
        table.AssignAddresses(QString::fromLatin1(c.processor), c.info);
        EXPECT_EQ(table.boards()[0].ip, QString::fromLatin1(c.expected)) << c.processor;
        EXPECT_EQ(table.boards()[1].ip, QString::fromLatin1(c.expected)) << c.processor;
    }
}

TEST(PreviewBoardTable, StreamsInUseFollowTheInputs)
{
    PreviewBoardTable table;
    _BOARD_INFO second = BoardRecord(1, 2, 4);
    second.portIds[0] = 0x1800; // the same input as board 0's first stream
    table.SetBoardInfo(BoardRecord(0, 2, 3));
    table.SetBoardInfo(second);
    // Streams are numbered across boards, so board 1 starts after board 0's nine and its stream 4
    // becomes 9 + 4 = 13.
    table.AssignStreams();
    EXPECT_EQ(table.boards()[1].streamIndex[4], 13);
    EXPECT_EQ(table.FindPreviewStream(0x1800), -1); // nothing in use yet

    const PortId inputs[] = {0x1800, 0x1815, 0x0001};
    // 0x1815 is board 1's stream 5 (0x1800 + 16 + 5), numbered 14 overall. 0x0001 is on no board.
    table.MarkInputs(inputs);
    EXPECT_EQ(table.FindPreviewStream(0x1800), 0); // the first stream previewing it
    EXPECT_EQ(table.boards()[1].inUse[0], 0);
    EXPECT_EQ(table.FindPreviewStream(0x1815), 14);
    EXPECT_EQ(table.FindPreviewStream(0x0001), -1);

    // Binding to kNoPort stops stream 14 from being found but keeps its reported id. Binding a new
    // id makes that id findable there.
    table.BindPreviewStream(14, kNoPort);
    EXPECT_EQ(table.FindPreviewStream(0x1815), -1);
    EXPECT_EQ(table.boards()[1].portIds[5], 0x1815); // the id stays
    table.BindPreviewStream(14, 0x0001);
    EXPECT_EQ(table.FindPreviewStream(0x0001), 14);

    // Release drops every binding, including the one set by hand.
    table.Release();
    EXPECT_EQ(table.FindPreviewStream(0x0001), -1);
}

} // namespace
