// The outputs' pure tables: level conversions and clamps, the output
// information model, output-group membership and the matrix routing rules.
#include "device/protocol/CommandIds.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "outputs/MatrixRouting.h"
#include "outputs/OutputGroups.h"
#include "outputs/OutputInfoModel.h"
#include "outputs/OutputLevels.h"

#include <gtest/gtest.h>

#include <map>

namespace slate {
namespace {

// One command as the models hand it to their send callback: its id and its parameter bytes.
struct Sent {
    std::uint16_t id;
    CommandFrame::Params params;
};

// Copies count bytes starting at offset from; the caller must keep that range within the
// parameters.
std::vector<std::uint8_t> Bytes(const CommandFrame::Params &p, std::size_t from, std::size_t count)
{
    return {p.begin() + long(from), p.begin() + long(from + count)};
}

TEST(OutputLevels, ConversionsAndClamps)
{
    // Shown levels run from 0 to 100 and held levels from 0 to 255. For example, 50 becomes 128
    // and 1 becomes 3, while the reverse table maps 128 back to 50.
    const std::pair<int, int> shownToHeld[] = {{0, 0}, {30, 76}, {50, 128}, {100, 255}, {1, 3}};
    for (const auto &[shown, held] : shownToHeld)
        EXPECT_EQ(HeldLevel(shown), held) << shown;
    const std::pair<int, int> heldToShown[] = {{0, 0}, {128, 50}, {76, 30}, {255, 100}};
    for (const auto &[held, shown] : heldToShown)
        EXPECT_EQ(ShownLevel(held), shown) << held;
    EXPECT_EQ(ClampShownLevel(150), 100);
    EXPECT_EQ(ClampShownLevel(-5), 0);
    // Time adjustments are kept between 0 and 2000.
    EXPECT_EQ(ClampTimeAdjust(2500), 2000);
    EXPECT_EQ(ClampTimeAdjust(-1), 0);
}

// Three outputs; screens numbered 1 and 2 on the first two, one numbered 5
// on the third (a tile beyond the output count).
struct OutputInfoFixture : ::testing::Test {
    OutputTable outputs;
    std::vector<Sent> sent;
    // Every command the model sends is recorded in sent, in order.
    OutputInfoModel model{outputs, [this](std::uint16_t id, const CommandFrame::Params &p) { sent.push_back({id, p}); }};

    void SetUp() override
    {
        outputs.AllocOutputTable(3);
        const PortId ports[] = {0x0123, 0x0001, 0x0002};
        const int numbers[] = {1, 2, 5};
        for (int i = 0; i < 3; ++i) {
            outputs.SetOutputPortInfo({ports[i], std::uint32_t(i), 3u, QString()});
            // Screen numbers 1, 2 and 5 go to the outputs in table order.
            outputs.at(i)->screen = NewScreenInfo(std::uint16_t(numbers[i]), ports[i]);
        }
    }
};

TEST_F(OutputInfoFixture, TilesAtOrBeyondTheOutputCountAreEmpty)
{
    // Tile i shows the screen numbered i+1, provided that i is below the output count.
    EXPECT_EQ(model.ScreenOfTile(0), &*outputs.at(0)->screen);
    EXPECT_EQ(model.ScreenOfTile(1), &*outputs.at(1)->screen);
    EXPECT_EQ(model.ScreenOfTile(4), nullptr); // screen 5 exists, but 4 >= 3 outputs
    for (int tile : {-1, 80, 1000})
        EXPECT_EQ(model.ScreenOfTile(tile), nullptr) << tile;
}

TEST_F(OutputInfoFixture, ScreenNumbersOutsideOneTo72SelectNoTile)
{
    // Numbers 1 to 72 select tile number−1; anything else selects no tile.
    for (const auto &[number, tile] : std::vector<std::pair<int, std::optional<int>>>{
             {1, 0}, {72, 71}, {0, std::nullopt}, {73, std::nullopt}, {81, std::nullopt}, {65535, std::nullopt}}) {
        model.SelectScreenNumber(number);
        EXPECT_EQ(model.SelectedTile(), tile) << number;
    }
}

TEST_F(OutputInfoFixture, OneOutputsLevelsGoOnlyWhenTheyChange)
{
    model.SelectTile(0);
    // Held 128 shows as 50: entering 50 sends nothing.
    EXPECT_FALSE(model.SendOutputAdjust(OutputAdjustKind::Brightness, 50));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(model.SendOutputAdjust(OutputAdjustKind::Brightness, 30));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, CMD_SET_OUTPUT_ADJUST);
    // The frame carries output 0's port 0x0123 with its high byte first and the held value 76, not
    // the shown 30; the model stores 76 as well.
    EXPECT_EQ(Bytes(sent[0].params, 0, 10),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0x55, 0x55, 0x01, 0x23, 0x01, 76, 0x00}));
    EXPECT_EQ(outputs.at(0)->screen->brightness, 76);

    EXPECT_TRUE(model.SendOutputAdjust(OutputAdjustKind::Time, 2000));
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].id, CMD_SET_OUTPUT_TIME_ADJUST);
    // 0xD0 0x07 is 2000 with its low byte first, and here the port also comes low byte first, as
    // 0x23 0x01.
    EXPECT_EQ(Bytes(sent[1].params, 0, 7), (std::vector<std::uint8_t>{0x00, 0xD0, 0x07, 0x23, 0x01, 0x00, 0x55}));
    // Sending the same time again changes nothing, so nothing is sent.
    EXPECT_FALSE(model.SendOutputAdjust(OutputAdjustKind::Time, 2000));

    // An empty tile or one beyond the outputs sends nothing.
    for (int tile : {3, 4}) {
        model.SelectTile(tile);
        EXPECT_FALSE(model.SendOutputAdjust(OutputAdjustKind::Contrast, 10)) << tile;
    }
    EXPECT_EQ(sent.size(), 2u);
}

// A level a read did not bring is the operator's once set here (a download
// may then write it); the other settings it lacked stay lacking.
TEST_F(OutputInfoFixture, ALevelSetHereIsNoLongerUnreported)
{
    for (int i : {0, 1})
        outputs.at(i)->screen->unreported = kEverySettingUnreported;
    model.SelectTile(0);
    EXPECT_TRUE(model.SendOutputAdjust(OutputAdjustKind::Brightness, 30));
    // Only the brightness flag of the adjusted screen is cleared; every other flag and the other
    // screen stay as they were.
    EXPECT_EQ(outputs.at(0)->screen->unreported, kEverySettingUnreported & ~kBrightnessUnreported);
    EXPECT_EQ(outputs.at(1)->screen->unreported, kEverySettingUnreported);
    model.SetSelectAll(true);
    // With select all, contrast is cleared on both numbered screens, but screen 1's brightness
    // flag stays set.
    EXPECT_TRUE(model.SendOutputAdjust(OutputAdjustKind::Contrast, 30));
    for (int i : {0, 1})
        EXPECT_EQ(outputs.at(i)->screen->unreported & kContrastUnreported, 0) << i;
    EXPECT_EQ(outputs.at(1)->screen->unreported & kBrightnessUnreported, kBrightnessUnreported);
}

TEST_F(OutputInfoFixture, SelectAllSendsOneCommandAndStoresEveryNumberedScreen)
{
    model.SetSelectAll(true);
    EXPECT_TRUE(model.SendOutputAdjust(OutputAdjustKind::Brightness, 100));
    ASSERT_EQ(sent.size(), 1u);
    // A single command goes out for every screen; 0xFF is the held 255 that shown 100 maps to.
    EXPECT_EQ(Bytes(sent[0].params, 2, 8),
              (std::vector<std::uint8_t>{0x00, 0x55, 0x55, 0x02, 0xFF, 0x00, 0x55, 0x55}));
    EXPECT_EQ(outputs.at(0)->screen->brightness, 255);
    EXPECT_EQ(outputs.at(1)->screen->brightness, 255);
    EXPECT_EQ(outputs.at(2)->screen->brightness, 128); // number 5 > 3 outputs

    EXPECT_TRUE(model.SendOutputAdjust(OutputAdjustKind::Time, 40));
    // Where the single-output frame carried the port 0x0123, select all sends 0xFF 0xFF.
    EXPECT_EQ(Bytes(sent[1].params, 0, 7), (std::vector<std::uint8_t>{0x00, 40, 0x00, 0xFF, 0xFF, 0x01, 0x55}));
}

TEST_F(OutputInfoFixture, WallFieldsAndPastesOnlyForEditableScreens)
{
    model.SelectTile(1);
    _SCREEN_INFO *changed = model.ApplyWallField(WallField::Width, 3840);
    ASSERT_EQ(changed, &*outputs.at(1)->screen);
    EXPECT_EQ(changed->mosaicWidth, 3840);
    // Output 2 exists, but no screen is numbered 3, so tile 2 is empty: tiles follow screen
    // numbers, not output indexes.
    model.SelectTile(2); // empty
    EXPECT_EQ(model.ApplyWallField(WallField::Left, 5), nullptr);

    // Pasting is allowed only from a tile that has a screen onto a different empty tile within
    // numbers 1 to 72.
    EXPECT_TRUE(model.CanPasteOnto(0, 2));
    EXPECT_FALSE(model.CanPasteOnto(0, 1));  // occupied
    EXPECT_FALSE(model.CanPasteOnto(0, 0));  // itself
    EXPECT_FALSE(model.CanPasteOnto(0, 72)); // number 73
    EXPECT_FALSE(model.CanPasteOnto(2, 3));  // an empty tile carries nothing
}

TEST(OutputGroups, MembershipByIndexAndCard)
{
    OutputGroups groups;
    // There are 16 groups, whose default names count from 1.
    EXPECT_EQ(groups.Name(0), QStringLiteral("outputGroup1"));
    EXPECT_EQ(groups.Name(15), QStringLiteral("outputGroup16"));
    EXPECT_TRUE(groups.Add(3, 0x0081));
    EXPECT_FALSE(groups.Add(3, 0x0081));            // the same output twice
    EXPECT_FALSE(groups.Add(3, 0x3881));            // same index and card, another type
    EXPECT_TRUE(groups.Add(3, 0x0082));
    EXPECT_EQ(groups.Members(3), (std::vector<PortId>{0x0081, 0x0082}));
    EXPECT_TRUE(groups.Members(4).empty());

    // A file may hold duplicates: unchecking removes the first only.
    groups.SetGroup(5, QStringLiteral("Wall"), {0x0001, 0x0002, 0x3801});
    EXPECT_TRUE(groups.Remove(5, 0x0001));
    EXPECT_EQ(groups.Members(5), (std::vector<PortId>{0x0002, 0x3801}));
    EXPECT_FALSE(groups.Remove(5, 0x0003));
    // Indexes outside 0 to 15 are refused.
    for (int bad : {-1, 16})
        EXPECT_FALSE(groups.Add(bad, 1));

    // Resetting empties every group and restores the default names.
    groups.ResetGroups();
    EXPECT_TRUE(groups.Members(3).empty());
    EXPECT_EQ(groups.Name(5), QStringLiteral("outputGroup6"));
}

// Inputs: 0x0101 (signal, matrix connect 9, report byte 31 = 0x21), 0x0102
// (signal), 0x0103 (no signal record).
struct MatrixFixture : ::testing::Test {
    InputTable inputs;
    std::vector<Sent> sent;
    MatrixRouting routing{inputs, [this](std::uint16_t id, const CommandFrame::Params &p) { sent.push_back({id, p}); }};
    PortId selected = kNoPort;
    std::vector<PortId> openSources;
    std::vector<PortId> newSources;

    void SetUp() override
    {
        inputs.AllocInputTable(3);
        for (int i = 0; i < 3; ++i)
            inputs.SetInputPortInfo({PortId(0x0101 + i), std::uint32_t(i), 3u, QString()});
        _SIGNAL_INFO signal;
        signal.MATRIXCONNECT = 9;
        signal.matrixValue = 0x21;
        inputs.at(0)->signal = signal;
        inputs.at(1)->signal = _SIGNAL_INFO{};
        // The selection callbacks read and record the fixture's fields, so each test controls the
        // selected source and the open layers through them.
        MatrixSelectionOps ops;
        ops.selectedLayerSource = [this] { return selected; };
        ops.setSelectedLayerSource = [this](PortId p) { newSources.push_back(p); };
        ops.shownByOpenLayer = [this](PortId p) {
            return std::find(openSources.begin(), openSources.end(), p) != openSources.end();
        };
        routing.SetSelection(ops);
    }

    // Bytes 0 to 3 and 31 of the one 0x0133 sent.
    std::vector<std::uint8_t> LinkSent() const
    {
        // Returns nothing unless exactly one CMD_SET_MATRIX was sent, so a second command makes
        // any comparison fail.
        if (sent.size() != 1 || sent[0].id != CMD_SET_MATRIX)
            return {};
        auto bytes = Bytes(sent[0].params, 0, 4);
        bytes.push_back(sent[0].params[31]);
        return bytes;
    }
    // Fills a single triple at bytes 0 to 2 and leaves the rest zero. A zero triple names output
    // 0, which is skipped, so only this cable is added.
    void Cable(PortId input, int output)
    {
        std::array<std::uint8_t, 32> bytes{};
        bytes[0] = std::uint8_t(output);
        bytes[1] = std::uint8_t(PortIndexOf(input));
        bytes[2] = std::uint8_t(PortCardOf(input));
        routing.ApplyDeviceSources(bytes);
    }
};

TEST_F(MatrixFixture, RoutesOntoTheSelectionsOwnOutputOrAFreeOne)
{
    selected = 0x0101;
    // Before any cable has been reported, nothing is routed and nothing is sent.
    EXPECT_EQ(routing.SetMatrixInput(6, kMatrixSelectLayer), MatrixRouteResult::NotConfigured);
    EXPECT_TRUE(sent.empty());

    Cable(0x0101, 3);
    Cable(0x0102, 1);
    routing.SetOutputCount(4);
    EXPECT_EQ(routing.SetMatrixInput(6, kMatrixSelectLayer), MatrixRouteResult::Routed);
    // The first byte is the requested input plus one (6 becomes 7), and the second is output 3,
    // where 0x0101 is cabled. Bytes 2 and 3 stay zero when the selection already has its own
    // output.
    EXPECT_EQ(LinkSent(), (std::vector<std::uint8_t>{0x07, 0x03, 0x00, 0x00, 0x01}));
    EXPECT_TRUE(newSources.empty()); // the layer keeps its source

    // A selection without a cabled input takes the first output whose input
    // no open layer shows, and the selected layer takes that input.
    sent.clear();
    selected = 0x0103;
    openSources = {0x0102};
    EXPECT_EQ(routing.SetMatrixInput(0, kMatrixSelectLayer), MatrixRouteResult::Routed);
    // Output 1 carries 0x0102, which an open layer shows, so output 3 is used. 0x0101's matrix
    // connect 9 and report byte 0x21 then fill bytes 2 and 3.
    EXPECT_EQ(LinkSent(), (std::vector<std::uint8_t>{0x01, 0x03, 0x09, 0x21, 0x01}));
    EXPECT_EQ(newSources, (std::vector<PortId>{0x0101}));

    // The window's own buttons change no source.
    sent.clear();
    newSources.clear();
    EXPECT_EQ(routing.SetMatrixInput(1, kMatrixSelectLayer, false), MatrixRouteResult::Routed);
    EXPECT_TRUE(newSources.empty());

    sent.clear();
    openSources = {0x0101, 0x0102};
    // When every cabled input is shown by an open layer, no output is free and nothing is sent.
    EXPECT_EQ(routing.SetMatrixInput(0, kMatrixSelectLayer), MatrixRouteResult::AllOutputsInUse);
    EXPECT_TRUE(sent.empty());
    // No layer selected is no input, never the first AV input's id 0.
    selected = kNoPort;
    EXPECT_EQ(routing.SetMatrixInput(0, 7), MatrixRouteResult::AllOutputsInUse);
}

TEST_F(MatrixFixture, ACabledInputMissingFromTheTableRoutesNothing)
{
    std::array<std::uint8_t, 32> bytes{};
    bytes[0] = 2;
    bytes[1] = 0x05;
    bytes[2] = 0x02; // port 5 on card 2: no such input
    routing.ApplyDeviceSources(bytes);
    // A triple naming an input absent from the table adds no cable, so the routing stays
    // unconfigured.
    EXPECT_FALSE(routing.Configured());
    Cable(0x0101, 2);
    inputs.FreeInputTable();
    selected = 0x0101;
    // The cable exists, but its input has left the table, so nothing is routed.
    EXPECT_EQ(routing.SetMatrixInput(0, kMatrixSelectLayer), MatrixRouteResult::InputUnknown);
    EXPECT_TRUE(sent.empty());
}

TEST_F(MatrixFixture, LinkReportsAccumulateAndTheLastPairWins)
{
    std::array<std::uint8_t, 32> first{};
    for (std::size_t k = 0; k < 16; ++k) {
        // The pairs are (output, input). The last pairs for outputs 1, 2 and 3 are k = 15, 13 and
        // 14, giving inputs 25, 23 and 24.
        first[2 * k] = std::uint8_t(1 + k % 3); // outputs 1, 2, 3 repeated
        first[2 * k + 1] = std::uint8_t(10 + k);
    }
    routing.ApplyDeviceLinks(first);
    EXPECT_EQ(routing.OutputToInput(), (std::map<int, int>{{1, 25}, {2, 23}, {3, 24}}));
    EXPECT_EQ(routing.OutputCount(), 3);
    std::array<std::uint8_t, 32> second{};
    second.fill(7);
    routing.ApplyDeviceLinks(second);
    EXPECT_EQ(routing.OutputToInput().size(), 4u); // earlier entries stay
    EXPECT_EQ(routing.OutputToInput().at(7), 7);
    // The count follows the number of outputs in the map: after output 7 joins, it is 4, not 7.
    EXPECT_EQ(routing.OutputCount(), 4);
}

TEST_F(MatrixFixture, SourceTriplesSkipOutputZeroAndUnknownInputs)
{
    std::array<std::uint8_t, 32> bytes{};
    const std::uint8_t triples[][3] = {{0, 1, 2}, {5, 0x01, 0x02}, {6, 0x03, 0x02}, {7, 0x09, 0x00}};
    for (std::size_t t = 0; t < std::size(triples); ++t)
        std::copy_n(triples[t], 3, bytes.begin() + long(3 * t));
    // Triples fill only bytes 0 to 11 here. The output-0 triple and the one naming an unknown
    // input are dropped.
    bytes[30] = 1; // ignored
    routing.ApplyDeviceSources(bytes);
    EXPECT_EQ(routing.InputToOutput(), (std::map<PortId, int>{{0x0101, 5}, {0x0103, 6}}));
}

TEST_F(MatrixFixture, CellEditsAndTheirRefusals)
{
    Cable(0x0101, 2);
    routing.SetOutputCount(4);
    EXPECT_EQ(routing.EditCell(0x0102, 5), MatrixCellResult::BeyondOutputs);
    // Output 2 is taken, whether by the same input or by another one.
    EXPECT_EQ(routing.EditCell(0x0101, 2), MatrixCellResult::AlreadyLinked); // the number it shows
    EXPECT_EQ(routing.EditCell(0x0102, 2), MatrixCellResult::AlreadyLinked);
    EXPECT_EQ(routing.EditCell(0x0102, 4), MatrixCellResult::Linked);
    // Output 0 unlinks the input.
    EXPECT_EQ(routing.EditCell(0x0101, 0), MatrixCellResult::Unlinked);
    EXPECT_EQ(routing.InputToOutput(), (std::map<PortId, int>{{0x0102, 4}}));
    routing.ClearConfiguration();
    EXPECT_FALSE(routing.Configured());
}

TEST_F(MatrixFixture, AProjectLoadEmptiesBothMapsAndBoundsTheCount)
{
    Cable(0x0102, 9);
    std::array<std::uint8_t, 32> links{};
    links.fill(9);
    routing.ApplyDeviceLinks(links);
    routing.LoadFromProject(10, 4, {{1, 0x0101}, {3, 0x0103}, {6, 0x0102}});
    // Cable 9 and the reported links are gone. Output 6 lies beyond the four outputs, so 0x0102 is
    // left out.
    EXPECT_EQ(routing.InputToOutput(), (std::map<PortId, int>{{0x0101, 1}, {0x0103, 3}}));
    // Every output from 1 to the count gets an entry, with 0 for each.
    EXPECT_EQ(routing.OutputToInput(), (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
    EXPECT_EQ(routing.InputCount(), 10);
    // A negative input count becomes 0, and the huge output count is capped at kMatrixPortCount.
    routing.LoadFromProject(-3, 2147483647, {});
    EXPECT_EQ(routing.InputCount(), 0);
    EXPECT_EQ(routing.OutputCount(), kMatrixPortCount);
    EXPECT_EQ(routing.OutputToInput().size(), std::size_t(kMatrixPortCount));
}

TEST_F(MatrixFixture, AutoConfigurationForgetsTheCablingAndAsks)
{
    Cable(0x0101, 1);
    routing.AutoConfigure();
    EXPECT_FALSE(routing.Configured());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, CMD_MATRIX_AUTO_CONFIG);
    // The auto-configuration request carries blank parameters.
    EXPECT_EQ(sent[0].params, CommandFrame::blankParams());
}

} // namespace
} // namespace slate
