// The screen properties panel's decisions, without its window.
#include "device/protocol/CommandIds.h"
#include "device/tables/OutputTable.h"
#include "workarea/ScreenPanel.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;
using P = ScreenPanel;

namespace {

constexpr PortId kOut0 = MakePortId(0, 0, 0);
constexpr PortId kOut1 = MakePortId(1, 0, 0);
constexpr PortId kEth = MakePortId(0, 2, PortType::OutEthernet);
constexpr PortId kSdi = MakePortId(2, 0, PortType::OutSdi);
constexpr PortId kOut3 = MakePortId(3, 1, 0);

// Five outputs and hooks that record each added, changed and removed screen and each frame sent.
// The add hook also stores the screen in the table, so the panel finds it there afterwards.
struct ScreenPanelFixture : ::testing::Test {
    OutputTable outputs;
    ScreenPanel panel{outputs};
    std::vector<_SCREEN_INFO> added;
    std::vector<_SCREEN_INFO> changed;
    std::vector<PortId> removed;
    std::vector<std::pair<std::uint16_t, CommandFrame::Params>> sent;

    void SetUp() override
    {
        const PortId ports[] = {kOut0, kOut1, kEth, kSdi, kOut3};
        outputs.AllocOutputTable(5);
        for (std::uint32_t i = 0; i < 5; ++i)
            outputs.SetOutputPortInfo({ports[i], i, 5, {}});
        panel.SetHooks({[this](const _SCREEN_INFO &s) {
                            added.push_back(s);
                            _SCREEN_INFO copy = s;
                            outputs.UpdateOutputScreenInfo(copy);
                        },
                        [this](const _SCREEN_INFO &s) { changed.push_back(s); },
                        [this](PortId old) {
                            // As the canvas does: the port it frees is the one its record names.
                            const _OUTPUT_INFO *entry = outputs.FindOutputByPortId(old);
                            // kNoPort is recorded when the entry or its screen record is already
                            // gone.
                            removed.push_back(entry && entry->screen ? entry->screen->outputPortId() : kNoPort);
                        },
                        [this](std::uint16_t id, const CommandFrame::Params &p) { sent.emplace_back(id, p); }});
    }
    // Reports each port with its index out of five, and the port list changes only once the last
    // report is in.
    void ReportPorts()
    {
        for (std::uint32_t i = 0; i < 5; ++i)
            panel.FillPortList(outputs.at(int(i))->port.value());
    }
    // Gives the index of the port's item in the panel's list, or -1 when the list leaves the port
    // out.
    int ItemOf(PortId port) const
    {
        const auto &items = panel.PortItems();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].data == port)
                return int(i);
        return -1;
    }
    // Puts a new screen record for the port straight into the table without the panel or its
    // hooks. Returns the stored record so a test can edit it in place.
    _SCREEN_INFO &StoreScreen(PortId port, std::uint16_t id)
    {
        _SCREEN_INFO s = NewScreenInfo(id, port);
        outputs.UpdateOutputScreenInfo(s);
        return *outputs.FindOutputByPortId(port)->screen;
    }
    // The panel is put in property mode before the record is shown.
    void ShowProperty(PortId port)
    {
        panel.SetPanelMode(P::kModeScreenProperty);
        panel.ShowScreen(&*outputs.FindOutputByPortId(port)->screen);
    }
    void Type(int id, const QString &text) { panel.SetText(id, text); }
};

TEST_F(ScreenPanelFixture, PortListWaitsForTheLastReportAndSkipsEthernetOutputs)
{
    // Before any report the list holds one item and nothing is selected, so adding is refused with
    // NoPortChosen.
    ASSERT_EQ(panel.PortItems().size(), 1u);
    EXPECT_EQ(panel.SelectedPort(), kNoPort);
    panel.InitNewScreen();
    EXPECT_EQ(panel.OnAddScreen(), P::Outcome::NoPortChosen);

    panel.FillPortList({kOut0, 0, 5, {}});
    // A single report is not the last, so the list stays as it was.
    EXPECT_EQ(panel.PortItems().size(), 1u);
    StoreScreen(kOut0, 1);
    panel.MarkPortUsed(kOut0, true);
    ReportPorts();
    // Four items remain, because the Ethernet output is left out of the five.
    ASSERT_EQ(panel.PortItems().size(), 4u);
    EXPECT_EQ(ItemOf(kEth), -1);
    // Every item is free again after the report, whatever screens exist.
    for (const auto &item : panel.PortItems())
        EXPECT_FALSE(item.used);
    EXPECT_EQ(panel.SelectedPortItem(), 0);
}

TEST_F(ScreenPanelFixture, NewScreenStartsOnTheFirstPortWithoutAScreen)
{
    ReportPorts();
    StoreScreen(kOut0, 1);
    _OUTPUT_INFO &second = *outputs.FindOutputByPortId(kOut1);
    second.adjust = _OUTPUT_ADJUST{};
    second.adjust->brightness = 40;
    second.adjust->contrast = 210;
    panel.InitNewScreen();
    // kOut0 already has a screen, so kOut1 is chosen. With one screen stored, the new screen gets
    // id 2 and the matching name.
    EXPECT_EQ(panel.SelectedPort(), kOut1);
    EXPECT_EQ(panel.Value(P::kEditId), 2);
    EXPECT_EQ(panel.Text(P::kEditName), QStringLiteral("Screen-2"));
    EXPECT_EQ(panel.Text(P::kEditMosaicLeft), QStringLiteral("1920"));
    EXPECT_EQ(panel.Text(P::kEditWindowWidth), QStringLiteral("1920"));
    EXPECT_EQ(panel.SelectedResolution(), 0);

    ASSERT_EQ(panel.OnAddScreen(), P::Outcome::Done);
    ASSERT_EQ(added.size(), 1u);
    const _SCREEN_INFO &s = added[0];
    EXPECT_EQ(s.id, 2);
    EXPECT_EQ(s.outputPortId(), kOut1);
    // Brightness and contrast come from the adjust record stored for kOut1.
    EXPECT_EQ(s.brightness, 40);
    EXPECT_EQ(s.contrast, 210);
    EXPECT_EQ(s.onOff, 1);
    EXPECT_EQ(s.outputWidth, 1920);
    // After adding, the port's item is marked used and the selection moves off it.
    EXPECT_TRUE(panel.PortItems()[std::size_t(ItemOf(kOut1))].used);
    EXPECT_NE(panel.SelectedPort(), kOut1);

    // A port without stored levels starts at 128.
    panel.InitNewScreen();
    ASSERT_EQ(panel.OnAddScreen(), P::Outcome::Done);
    EXPECT_EQ(added.back().brightness, 128);
    EXPECT_EQ(added.back().contrast, 128);
}

TEST_F(ScreenPanelFixture, PortOfAnotherScreenIsRefused)
{
    ReportPorts();
    StoreScreen(kOut0, 1);
    panel.InitNewScreen();
    // Choosing the port of an existing screen shows that screen.
    panel.OnPortSelected(ItemOf(kOut0));
    // The fields now show screen 1, read from kOut0's record.
    EXPECT_EQ(panel.Value(P::kEditId), 1);
    EXPECT_EQ(panel.OnAddScreen(), P::Outcome::PortInUse);
    EXPECT_TRUE(added.empty());

    // Going on to a free port keeps the shown values, but never the other screen's id.
    panel.OnPortSelected(ItemOf(kOut3));
    ASSERT_EQ(panel.OnAddScreen(), P::Outcome::Done);
    // The shown id, 1, belongs to another screen, so the added screen gets 2.
    EXPECT_EQ(added.back().id, 2);
    EXPECT_EQ(added.back().outputPortId(), kOut3);
    added.clear();

    // A port whose item is marked in use is refused even without a record.
    panel.InitNewScreen();
    panel.MarkPortUsed(kOut1, true);
    panel.OnPortSelected(ItemOf(kOut1));
    EXPECT_EQ(panel.OnAddScreen(), P::Outcome::PortInUse);
    EXPECT_TRUE(added.empty());
}

TEST_F(ScreenPanelFixture, CustomResolutionIsCheckedBeforeAnythingHappens)
{
    ReportPorts();
    panel.InitNewScreen();
    panel.OnResolutionSelected(kCustomResolutionIndex);
    EXPECT_TRUE(panel.CustomSizeShown());
    EXPECT_EQ(panel.Text(P::kEditCustomWidth), QStringLiteral("1920"));
    EXPECT_EQ(panel.Text(P::kEditWindowHeight), QStringLiteral("1080"));

    struct Case {
        const char *width, *height;
        P::Outcome outcome;
    };
    // A width of 3000, a height of 1200 or a width that is not a number is refused. 2080 x 1105 is
    // taken and stored with the custom index.
    const Case cases[] = {
        {"3000", "1080", P::Outcome::InvalidResolution},
        {"1920", "1200", P::Outcome::InvalidResolution},
        {"abc", "1080", P::Outcome::InvalidResolution},
        {"2080", "1105", P::Outcome::Done},
    };
    for (const Case &c : cases) {
        const PortId before = panel.SelectedPort();
        Type(P::kEditCustomWidth, QString::fromLatin1(c.width));
        Type(P::kEditCustomHeight, QString::fromLatin1(c.height));
        EXPECT_EQ(panel.OnAddScreen(), c.outcome) << c.width << "x" << c.height;
        // A refused size must leave the selection and the item's used mark untouched, so the check
        // comes before anything changes.
        if (c.outcome != P::Outcome::Done) {
            EXPECT_TRUE(added.empty());
            EXPECT_EQ(panel.SelectedPort(), before);
            EXPECT_FALSE(panel.PortItems()[std::size_t(panel.SelectedPortItem())].used);
        }
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].resolutionIndex, kCustomResolutionIndex);
    EXPECT_EQ(added[0].outputWidth, 2080);
    EXPECT_EQ(added[0].outputHeight, 1105);
}

TEST_F(ScreenPanelFixture, SdiOutputsOfferOnlyTheTelevisionFormats)
{
    ReportPorts();
    panel.InitNewScreen();
    panel.OnPortSelected(ItemOf(kSdi));
    // Choosing the SDI port moves the resolution to row 10, one of the three rows 9..11 it offers.
    EXPECT_EQ(panel.SelectedResolution(), 10);
    for (int row = 0; row <= kCustomResolutionIndex; ++row)
        EXPECT_EQ(panel.ResolutionOffered(row), row >= 9 && row <= 11) << row;
    panel.OnResolutionSelected(0); // not offered: ignored
    EXPECT_EQ(panel.SelectedResolution(), 10);
    panel.OnPortSelected(ItemOf(kOut3));
    EXPECT_EQ(panel.SelectedResolution(), 0);
    // Back on kOut3 the resolution returns to row 0, and row 10 is no longer offered while the
    // custom row is.
    EXPECT_FALSE(panel.ResolutionOffered(10));
    EXPECT_TRUE(panel.ResolutionOffered(kCustomResolutionIndex));
}

TEST_F(ScreenPanelFixture, OutputWindowEditsStayInsideTheOutput)
{
    ReportPorts();
    panel.InitNewScreen();
    Type(P::kEditWindowLeft, QStringLiteral("1000"));
    Type(P::kEditWindowWidth, QStringLiteral("1200"));
    panel.CommitWindowEdit(P::kEditWindowWidth);
    // A left of 1000 leaves 1920 - 1000 = 920 columns of the output, so the width 1200 is cut to
    // 920.
    EXPECT_EQ(panel.Text(P::kEditWindowWidth), QStringLiteral("920"));
    Type(P::kEditWindowWidth, QStringLiteral("-5"));
    panel.CommitWindowEdit(P::kEditWindowWidth);
    // A negative width becomes 0.
    EXPECT_EQ(panel.Text(P::kEditWindowWidth), QStringLiteral("0"));
    // The custom size is copied into the window.
    panel.OnResolutionSelected(kCustomResolutionIndex);
    Type(P::kEditCustomWidth, QStringLiteral("1440"));
    panel.CommitCustomSize(P::kEditCustomWidth);
    EXPECT_EQ(panel.Text(P::kEditWindowWidth), QStringLiteral("1440"));
    Type(P::kEditWindowLeft, QStringLiteral("200"));
    // The reset puts the left back at 0 and keeps the width at the custom 1440.
    panel.OnResetWindow();
    EXPECT_EQ(panel.Text(P::kEditWindowLeft), QStringLiteral("0"));
    EXPECT_EQ(panel.Text(P::kEditWindowWidth), QStringLiteral("1440"));
}

TEST_F(ScreenPanelFixture, ModifyChecksEverythingBeforeTheRecordChanges)
{
    ReportPorts();
    StoreScreen(kOut0, 1);
    ShowProperty(kOut0);
    const _SCREEN_INFO before = *outputs.FindOutputByPortId(kOut0)->screen;

    // An invalid custom size leaves every field as it was.
    Type(P::kEditName, QStringLiteral("Left wall"));
    Type(P::kEditMosaicLeft, QStringLiteral("0"));
    panel.OnResolutionSelected(kCustomResolutionIndex);
    Type(P::kEditCustomWidth, QStringLiteral("3000"));
    EXPECT_EQ(panel.OnModify(), P::Outcome::InvalidResolution);
    EXPECT_EQ(*outputs.FindOutputByPortId(kOut0)->screen, before);

    // So does a port that another screen took meanwhile.
    Type(P::kEditCustomWidth, QStringLiteral("1920"));
    panel.OnPortSelected(ItemOf(kOut3));
    ASSERT_EQ(panel.SelectedPort(), kOut3);
    // kOut3 gets a screen only after it was chosen, so the port is checked again at Modify, not
    // just at selection.
    StoreScreen(kOut3, 3);
    EXPECT_EQ(panel.OnModify(), P::Outcome::PortInUse);
    EXPECT_EQ(*outputs.FindOutputByPortId(kOut0)->screen, before);
    EXPECT_TRUE(changed.empty());

    panel.OnPortSelected(ItemOf(kOut0));
    // Showing the record again refills the fields, so the name and mosaic left are typed once
    // more.
    ShowProperty(kOut0);
    Type(P::kEditName, QStringLiteral("Left wall"));
    Type(P::kEditMosaicLeft, QStringLiteral("0"));
    EXPECT_EQ(panel.OnModify(), P::Outcome::Done);
    const _SCREEN_INFO &after = *outputs.FindOutputByPortId(kOut0)->screen;
    EXPECT_EQ(after.name, QStringLiteral("Left wall"));
    EXPECT_EQ(after.mosaicLeft, 0);
    ASSERT_EQ(changed.size(), 1u);
    // The change hook receives a copy equal to the updated record.
    EXPECT_EQ(changed[0], after);
}

TEST_F(ScreenPanelFixture, ModifyMovesAScreenToAFreePort)
{
    ReportPorts();
    StoreScreen(kOut0, 1);
    ShowProperty(kOut0);
    panel.OnPortSelected(ItemOf(kOut3));
    EXPECT_EQ(panel.OnModify(), P::Outcome::Done);
    // The remove hook gets the old port, read from the record before the move. The record then
    // sits on kOut3 and keeps its id.
    EXPECT_EQ(removed, std::vector<PortId>{kOut0});
    EXPECT_FALSE(outputs.FindOutputByPortId(kOut0)->screen);
    ASSERT_TRUE(outputs.FindOutputByPortId(kOut3)->screen);
    EXPECT_EQ(outputs.FindOutputByPortId(kOut3)->screen->id, 1);
    EXPECT_FALSE(panel.PortItems()[std::size_t(ItemOf(kOut0))].used);
    EXPECT_TRUE(panel.PortItems()[std::size_t(ItemOf(kOut3))].used);

    // After the screen was deleted "Modify" only hides the panel.
    outputs.FindOutputByPortId(kOut3)->screen.reset();
    EXPECT_EQ(panel.OnModify(), P::Outcome::NoScreen);
}

TEST_F(ScreenPanelFixture, GridOfScreens)
{
    ReportPorts();
    // One row and one column give a single screen, named after its id 1.
    panel.BuildScreenGrid({1, 1, 0, 0, 0, 0});
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].id, 1);
    EXPECT_EQ(added[0].name, QStringLiteral("Screen-1"));
    EXPECT_EQ(added[0].mosaicRect(), QRect(1920, 1080, 1920, 1080));

    added.clear();
    // Reporting again clears the used marks left by the first grid, so the second grid starts over
    // at kOut0.
    ReportPorts();
    panel.BuildScreenGrid({2, 3, 10, 20, 30, 40});
    ASSERT_EQ(added.size(), 6u);
    EXPECT_EQ(added[1].mosaicLeft, 3880);
    EXPECT_EQ(added[3].mosaicLeft, 1920);
    EXPECT_EQ(added[3].mosaicTop, 2220);
    // The seams are copied into each screen: left 10 and bottom 40 here.
    EXPECT_EQ(added[3].leftSeam, 10);
    EXPECT_EQ(added[3].bottomSeam, 40);
    EXPECT_EQ(added[3].windowWidth, 1920);
    // Ports in list order; the SDI output takes "1080i 60Hz".
    EXPECT_EQ(added[0].outputPortId(), kOut0);
    EXPECT_EQ(added[2].outputPortId(), kSdi);
    EXPECT_EQ(added[2].resolutionIndex, 10);
    EXPECT_EQ(added[0].resolutionIndex, 0);
    // More positions than ports: the rest stay on the last selected port.
    EXPECT_EQ(added[4].outputPortId(), kOut3);
    EXPECT_EQ(added[5].outputPortId(), kOut3);
    // No adjust record is stored for kOut3, so its levels start at 128.
    EXPECT_EQ(added[5].brightness, 128);
}

TEST_F(ScreenPanelFixture, NewScreenBlendingStaysInThePanelUntilOk)
{
    ReportPorts();
    panel.InitNewScreen();
    panel.OnZoneButton(1);
    panel.OnEnableCheck();
    panel.OnDirectionButton(1);
    panel.OnGammaSelected(22);
    panel.OnUserTableCheck(3);
    Type(P::kEditBlendHStart, QStringLiteral("1800"));
    panel.CommitEdgeEdit(P::kEditBlendHStart);
    // The start 1800 is held to 1920 - 256 = 1664, so the 256-wide zone ends at the output's edge.
    EXPECT_EQ(panel.Text(P::kEditBlendHStart), QStringLiteral("1664"));
    panel.Gamma().DoubleClick({265, 10});
    // No frame is sent while the screen does not exist yet.
    EXPECT_TRUE(sent.empty());

    ASSERT_EQ(panel.OnAddScreen(), P::Outcome::Done);
    const _SCREEN_INFO &s = added.at(0);
    // Zone 1 holds every choice made above, and zone 0 keeps its defaults.
    EXPECT_EQ(s.edgeBlend[1], (EdgeBlendSetting{1, 1, 22, 3, 1664, 256}));
    EXPECT_EQ(s.edgeBlend[0], DefaultEdgeBlendSetting());
    EXPECT_EQ(s.userTables[0], (UserTablePoints{255, 255, 0, 0}));
}

TEST_F(ScreenPanelFixture, ExistingScreenBlendingIsSentAtOnce)
{
    ReportPorts();
    StoreScreen(kOut3, 1);
    ShowProperty(kOut3);
    // Showing a stored screen starts on zone 0.
    EXPECT_EQ(panel.CurrentZone(), 0);

    // The user-table checks do not respond while the zone is off.
    panel.OnZoneButton(1);
    panel.OnUserTableCheck(2);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(outputs.FindOutputByPortId(kOut3)->screen->edgeBlend[1].userTable, 0);

    panel.OnDirectionButton(1); // "Right To Left" on H2
    // Each change to a stored screen's zone sends one edge-blending frame at once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CMD_SET_EDGE_BLENDING);
    EXPECT_EQ(sent[0].second[0], 3);
    EXPECT_EQ(sent[0].second[1], 1);
    EXPECT_EQ(sent[0].second[2], 0x08);

    struct Case {
        int edit;
        const char *typed;
        int start, width;
    };
    // A width of 100 leaves 256 in place. Once the start is 0, a width of 5000 is held to the
    // output's 1920.
    const Case cases[] = {
        {P::kEditBlendHStart, "1800", 1664, 256},
        {P::kEditBlendHWidth, "100", 1664, 256},
        {P::kEditBlendHStart, "0", 0, 256},
        {P::kEditBlendHWidth, "5000", 0, 1920},
        {P::kEditBlendVStart, "500", 0, 1920}, // the other axis does nothing
    };
    for (const Case &c : cases) {
        Type(c.edit, QString::fromLatin1(c.typed));
        panel.CommitEdgeEdit(c.edit);
        const EdgeBlendSetting &zone = outputs.FindOutputByPortId(kOut3)->screen->edgeBlend[1];
        EXPECT_EQ(zone.start, c.start) << c.typed;
        EXPECT_EQ(zone.width, c.width) << c.typed;
    }
    // Every commit sends a frame, the vertical one too, although it changes nothing in zone 1.
    EXPECT_EQ(sent.size(), 1u + std::size(cases));
    EXPECT_EQ(sent.back().second[11], 0x00); // H2 start, high byte first
    EXPECT_EQ(sent.back().second[13], 0x07);
    // Read high byte first, 0x07 and 0x80 make 1920, the zone's width after the last case.
    EXPECT_EQ(sent.back().second[14], 0x80);

    // A deleted screen takes nothing and sends nothing.
    outputs.FindOutputByPortId(kOut3)->screen.reset();
    panel.OnGammaSelected(30);
    panel.OnEnableCheck();
    // Once the record is gone, neither the gamma choice nor the enable check sends anything.
    EXPECT_EQ(sent.size(), 1u + std::size(cases));
}

TEST_F(ScreenPanelFixture, UserTableButtonsOpenTheScreensTables)
{
    ReportPorts();
    _SCREEN_INFO &s = StoreScreen(kOut3, 1);
    s.userTables[2] = {10, 20, 200, 250};
    ShowProperty(kOut3);
    panel.OnUserTableButton(3);
    // Button 3 opens the screen's third table, userTables[2], and the editor's point 1 is that
    // table's second pair, 200 and 250.
    EXPECT_EQ(panel.CurrentUserTableButton(), 3);
    EXPECT_EQ(panel.Gamma().Point(1), GammaCurveEditor::ValueToPoint({200, 250}));
    ASSERT_TRUE(panel.Gamma().Press(panel.Gamma().Point(0)));
    // Dragging point 0 to (10, 210) sets the table's x1 to 0 and sends one gamma-curve frame.
    panel.Gamma().Release({10, 210});
    EXPECT_EQ(s.userTables[2].x1, 0);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, CMD_SET_GAMMA_CURVE);
    EXPECT_EQ(sent[0].second[8], 0);
    EXPECT_EQ(sent[0].second[10], 200);
}

} // namespace
