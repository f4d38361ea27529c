// The main window's part of the state sync: it only wires.
#include "shell/ShellFixture.h"

#include "shell/CMessageBox.h"
#include "shell/status/CSystemInfoDlg.h"
#include "shell/status/SystemStatus.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"

using namespace slate;
using namespace slate::testing_support;

namespace {

struct MainWindowSync : ShellFixture {};

TEST_F(MainWindowSync, UploadWithoutALinkOnlyTellsSo)
{
    prepare();
    startWindow();
    services->inputs().AllocInputTable(2);
    window->OnUploadData();
    window->OnDownloadData();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("System is not Connection"));
    EXPECT_EQ(services->inputs().count(), 2u);
    EXPECT_EQ(window->Sync().WriteBack().OpenExchange(), WriteBackSequence::kNone);
}

// A layer over the limit shows in the one notice, whose text a later error
// replaces; error 255 is a message box, shown after the handler returned.
TEST_F(MainWindowSync, LayerErrorsShowInTheNoticeAndError255InABox)
{
    prepare();
    startWindow();
    CMessageBox &notice = *window->MessageBoxDlg();
    window->Sync().Replies().OnReplyLayerError({3});
    EXPECT_TRUE(notice.isVisible());
    EXPECT_TRUE(notice.Text().contains(QStringLiteral("The Layer Index Is:4.")));
    window->Sync().Replies().OnReplyLayerError({7});
    EXPECT_TRUE(notice.isVisible());
    EXPECT_TRUE(notice.Text().contains(QStringLiteral("The Layer Index Is:8.")));
    EXPECT_FALSE(notice.Text().contains(QLatin1Char('\t')));
    EXPECT_TRUE(messages.empty());

    window->Sync().Replies().OnReplyLayerError({255});
    EXPECT_TRUE(messages.empty()); // the handler never waits on a box
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.empty(); }, 5000));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Layer Error!"));
}

// The processor's port list is about to be reported again: the canvas loses
// its screens, the work area its view, the status window its version texts.
TEST_F(MainWindowSync, ClearedDeviceDataEmptiesTheCanvasTheViewAndTheVersionTexts)
{
    prepare();
    startWindow();
    CanvasModel &canvas = window->WorkArea()->PaintDlg()->canvas().model();
    canvas.AddScreenCell(1920, 1080, QStringLiteral("Screen-1"), 0, 0, 0x0200);
    BoardVersionsReply board;
    board.kind = 2;
    board.text = QStringLiteral("CTRL-048");
    window->SystemInfo()->OnVersionReply(board);
    ASSERT_FALSE(window->SystemInfo()->VersionText(VersionBox::ControlBoard).isEmpty());

    window->Sync().Model().ClearDeviceData();
    EXPECT_EQ(canvas.FindScreen(0x0200), nullptr);
    EXPECT_EQ(window->WorkArea()->ViewMode(), kViewNone);
    EXPECT_TRUE(window->SystemInfo()->VersionText(VersionBox::ControlBoard).isEmpty());
    SetManyOutputs(false);
}

} // namespace
