// Screens made on the canvas take a split pattern from the picker, the
// project file records it at once, and after the output download the
// simulated processor holds the screens the canvas shows.
#include "ScreenLoopbackFixture.h"

#include "device/JobQueue.h"
#include "device/files/Profile.h"
#include "platform/ProgramFolder.h"
#include "workarea/CSplitScreenDlg.h"

#include <QTemporaryDir>
#include <QTest>

using namespace slate;
using namespace slate::test;

namespace {

class SplitPickerWindowTest : public ScreenLoopbackTest {
protected:
    void SetUp() override
    {
        platform::setProgramFolder(folder.path());
        platform::setShippedFilesFolder(QStringLiteral(SLATE_RESOURCE_DIR));
        ScreenLoopbackTest::SetUp();
        project = folder.filePath(QStringLiteral("wall.pro"));
        dlg->SetProjectFileSource([this] { return project; });
        // As in the program: the write waits its turn on the job queue.
        dlg->SetSplitTypeWriter(QueuedSplitTypeWriter([this](std::function<void()> write) { return jobs.Post(std::move(write)); }));
        picker = dlg->SplitPicker();
        ASSERT_TRUE(picker);
    }
    void TearDown() override
    {
        ScreenLoopbackTest::TearDown();
        platform::setShippedFilesFolder(QString());
        platform::setProgramFolder(QString());
    }

    // Both new screens, as the properties panel hands them over, selected.
    void MakeSelectedScreens()
    {
        a = NewScreenInfo(1, kPorts[0]);
        b = NewScreenInfo(2, kPorts[2]);
        b.mosaicLeft = 3840;
        b.mosaicWidth = 1280;
        b.mosaicHeight = 720;
        dlg->OnScreenAdded(a);
        dlg->OnScreenAdded(b);
        for (PortId port : {kPorts[0], kPorts[2]})
            dlg->canvas().model().FindScreen(port)->setSelected(true);
    }

    int CellSplit(PortId port) { return dlg->canvas().model().FindScreen(port)->m_nSplitType; }
    QString StoredSplit(PortId port)
    {
        jobs.Drain();
        return ReadProfileString(project, QString::number(port), u"WNDSPLITTYPE", QStringLiteral("none"));
    }
    void Click(const QPoint &at)
    {
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }

    QTemporaryDir folder;
    JobQueue jobs;
    QString project;
    CSplitScreenDlg *picker = nullptr;
    _SCREEN_INFO a, b;
};

} // namespace

TEST_F(SplitPickerWindowTest, APatternGoesToEverySelectedScreenAndIntoTheProject)
{
    MakeSelectedScreens();
    dlg->OnCommand(CPaintDlg::kCmdSplitScreen);
    QApplication::processEvents();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->CheckedPattern(), 0);

    Click(picker->Cell(4).rect.center());
    EXPECT_EQ(picker->CheckedPattern(), 4);
    EXPECT_EQ(CellSplit(kPorts[0]), 4);
    EXPECT_EQ(CellSplit(kPorts[2]), 4);
    EXPECT_EQ(StoredSplit(kPorts[0]), "4");
    EXPECT_EQ(StoredSplit(kPorts[2]), "4");
    EXPECT_EQ(outputs.at(2)->screen->splitType, 4);

    // A click in a gap changes nothing.
    Click(picker->Cell(4).rect.topRight() + QPoint(10, 0));
    EXPECT_EQ(picker->CheckedPattern(), 4);
    // The check picture of pattern 5 chooses it like its picture.
    const QSize check = QImage(platform::programFile(QStringLiteral("Image/checkout.png"))).size();
    ASSERT_FALSE(check.isEmpty());
    Click(picker->Cell(5).rect.topLeft() + QPoint(-2 - check.width() / 2, 32));
    EXPECT_EQ(picker->CheckedPattern(), 5);
    EXPECT_EQ(StoredSplit(kPorts[2]), "5");
    // The checked pattern again: handed over again.
    dlg->canvas().model().FindScreen(kPorts[0])->m_nSplitType = 0;
    Click(picker->Cell(5).rect.center());
    EXPECT_EQ(CellSplit(kPorts[0]), 5);

    // Hidden, not gone: the checked pattern stays.
    picker->hide();
    dlg->OnCommand(CPaintDlg::kCmdSplitScreen);
    EXPECT_EQ(picker->CheckedPattern(), 5);
}

TEST_F(SplitPickerWindowTest, TheProcessorHoldsTheScreensTheCanvasShows)
{
    MakeSelectedScreens();
    dlg->OnCommand(CPaintDlg::kCmdSplitScreen);
    Click(picker->Cell(3).rect.center());
    RunDownload();
    ASSERT_TRUE(WaitAcknowledged(2 * 5));
    ASSERT_TRUE(sim::ProcessorSimulator::WaitFor([&] { return model.OutputDownloadsEnded() == 1; },
                                                 std::chrono::seconds(10)));

    const auto state = model.State();
    for (std::size_t i : {0u, 2u}) {
        ASSERT_TRUE(state.outputs[i].screen) << i;
        const sim::SimScreen &held = *state.outputs[i].screen;
        const CCell *cell = dlg->canvas().model().FindScreen(kPorts[i]);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->m_rcOutput, EdgeRect::fromSize(held.mosaicLeft, held.mosaicTop, held.mosaicWidth,
                                                       held.mosaicHeight));
        EXPECT_EQ(held, Stored(*outputs.at(int(i))->screen));
    }
    EXPECT_FALSE(state.outputs[1].screen);
}
