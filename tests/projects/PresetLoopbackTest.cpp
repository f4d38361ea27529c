// The preset menus of the real main window against the simulated processor:
// each preset goes out as its own number, a save writes its local file, the
// processor's mask sets the marks, and a recall read back restores the
// stored layout on the canvas.
#include "device/files/SettingsFile.h"
#include "device/protocol/ReplyIds.h"
#include "projects/MainWindowProjects.h"
#include "shell/BusyDisplay.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include <QFileInfo>
#include <QTest>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;

struct PresetLoopback : LinkedWindowFixture {
    // A screen takes only so many layers, and a preset is not saved while one
    // holds more (the window says so): the wall keeps the layers every screen
    // takes open, and closes the others.
    static constexpr int kOpenLayers = 6;
    sim::ProcessorState state;

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        for (std::size_t id = kOpenLayers; id < state.layers.size(); ++id)
            state.layers[id].on = 0;
        StartLinkedWindow(state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        // The operator starts on the wall the link's first read-back shows.
        ASSERT_TRUE(FirstReadBackEnded());
        ASSERT_EQ(openLayers(), kOpenLayers);
        ASSERT_FALSE(window->WorkArea()->PaintDlg()->canvas().IsOverlapLimitExceeded());
        projects->Presets().Hooks().promptName = [] { return std::optional<QString>(QString()); };
    }

    QAction *loadItem(int number) { return window->Menu().Item(MainMenu::kLoadPresetFirst + number - 1); }
    QAction *saveItem(int number) { return window->Menu().Item(MainMenu::kSavePresetFirst + number - 1); }
    bool settled() { return QTest::qWaitFor([&] { return projects->Session().Pending() == 0; }, 20000); }
    int openLayers()
    {
        int n = 0;
        for (const auto &cell : window->WorkArea()->PaintDlg()->canvas().model().items())
            n += cell->isLayer() ? 1 : 0;
        return n;
    }
};

TEST_F(PresetLoopback, EveryPresetGoesOutAsItsOwnNumberAndSavesItsOwnFile)
{
    std::vector<std::pair<int, int>> expected;
    for (int n = 1; n <= 16; ++n) {
        projects->Presets().Hooks().promptName = [n] { return std::optional<QString>(QStringLiteral("Wall %1").arg(n)); };
        window->Menu().Trigger(MainMenu::kSavePresetFirst + n - 1);
        window->Menu().Trigger(MainMenu::kLoadPresetFirst + n - 1);
        expected.emplace_back(1, n - 1);
        expected.emplace_back(0, n - 1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.PresetCommands().size() == expected.size(); }, 20000));
    EXPECT_EQ(processorModel.PresetCommands(), expected);
    ASSERT_TRUE(settled());
    for (int n = 1; n <= 16; ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("Preset%1.ini").arg(n))).isFile());
        EXPECT_EQ(Settings().PresetName(n - 1), QStringLiteral("Wall %1").arg(n));
        EXPECT_EQ(loadItem(n)->text(), QStringLiteral("Wall %1").arg(n));
        EXPECT_EQ(saveItem(n)->text(), QStringLiteral("Wall %1").arg(n));
    }
    // The last recall's job-done report ends the busy state.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    EXPECT_TRUE(messages.empty());
}

TEST_F(PresetLoopback, TheProcessorsMaskSetsTheMarks)
{
    for (int n : {1, 3, 16})
        window->Menu().Trigger(MainMenu::kSavePresetFirst + n - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.PresetMask() == 0x8005; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return loadItem(3)->isChecked(); }, 20000));
    // The processor forgets preset 3 and says so: mask 0x8001.
    CommandFrame::Params mask{};
    mask[0] = 0x01;
    mask[1] = 0x80;
    const auto frame = CommandFrame::build(RPL_PRESET, mask);
    processor.SendTo({frame.bytes().begin(), frame.bytes().end()}, processor.Datagrams().back().from);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !loadItem(3)->isChecked(); }, 20000));
    for (int n = 1; n <= 16; ++n) {
        const bool marked = n == 1 || n == 16;
        EXPECT_EQ(loadItem(n)->isChecked(), marked) << n;
        EXPECT_EQ(saveItem(n)->isChecked(), marked) << n;
    }
    // A click on a marked item runs it and leaves its mark as the processor set it.
    loadItem(1)->trigger();
    EXPECT_TRUE(loadItem(1)->isChecked());
}

TEST_F(PresetLoopback, ARecallReadBackRestoresTheStoredLayout)
{
    window->Menu().Trigger(MainMenu::kSavePresetFirst + 4); // preset 5 holds the wall
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.PresetMask() == 0x0010; }, 10000));
    sim::ProcessorState emptied = processorModel.State();
    for (auto &layer : emptied.layers)
        layer.on = 0;
    processorModel.SetState(emptied);

    window->Menu().Trigger(MainMenu::kLoadPresetFirst + 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return processorModel.PresetCommands().size() == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    EXPECT_EQ(processorModel.State().layers, state.layers);

    // The canvas shows the wall once the read-back the operator starts has ended.
    const int reads = processorModel.ReadAllRequests();
    window->Sync().ReadBack().RestAllAndGetData();
    // Reports of the recall still coming in may end the read's first round
    // early; it then asks again.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return processorModel.ReadAllRequests() > reads && !window->Sync().ReadBack().Reading(); }, 30000));
    EXPECT_TRUE(messages.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->WorkArea()->ViewMode() == kViewLayerSetting; }, 20000));
    EXPECT_EQ(openLayers(), kOpenLayers);
}

struct PresetLinkDown : testing_support::ShellFixture {
    QAction *item(int first, int number) { return window->Menu().Item(first + number - 1); }
};

TEST_F(PresetLinkDown, ASaveIsLocalOnlyAndSaysSoALoadLeavesNoBusyState)
{
    prepare();
    startWindow();
    projects->Presets().Hooks().promptName = [] { return std::optional<QString>(QString()); };
    ASSERT_FALSE(window->IsConnected());
    window->Menu().Trigger(MainMenu::kSavePresetFirst + 1);
    // The save's answer comes back through the window's event queue after
    // the job has left the queue: it ends the busy display.
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects->Session().Pending() == 0 && !window->Busy().IsShown(); }, 20000));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Preset2.ini"))).isFile());
    EXPECT_FALSE(item(MainMenu::kLoadPresetFirst, 2)->isChecked());
    EXPECT_FALSE(item(MainMenu::kSavePresetFirst, 2)->isChecked());
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.contains(QStringLiteral("local file only")));
    // An empty name at the prompt keeps the default name.
    EXPECT_EQ(item(MainMenu::kLoadPresetFirst, 2)->text(), QStringLiteral("Preset 2"));

    messages.clear();
    window->Menu().Trigger(MainMenu::kLoadPresetFirst + 1);
    EXPECT_FALSE(window->Busy().IsShown());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("System is not Connection"));

    // Restore asks, then says the link is down and loads nothing.
    messages.clear();
    projects->Presets().OnRestore(2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("restore this preset?"));
    EXPECT_EQ(messages[1].text, QStringLiteral("System is not Connection"));
}

} // namespace
} // namespace slate
