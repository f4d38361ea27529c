// The session ends (SIGTERM) in the middle of Download Data: the processor
// is left holding part of the layout, in an exchange that never ends. The
// next start knows it and asks, as after a download the link's loss cut.
#include "CutDownloadSupport.h"
#include "DamagedLinkFixture.h"

#include "platform/TerminationSignal.h"
#include "shell/MainWindowTexts.h"

#include <csignal>

namespace slate {
namespace {

using testing_support::DamagedLinkFixture;

struct SessionEndDuringDownload : DamagedLinkFixture {
    int OpenLayersShown()
    {
        int open = 0;
        for (const _LAYER_INFO &layer : services->layers().records())
            open += layer.isOpen() ? 1 : 0;
        return open;
    }
};

TEST_F(SessionEndDuringDownload, TheNextStartAsksAsAfterACutDownload)
{
    ShowRichStateReadBack();
    ASSERT_FALSE(HasFatalFailure());
    const int layers = OpenLayers(state);
    ASSERT_GT(layers, 0);

    ASSERT_EQ(OpenLayersShown(), layers);

    {
        // SIGTERM ends the window without asking, as the application has it.
        const platform::TerminationSignal termination([this] { window->EndWithoutAsking(); });
        ASSERT_TRUE(termination.Installed());
        ASSERT_TRUE(testing_support::DownloadCutAfterTables(*window, processor, processorModel, 2));
        messages.clear();
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 10000));
    }
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    // The screens and their blending went in, the layers did not, and the
    // exchange was never ended.
    EXPECT_EQ(processorModel.ExchangeReplies().back(), (std::pair<int, int>{5, 5}));
    EXPECT_EQ(OpenLayers(processorModel.State()), 0);

    // The next start, on the same processor, which now takes whatever comes.
    closeProgram();
    processor.SetPackageResponder([this](std::span<const std::uint8_t, LargePackage::kSize> package) {
        return processorModel.OnScenePackage(package);
    });
    QStringList asked;
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (request.buttons != (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel))
            return QMessageBox::Ok;
        asked << request.text;
        return QMessageBox::Yes; // download the project again
    });
    StartLinkedProgram();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    // The project the close saved is shown before the link comes up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return OpenLayersShown() == layers; }, 10000));
    EXPECT_TRUE(window->Sync().Layout().CutPending());
    const std::size_t repliesBefore = processorModel.ExchangeReplies().size();
    const int reads = processorModel.ReadAllRequests();
    BringLinkUp();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }, 10000));
    EXPECT_EQ(asked.first().toStdString(), MainWindowTexts::CutDownloadQuestion(ReadAsker::LinkOpened).toStdString());
    ASSERT_TRUE(DownloadDone(repliesBefore));
    // The processor holds the whole layout again, nothing was read over the
    // project, and nothing is left to ask at the start after.
    EXPECT_EQ(OpenLayers(processorModel.State()), layers);
    EXPECT_EQ(processorModel.ReadAllRequests(), reads);
    EXPECT_FALSE(window->Sync().Layout().CutPending());
    EXPECT_EQ(asked.size(), 1);
    closeProgram();
    StartLinkedProgram();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(window->Sync().Layout().CutPending());
}

} // namespace
} // namespace slate
