/*
 * Tests for the output table, built by a fixture of five output ports whose entries take screen,
 * adjust, multi-preview, logo, blending and gamma records by port id or by port index and card.
 * They also cover resolving a multi-preview window reply against both tables, the board address
 * lookup and how an input entry stores its areas. Entry positions in the fixture are the indexes
 * the tests pass to at() and ScreenOn.
 */
#include "device/tables/InputTable.h"
#include "device/protocol/OutputReplies.h"
#include "device/tables/OutputTable.h"

#include <gtest/gtest.h>

using namespace slate;

namespace {

// Builds a bare port record with its id, its position among the ports and their total; the input
// tables reuse it too.
_PORT_INFO OutputPort(PortId id, std::uint32_t index, std::uint32_t total)
{
    _PORT_INFO port;
    port.id = id;
    port.index = index;
    port.total = total;
    return port;
}

class OutputTableTest : public ::testing::Test {
protected:
    // DVI 1-A, MPIP 1-A, DVI 2-A, ETH 1-B, MPIP 2-A
    void SetUp() override
    {
        // MakePortId takes the port index, then the card, then the type, so entries 2 and 4 share
        // index 1 and card 0 and differ only in type.
        const PortId ids[] = {MakePortId(0, 0, 0), MakePortId(0, 0, PortType::OutMultiPreview), MakePortId(1, 0, 0),
                              MakePortId(0, 1, PortType::OutEthernet), MakePortId(1, 0, PortType::OutMultiPreview)};
        table.AllocOutputTable(int(std::size(ids)));
        for (std::uint32_t i = 0; i < std::size(ids); ++i)
            table.SetOutputPortInfo(OutputPort(ids[i], i, std::size(ids)));
    }

    // Makes a new screen record with the given screen id, tied to the port of the fixture entry.
    _SCREEN_INFO ScreenOn(int entry, std::uint16_t id)
    {
        return NewScreenInfo(id, table.at(entry)->port->id);
    }

    OutputTable table;
};

// An update whose name is empty takes the stored name, and the name is also written back into the
// caller's record, which is why reported.name is checked. The report's other fields replace the
// stored ones, and the entry's adjust record gets the reported brightness and contrast with the
// port id. A screen on port 0x7000, which no entry has, adds nothing.
TEST_F(OutputTableTest, StoredScreenNameWins)
{
    _SCREEN_INFO first = ScreenOn(0, 1);
    first.name = "Left wall";
    table.UpdateOutputScreenInfo(first);

    _SCREEN_INFO reported = ScreenOn(0, 1);
    reported.name.clear();
    reported.brightness = 200;
    reported.contrast = 90;
    table.UpdateOutputScreenInfo(reported);
    EXPECT_EQ(reported.name, "Left wall");
    EXPECT_EQ(table.at(0)->screen->name, "Left wall");
    EXPECT_EQ(table.at(0)->screen->brightness, 200);
    ASSERT_TRUE(table.at(0)->adjust);
    EXPECT_EQ(*table.at(0)->adjust, (_OUTPUT_ADJUST{200, 90, table.at(0)->port->id}));

    _SCREEN_INFO stray = NewScreenInfo(9, 0x7000);
    table.UpdateOutputScreenInfo(stray);
    EXPECT_EQ(table.FindOutputIndex(0x7000), -1);
}

// The free id is the lowest unused one from 1: with 1, 2 and 4 taken it is 3. Once the five
// entries hold ids 1 to 5 it falls back to 1, as it does for a table with no entries.
TEST_F(OutputTableTest, FreeScreenIds)
{
    EXPECT_EQ(table.GetFreeScreenId(), 1);
    for (auto [entry, id] : {std::pair{0, 1}, {1, 2}, {2, 4}}) {
        _SCREEN_INFO s = ScreenOn(entry, std::uint16_t(id));
        table.UpdateOutputScreenInfo(s);
    }
    EXPECT_EQ(table.GetFreeScreenId(), 3);
    for (auto [entry, id] : {std::pair{3, 3}, {4, 5}}) {
        _SCREEN_INFO s = ScreenOn(entry, std::uint16_t(id));
        table.UpdateOutputScreenInfo(s);
    }
    EXPECT_EQ(table.GetFreeScreenId(), 1); // every id taken

    OutputTable empty;
    EXPECT_EQ(empty.GetFreeScreenId(), 1);
    EXPECT_EQ(empty.FindOutputIndex(0), -1);
}

// Multi-preview records are numbered by their entries' order in the table, not by the order they
// were set: the record set first sits on entry 4 and so is number 1. The ethernet record goes
// through the same setter but is counted only by GetEthOutputInfo, so number 2 and -1 find
// nothing.
TEST_F(OutputTableTest, MultiPreviewRecordsCountOnlyTheirType)
{
    EXPECT_EQ(table.GetMpipInfo(0), nullptr); // no record yet
    _MPIP_INFO second;
    second.MPREVIEWOPPORT = MakePortId(1, 0, PortType::OutMultiPreview);
    second.MPREVIEWTYPE = 7;
    table.SetOutputMpipInfo(second);
    _MPIP_INFO first;
    first.MPREVIEWOPPORT = MakePortId(0, 0, PortType::OutMultiPreview);
    first.MPREVIEWTYPE = 3;
    table.SetOutputMpipInfo(first);
    _MPIP_INFO eth;
    eth.MPREVIEWOPPORT = MakePortId(0, 1, PortType::OutEthernet);
    table.SetOutputMpipInfo(eth);

    ASSERT_NE(table.GetMpipInfo(0), nullptr);
    EXPECT_EQ(table.GetMpipInfo(0)->MPREVIEWTYPE, 3);
    EXPECT_EQ(table.GetMpipInfo(1)->MPREVIEWTYPE, 7);
    EXPECT_EQ(table.GetMpipInfo(2), nullptr);
    EXPECT_EQ(table.GetMpipInfo(-1), nullptr);
    ASSERT_NE(table.GetEthOutputInfo(0), nullptr);
    EXPECT_EQ(table.GetEthOutputInfo(0)->outputPort(), MakePortId(0, 1, PortType::OutEthernet));
}

// Blending and gamma replies name a port only by index and card. The table stops at entry 2, which
// matches first, and since it has no screen the reply is dropped and entry 4 keeps its defaults.
// Once entry 2 has a screen, the 16 gamma points fill four tables of four, so table 1 holds points
// 4 to 7.
TEST_F(OutputTableTest, EdgeBlendingAndGammaStopAtTheFirstIndexAndCardMatch)
{
    // Entry 4 (MPIP 2-A) has index 1, card 0 like entry 2, which has no screen.
    _SCREEN_INFO later = ScreenOn(4, 1);
    table.UpdateOutputScreenInfo(later);
    EdgeBlendingReply blend;
    blend.portIndex = 1;
    blend.zones[0] = {1, 0, 22, 0, 0, 300};
    table.SetOutputEdgeBlending(blend);
    GammaCurveReply gamma;
    gamma.portIndex = 1;
    gamma.points.fill(9);
    table.SetOutputGammaPoints(gamma);
    EXPECT_EQ(table.at(4)->screen->edgeBlend[0], DefaultEdgeBlendSetting());
    EXPECT_EQ(table.at(4)->screen->userTables[0], UserTablePoints{});

    _SCREEN_INFO screen = ScreenOn(2, 2);
    table.UpdateOutputScreenInfo(screen);
    for (int k = 0; k < 16; ++k)
        gamma.points[std::size_t(k)] = k;
    table.SetOutputEdgeBlending(blend);
    table.SetOutputGammaPoints(gamma);
    EXPECT_EQ(table.at(2)->screen->edgeBlend[0], blend.zones[0]);
    EXPECT_EQ(table.at(2)->screen->userTables[1], (UserTablePoints{4, 5, 6, 7}));
}

// A later logo report replaces the choice and the file paths but leaves the thumbnails already
// kept on the entry.
TEST_F(OutputTableTest, LogoStateKeepsThumbnails)
{
    _LOGO_INFO stored;
    stored.port = table.at(2)->port->id;
    table.SetOutputLogoInfo(stored);
    table.at(2)->logo->thumbnails[1] = QByteArray(kLogoThumbnailBytes, 'x');

    _LOGO_INFO reported;
    reported.port = stored.port;
    reported.choice = 2;
    reported.filePaths[0] = "bg1.bmp";
    table.SetOutputLogoInfo(reported);
    EXPECT_EQ(table.at(2)->logo->choice, 2);
    EXPECT_EQ(table.at(2)->logo->filePaths[0], "bg1.bmp");
    EXPECT_EQ(table.at(2)->logo->thumbnails[1].size(), kLogoThumbnailBytes);
}

// Clearing caption flags zeroes only the shown flags; the values stay. LoadOutputLevels copies
// levels from the port's adjust record, which the first screen update created; entry 1 never had
// one, so its screen gets the default levels.
TEST_F(OutputTableTest, CaptionFlagsAndLevels)
{
    _SCREEN_INFO screen = ScreenOn(0, 1);
    screen.captionShown = {1, 1};
    screen.captionValue = {7, 8};
    table.UpdateOutputScreenInfo(screen);
    table.ClearOutputCaptionFlags();
    EXPECT_EQ(table.at(0)->screen->captionShown, (std::array<std::uint8_t, 2>{0, 0}));
    EXPECT_EQ(table.at(0)->screen->captionValue, (std::array<std::uint16_t, 2>{7, 8}));

    _SCREEN_INFO fresh = NewScreenInfo(2, table.at(0)->port->id, 0, 0);
    LoadOutputLevels(fresh, table);
    EXPECT_EQ(fresh.brightness, kDefaultOutputLevel); // the adjust record holds 128 from NewScreenInfo
    table.at(0)->adjust->brightness = 40;
    LoadOutputLevels(fresh, table);
    EXPECT_EQ(fresh.brightness, 40);
    _SCREEN_INFO unknown = NewScreenInfo(3, table.at(1)->port->id, 0, 0);
    LoadOutputLevels(unknown, table);
    EXPECT_EQ(unknown.brightness, kDefaultOutputLevel);
    EXPECT_EQ(unknown.contrast, kDefaultOutputLevel);
}

// The output is found by port index 2 and card 1 from the reply. The input is matched by the index
// field of its port id: index 0 finds the 4K port, whose card is replaced by the reply's card 3.
// An index that matches nothing takes the table's first input unchanged. An empty input table or
// an unknown output card gives no result.
TEST(MpipWindowReply, ResolvedAgainstTheTables)
{
    OutputTable outputs;
    outputs.AllocOutputTable(1);
    const PortId mpip = MakePortId(2, 1, PortType::OutMultiPreview);
    outputs.SetOutputPortInfo(OutputPort(mpip, 0, 1));
    InputTable inputs;

    MpipWindowReply reply;
    reply.outputPortIndex = 2;
    reply.outputCard = 1;
    reply.inputPortIndex = 0;
    reply.inputCard = 3;
    reply.window = 4;
    EXPECT_FALSE(ResolveMpipWindowReply(reply, inputs, outputs)); // no input at all

    inputs.AllocInputTable(2);
    inputs.SetInputPortInfo(OutputPort(MakePortId(5, 2, PortType::Hdmi), 0, 2));
    inputs.SetInputPortInfo(OutputPort(MakePortId(0, 0, PortType::FourK), 1, 2));
    auto resolved = ResolveMpipWindowReply(reply, inputs, outputs);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->outputPort(), mpip);
    EXPECT_EQ(resolved->windows[4].PORT, mpip);
    EXPECT_EQ(resolved->MPREVIEWIPPORT[4], MakePortId(0, 3, PortType::FourK)); // the quarter from the report

    reply.inputPortIndex = 9; // no such input: the first input of the table
    resolved = ResolveMpipWindowReply(reply, inputs, outputs);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->MPREVIEWIPPORT[4], MakePortId(5, 2, PortType::Hdmi));

    reply.outputCard = 2; // no such output
    EXPECT_FALSE(ResolveMpipWindowReply(reply, inputs, outputs));
}

} // namespace

namespace {

// The key is matched against the multi-preview record's port field, which finds the ethernet
// entry, index 0 and card 1. Boards are then matched by their port index and card, so only the
// second board fits. An unknown key or an empty list gives an empty address.
TEST_F(OutputTableTest, BoardAddressOfAnOutput)
{
    const PortId ethPort = MakePortId(0, 1, PortType::OutEthernet);
    _MPIP_INFO stored;
    stored.MPREVIEWOPPORT = ethPort;
    table.SetOutputMpipInfo(stored);
    table.FindOutputByPortId(ethPort)->mpip->MPREVIEWOPPORT = 0x0123; // the key the firmware update asks for

    _BOARD_INFO first;
    first.boardCount = 2;
    first.portIndex = 5; // no such output
    first.ip = "10.0.0.234";
    _BOARD_INFO second = first;
    second.boardIndex = 1;
    second.portIndex = 0;
    second.card = 1;
    second.ip = "10.0.0.235";
    const std::vector<_BOARD_INFO> boards = {first, second};
    EXPECT_EQ(table.GetBoardIpOfOutput(0x0123, boards), "10.0.0.235");
    EXPECT_EQ(table.GetBoardIpOfOutput(0x0124, boards), QString());
    EXPECT_EQ(table.GetBoardIpOfOutput(0x0123, {}), QString());
    first.boardCount = 1; // the first record's count limits the boards looked at
    EXPECT_EQ(table.GetBoardIpOfOutput(0x0123, std::vector<_BOARD_INFO>{first, second}), QString());
}

// Area numbers count from 1: area 3 lands in slot 2, and its source kind becomes the entry's
// PORTSRC. Numbers 0 and 5 are refused.
TEST(InputTable, AreasStoredByNumber)
{
    _INPUT_INFO entry;
    _AREA4K_INFO area;
    area.areaNumber = 3;
    area.sourceKind = 1;
    area.W_Hs = 100;
    EXPECT_TRUE(entry.SetInputArea(area));
    EXPECT_EQ(entry.areas[2], area);
    EXPECT_EQ(entry.PORTSRC, 1);
    area.areaNumber = 5;
    EXPECT_FALSE(entry.SetInputArea(area));
    area.areaNumber = 0;
    EXPECT_FALSE(entry.SetInputArea(area));
}

} // namespace
