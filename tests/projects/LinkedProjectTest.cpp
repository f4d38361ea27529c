// Project files and a linked processor on the real main window: a project
// loaded with progress writes its own layers into the processor, screen names
// survive saves and read-backs, and a split type chosen between saves goes
// into the current project.
#include "device/files/Profile.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "projects/MainWindowProjects.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "shell/sync/ReadBackSequence.h"
#include "shell/sync/StateSync.h"
#include "shell/sync/WriteBackSequence.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

#include <QSignalSpy>
#include <QTest>

namespace slate {
namespace {

// Each test starts linked to a processor simulated from the shipped rich state, after its first
// read-back has ended.
struct LinkedProject : testing_support::LinkedWindowFixture {
    sim::ProcessorState state;

    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        // The loaded state is kept in `state` so that tests can compare what the processor holds
        // with what the read-back started from.
        auto loaded = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(loaded) << error;
        state = *loaded;
        StartLinkedWindow(state);
        // An ASSERT inside StartLinkedWindow ends only that helper, so SetUp has to stop here on
        // its own.
        ASSERT_FALSE(HasFatalFailure());
        BringLinkUp();
        ASSERT_TRUE(ReadBackDone(1));
    }
    bool Save(const QString &file)
    {
        QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
        projects->Session().SaveProjectWithProgress(file, true);
        // The second argument of saveFinished is the success flag. wait() returns false after 10
        // s, and the && then keeps at(0) away from an empty spy.
        return saved.wait(10000) && saved.at(0).at(1).toBool();
    }
    // Assumes the output exists and has a screen, since the pointer is dereferenced unchecked.
    _SCREEN_INFO &ScreenOf(int output) { return *services->outputs().at(output)->screen; }
};

TEST_F(LinkedProject, ALoadedProjectWritesItsOwnLayersIntoTheProcessor)
{
    // Edited after the read-back, then saved: the project's layer 7 differs
    // from what the read-back left.
    services->layers().FindLayer(7)->HS = 1234;
    const QString file = path(QStringLiteral("wall.pro"));
    ASSERT_TRUE(Save(file));
    sim::ProcessorState emptied = processorModel.State();
    for (auto &layer : emptied.layers)
        layer.on = 0;
    processorModel.SetState(emptied);

    // The reply count before the load lets DownloadDone wait for the exchange that the load
    // starts.
    const std::size_t before = processorModel.ExchangeReplies().size();
    projects->Session().LoadProjectWithProgress(file);
    ASSERT_TRUE(DownloadDone(before));
    sim::ProcessorState expected = state;
    // HS, set to 1234 before the save, arrives in the processor as the left of layer 7.
    expected.layers[7].left = 1234;
    EXPECT_EQ(processorModel.State().layers, expected.layers);
}

TEST_F(LinkedProject, ScreenNamesStayThroughSavesAndReadBacks)
{
    EXPECT_EQ(ScreenOf(0).name, QStringLiteral("Screen-1"));
    EXPECT_EQ(ScreenOf(1).name, QStringLiteral("Screen-2"));
    ScreenOf(0).name = QStringLiteral("Lobby");
    // Setup ended read-back number 1, and each Upload Data adds one, so the rounds wait for
    // read-backs 2 and 3.
    for (int round = 2; round <= 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(Save(path(QStringLiteral("names.pro"))));
        window->Menu().Trigger(MainMenu::kUploadData);
        ASSERT_TRUE(ReadBackDone(round));
        EXPECT_EQ(ScreenOf(0).name, QStringLiteral("Lobby"));
        EXPECT_EQ(ScreenOf(1).name, QStringLiteral("Screen-2"));
        EXPECT_EQ(ScreenOf(2).name, QStringLiteral("Screen-3"));
    }
}

TEST_F(LinkedProject, ASplitTypeChosenBetweenSavesGoesIntoTheProject)
{
    const QString file = path(QStringLiteral("split.pro"));
    ASSERT_TRUE(Save(file));
    CPaintDlg *canvas = window->WorkArea()->PaintDlg();
    canvas->SelectScreen(PortId(0x0001));
    canvas->SetSplitType(4);
    // A pending count of 0 means the session has finished writing the split type into the file.
    ASSERT_TRUE(QTest::qWaitFor([&] { return projects->Session().Pending() == 0; }, 5000));
    EXPECT_EQ(ReadProfileString(file, u"1", u"WNDSPLITTYPE", {}), QStringLiteral("4"));
    // The change brings no message box.
    EXPECT_TRUE(messages.empty());
}

} // namespace
} // namespace slate
