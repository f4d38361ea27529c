// The main window's part of the state sync: it only wires.
#include "shell/ShellFixture.h"

#include "shell/sync/StateSync.h"

using namespace slate;
using namespace slate::testing_support;

namespace {

struct MainWindowSync : ShellFixture {};

TEST_F(MainWindowSync, UploadWithoutALinkOnlyTellsSo)
{
    prepare();
    startWindow();
    GlobalInputTable().FreeInputTable();
    GlobalInputTable().AllocInputTable(2);
    window->OnUploadData();
    window->OnDownloadData();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, QStringLiteral("System is not Connection"));
    EXPECT_EQ(GlobalInputTable().count(), 2u);
    EXPECT_EQ(window->Sync().WriteBack().OpenExchange(), WriteBackSequence::kNone);
    GlobalInputTable().FreeInputTable();
}

TEST_F(MainWindowSync, LayerErrorsAreShownAfterTheHandlerReturns)
{
    prepare();
    startWindow();
    window->Sync().Replies().OnReplyLayerError({3});
    EXPECT_TRUE(messages.empty()); // the handler never waits on a box
    QTest::qWait(20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("The Layer Index Is:4.")));
}

} // namespace
