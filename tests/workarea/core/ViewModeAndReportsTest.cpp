/*
 * Tests the planning functions behind view changes. These cover which steps a mode change needs
 * and how a history of views decides where going back or closing a scene panel leads. They also
 * cover how port reports are counted until the one with the last index arrives, and whether a
 * scene file name is a single path component. Each function takes plain values and is checked
 * against a table of cases.
 */
#include "workarea/PortReportCounts.h"
#include "workarea/SceneFileName.h"
#include "workarea/ViewModeSwitch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

TEST(ViewModeSwitch, StepsPerChange)
{
    struct Case {
        const char *name;
        int from, to;
        bool preview;
        bool changes, ask, save;
        int layerPreviews;
    } cases[] = {
        {"same mode again", 1, 1, true, false, false, false, -1},
        {"start-up", 9, 1, false, true, false, false, 0},
        {"output to scenes saves", 1, 2, false, true, false, true, 1},
        {"scenes to switch saves nothing", 2, 4, true, true, false, false, 1},
        {"switch to scenes saves nothing", 4, 2, true, true, false, false, 1},
        {"layers to switch saves", 0, 4, false, true, false, true, 1},
        {"switch to input asks with a preview", 4, 3, true, true, true, false, -1},
        {"switch to input without a preview", 4, 3, false, true, false, false, -1},
        {"scenes to layers asks", 2, 0, true, true, true, false, 1},
        {"scenes to outputs asks", 2, 1, true, true, true, false, 0},
        {"scenes to multi-preview asks", 2, 5, true, true, true, false, -1},
        {"scenes to network inputs does not ask", 2, 6, true, true, false, false, -1},
        {"layers to outputs never asks", 0, 1, true, true, false, false, 0},
    };
    // clearPreviewFlags must match askLeavePreview in every case. Leaving the scene views (2) for
    // 0, 1 or 5 asks when a preview is on, but leaving for 6 does not. A save happens only going
    // from 1 to 2 or from 0 to 4.
    for (const auto &c : cases) {
        const ViewModeSteps s = PlanViewModeChange(c.from, c.to, c.preview);
        EXPECT_EQ(s.changes, c.changes) << c.name;
        EXPECT_EQ(s.askLeavePreview, c.ask) << c.name;
        EXPECT_EQ(s.clearPreviewFlags, c.ask) << c.name;
        EXPECT_EQ(s.saveUserPreState, c.save) << c.name;
        EXPECT_EQ(s.showLayerPreviews, c.layerPreviews) << c.name;
    }
}

// Views chosen one after another from the start (no view): where the
// multi-preview panel's close goes back to, and where closing the panel of
// a scene view leads with the other scene panel hidden.
TEST(ViewHistory, TheSceneViewsCountAsOneVisit)
{
    struct Case {
        const char *name;
        std::vector<int> views;
        int previous, afterGoingBack, afterScenePanels;
    } cases[] = {
        {"plain views", {0, 1}, 0, 0, kViewOutputSetting},
        {"within the scene views", {0, 2, 4}, 2, 4, 0},
        {"scenes left for another view", {1, 2, 4, 3}, 1, 1, 1},
        {"scenes left for the view they came from", {1, 5, 2, 5}, 1, 1, 5},
        {"the multi-preview view after scenes", {0, 2, 5}, 0, 0, 0},
        {"entered from no view", {2}, kViewNone, 2, kViewOutputSetting},
        {"entered from a view that would not ask", {0, 6, 4}, 6, 4, kViewOutputSetting},
    };
    // Every view in the list passes through AfterViewChange in order. Worked: for views 1, 2, 4,
    // 3, previous is 1, the view before the scene views were entered, not 4.
    for (const auto &c : cases) {
        ViewHistory history;
        for (int view : c.views)
            history = AfterViewChange(history, view);
        EXPECT_EQ(history.current, c.views.back()) << c.name;
        EXPECT_EQ(history.previous, c.previous) << c.name;
        EXPECT_EQ(AfterGoingBack(history).current, c.afterGoingBack) << c.name;
        EXPECT_EQ(ViewAfterScenePanelClosed(history, false), c.afterScenePanels) << c.name;
    }
    // With the other scene panel shown (true), closing one scene view's panel leads to the other
    // scene view. With it hidden, it leads to kViewOutputSetting here.
    ViewHistory scenes = AfterViewChange(AfterViewChange({}, 1), kViewScenesSetting);
    EXPECT_EQ(ViewAfterScenePanelClosed(scenes, true), kViewScenesSwitch);
    scenes = AfterViewChange(scenes, kViewScenesSwitch);
    EXPECT_EQ(ViewAfterScenePanelClosed(scenes, true), kViewScenesSetting);
    EXPECT_EQ(ViewAfterScenePanelClosed(scenes, false), kViewOutputSetting);
}

TEST(PortReportCounts, ASecondReportStartsAgain)
{
    PortReportCounts counts;
    const PortId mpip = 0x1000, eth = 0x1801, dvi = 0x0002;
    // A report is done when its port with the last index arrives (index 2 of 3). The second round
    // gives the same totals, so the counts start again after each report.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(counts.AddOutputPort({mpip, 0, 3, {}}));
        EXPECT_FALSE(counts.AddOutputPort({eth, 1, 3, {}}));
        const auto done = counts.AddOutputPort({dvi, 2, 3, {}});
        ASSERT_TRUE(done) << round;
        EXPECT_EQ(done->multiPreview, 1) << round;
        EXPECT_EQ(done->ethernet, 1) << round;
        EXPECT_EQ(done->ordinary(), 1) << round;
    }
    EXPECT_FALSE(counts.AddInputPort({0x0001, 0, 2, {}}));
    // Input ports 0x0001 and 0x0002 count no ethernet input, while a one-port report of 0x3001
    // counts one.
    EXPECT_EQ(counts.AddInputPort({0x0002, 1, 2, {}})->ethernetInputs, 0);
    counts.AddInputPort({0x3000, 0, 1, {}});
    EXPECT_EQ(counts.AddInputPort({0x3001, 0, 1, {}})->ethernetInputs, 1);
}

TEST(SceneFileName, OnePathComponentOnly)
{
    struct Case {
        const char *name;
        bool ok;
    } cases[] = {{"Scene1", true},     {"场景 2", true},      {"", false},        {".", false},
                 {"..", false},        {"../Info", false},    {"a/b", false},     {"a\\b", false},
                 {"c:x", false},       {"line\nfeed", false}, {"tab\tname", false}, {"..name", true}};
    // Accepted are plain names, non-Latin names and names that merely begin with dots. Rejected
    // are an empty name, . and .., any slash or backslash, a colon, and control characters such as
    // newline and tab.
    for (const auto &c : cases)
        EXPECT_EQ(IsOnePathComponent(QString::fromUtf8(c.name)), c.ok) << c.name;
}

} // namespace
