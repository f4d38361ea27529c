// The operator's input while a save holds it, on the real main window linked
// to a simulated processor: a drag of a layer begun before the hold and let go
// during it ends there, and the processor gets the layer where the canvas
// shows it.
#include "shell/sync/LinkedWindowFixture.h"

#include "device/link/CFXSocket.h"
#include "device/protocol/CommandIds.h"
#include "device/tables/LayerTable.h"
#include "outputs/MainWindowOutputs.h"
#include "outputs/ORX_OPGroupDlg.h"
#include "outputs/ORX_OutputGroupDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectSession.h"
#include "shell/menu/MainMenu.h"
#include "sim/procsim/ProcessorState.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/CPictureCtrl.h"

#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <chrono>
#include <functional>

namespace slate {
namespace {

struct HeldInputWindow : testing_support::LinkedWindowFixture {
    void SetUp() override
    {
        ShellFixture::SetUp();
        std::string error;
        auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(state) << error;
        // One layer open: it may go anywhere on the wall (an output of this
        // type refuses a third layer).
        for (std::size_t i = 1; i < state->layers.size(); ++i)
            state->layers[i].on = 0;
        StartLinkedWindow(*state);
        ASSERT_FALSE(HasFatalFailure());
        window->show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
        ASSERT_TRUE(UploadDataToItsEnd());
        ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
    }

    CPictureCtrl &Canvas() const { return window->WorkArea()->PaintDlg()->canvas(); }

    // An open layer whose item is the one a press on its centre finds, in the
    // part of the canvas on show, with room to its right for the drags.
    const CCell *PressableLayer() const
    {
        CPictureCtrl &canvas = Canvas();
        const QRegion shown = canvas.visibleRegion();
        for (const auto &cell : canvas.model().items()) {
            if (!cell->isLayer() || cell->isHidden())
                continue;
            const QRect r = cell->m_rcCanvas.normalized().toQRect();
            if (canvas.model().FindCellAt(r.center()) == cell.get() && shown.contains(r.center())
                && shown.contains(r.center() + QPoint(200, 0)) && r.right() + 200 < canvas.width())
                return cell.get();
        }
        return nullptr;
    }

    // The operator's mouse on the canvas, through the window it lies in.
    void Mouse(QEvent::Type type, QPoint onCanvas)
    {
        QWidget *top = Canvas().window();
        QWindow *handle = top->windowHandle();
        ASSERT_TRUE(handle);
        const QPoint at = Canvas().mapTo(top, onCanvas);
        if (type == QEvent::MouseButtonPress)
            QTest::mousePress(handle, Qt::LeftButton, {}, at);
        else if (type == QEvent::MouseButtonRelease)
            QTest::mouseRelease(handle, Qt::LeftButton, {}, at);
        else
            QTest::mouseMove(handle, at);
    }

    bool ProcessorHolds(int layer, int left)
    {
        return QTest::qWaitFor([&] { return processorModel.State().layers[std::size_t(layer)].left == left; }, 5000);
    }

    // A save runs, holding the operator's input until it ends (before its
    // progress window would show); `during` runs while it holds.
    void WhileASaveHolds(const std::function<void()> &during)
    {
        QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
        projects->Session().SaveProjectWithProgress(path(QStringLiteral("held.pro")), true);
        ASSERT_TRUE(window->Busy().IsHeld());
        during();
        ASSERT_TRUE(window->Busy().IsHeld()) << "the input came after the save";
        ASSERT_TRUE(saved.wait(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 5000));
    }
};

// A save starts while the operator drags a layer, and the button is let go
// meanwhile: while the save holds input (it ends before its progress window
// would show), or once the progress window shows (modal, it keeps the
// release from the canvas). The drag ends there: the item no longer follows
// the mouse, and this drag and the next send the layer where its item lies.
TEST_F(HeldInputWindow, ADragLetGoWhileASaveRunsEndsThere)
{
    const CCell *cell = PressableLayer();
    ASSERT_TRUE(cell);
    const int id = cell->m_nLayerId;
    const int startLeft = cell->m_rcCanvas.normalized().left;

    struct Case {
        const char *name;
        std::chrono::milliseconds showDelay;
    } cases[] = {
        {"held", std::chrono::milliseconds(300)},
        {"progress window shown", std::chrono::milliseconds(0)},
    };
    int moved = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint start = cell->m_rcCanvas.normalized().toQRect().center();
        Mouse(QEvent::MouseButtonPress, start);
        Mouse(QEvent::MouseMove, start + QPoint(20, 0));
        Mouse(QEvent::MouseMove, start + QPoint(40, 0));
        ASSERT_TRUE(Canvas().editor().hasCapture());
        window->Busy().SetShowDelay(c.showDelay);
        QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
        projects->Session().SaveProjectWithProgress(path(QStringLiteral("held.pro")), true);
        ASSERT_TRUE(window->Busy().IsShown());
        Mouse(QEvent::MouseButtonRelease, start + QPoint(40, 0));
        ASSERT_TRUE(window->Busy().IsShown()) << "the release came after the save";
        EXPECT_FALSE(Canvas().editor().hasCapture());
        EXPECT_EQ(Canvas().editor().dragMode(), CanvasEditor::kDragNone);
        ASSERT_TRUE(saved.wait(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 5000));
        moved += 40;

        cell = Canvas().model().FindLayer(id);
        ASSERT_TRUE(cell);
        const EdgeRect released = cell->m_rcCanvas;
        EXPECT_NEAR(released.normalized().left, startLeft + moved, 2 * moved / 40) << "snapped at most";
        // The mouse goes on without a button: the item stays.
        Mouse(QEvent::MouseMove, start + QPoint(70, 10));
        EXPECT_EQ(cell->m_rcCanvas, released);
        EXPECT_TRUE(ProcessorHolds(id, cell->m_rcOutput.normalized().left));
    }

    const QPoint next = cell->m_rcCanvas.normalized().toQRect().center();
    Mouse(QEvent::MouseButtonPress, next);
    Mouse(QEvent::MouseMove, next + QPoint(10, 0));
    Mouse(QEvent::MouseMove, next + QPoint(20, 0));
    Mouse(QEvent::MouseButtonRelease, next + QPoint(20, 0));
    cell = Canvas().model().FindLayer(id);
    ASSERT_TRUE(cell);
    EXPECT_NEAR(cell->m_rcCanvas.normalized().left, startLeft + moved + 20, 6);
    const int left = cell->m_rcOutput.normalized().left;
    EXPECT_TRUE(ProcessorHolds(id, left)) << "the processor has " << processorModel.State().layers[std::size_t(id)].left
                                          << ", the canvas shows " << left;
    EXPECT_EQ(services->layers().FindLayer(id)->HS, left);
}

// The operator presses and lets go while a save holds input: the hold keeps
// the press, and the release with it. Widgets that act on a release alone
// never see it: an output group's row does not list its outputs, and the
// canvas does not send its selected layer to the processor, as each does at
// the release once the save is over.
TEST_F(HeldInputWindow, AReleaseGoesWithThePressTheHoldKept)
{
    const CCell *cell = PressableLayer();
    ASSERT_TRUE(cell);
    const int id = cell->m_nLayerId;
    const QPoint centre = cell->m_rcCanvas.normalized().toQRect().center();
    Mouse(QEvent::MouseButtonPress, centre);
    Mouse(QEvent::MouseButtonRelease, centre);
    CPaintDlg *paint = window->WorkArea()->PaintDlg();
    ASSERT_EQ(paint->LayerList()->SelectedLayer(), id);

    // The mouse on an output group's row.
    window->Menu().Trigger(MainMenu::kOutputManagement);
    ORX_OutputGroupDlg *groups = outputs->GroupWindow();
    ASSERT_TRUE(groups && groups->isVisible());
    ORX_OPGroupDlg &outputList = groups->OutputList();
    ASSERT_FALSE(outputList.isVisible());
    const QPoint row = groups->RowRect(1).center();
    WhileASaveHolds([&] {
        QTest::mousePress(groups, Qt::LeftButton, {}, row);
        QTest::mouseRelease(groups, Qt::LeftButton, {}, row);
        EXPECT_FALSE(outputList.isVisible());
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(outputList.isVisible());
    QTest::mousePress(groups, Qt::LeftButton, {}, row);
    QTest::mouseRelease(groups, Qt::LeftButton, {}, row);
    EXPECT_TRUE(outputList.isVisible()) << "the same press and release once the save is over";
    EXPECT_EQ(outputList.CurrentGroup(), 1);

    // An arrow key on the canvas: the layer goes out as it is let go. What
    // the link still had on its way has reached the processor first.
    const CFXSocket &link = services->link();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link.PendingCommands() == 0 && link.PacedSends() == 0; }, 5000));
    auto layerSends = [&] {
        const auto frames = processor.Frames();
        return std::count_if(frames.begin(), frames.end(),
                             [](const CommandFrame &f) { return f.id() == CMD_SET_LAYER_WINDOW; });
    };
    const auto sentBefore = layerSends();
    const int left = services->layers().FindLayer(id)->HS;
    WhileASaveHolds([&] {
        QTest::keyPress(paint, Qt::Key_Right);
        QTest::keyRelease(paint, Qt::Key_Right);
        EXPECT_EQ(services->layers().FindLayer(id)->HS, left);
    });
    ASSERT_FALSE(HasFatalFailure());
    QTest::keyPress(paint, Qt::Key_Right);
    QTest::keyRelease(paint, Qt::Key_Right);
    const int moved = services->layers().FindLayer(id)->HS;
    EXPECT_GT(moved, left) << "the same press and release once the save is over";
    // The processor has the layer where the program has it, sent once:
    // nothing went out during the save.
    EXPECT_TRUE(ProcessorHolds(id, moved));
    EXPECT_EQ(layerSends(), sentBefore + 1);
}

} // namespace
} // namespace slate
