// The question after a cut download, on the real main window linked to the
// simulated processor, says what brought it: the link's return, the
// processor's request for its state (data exchange 9), or the operator's Yes
// to reading it after lost changes. Each offers the same three answers.
#include "CutDownloadSupport.h"
#include "DamagedLinkFixture.h"

#include "device/files/LanguageFile.h"
#include "device/protocol/CommandFrame.h"
#include "shell/MainWindowTexts.h"
#include "shell/ReplyHandlerHost.h"

namespace slate {
namespace {

using testing_support::DamagedLinkFixture;

struct CutDownloadQuestion : DamagedLinkFixture {
    QStringList asked;

    void SetUp() override
    {
        DamagedLinkFixture::SetUp();
        ShowRichStateReadBack();
        ASSERT_FALSE(HasFatalFailure());
        // A download the processor takes the screens of and then stops answering.
        ASSERT_TRUE(testing_support::DownloadCutAfterTheScreens(*window, processor, processorModel));
        // Its answer's time-out runs from the last package's departure.
        QtSyncTimers &timers = window->Sync().Timers();
        ASSERT_TRUE(QTest::qWaitFor([&] { return timers.isActive(WriteBackSequence::kTimerExchangeAnswer); }, 10000));
        ASSERT_TRUE(timers.fire(WriteBackSequence::kTimerExchangeAnswer));
        ASSERT_TRUE(window->Sync().Layout().CutPending());
    }

    void Bring(ReadAsker why)
    {
        switch (why) {
        case ReadAsker::LinkOpened:
            ProcessorFallsSilent();
            processor.SetFault(Fault::None);
            BringLinkUp();
            break;
        case ReadAsker::ProcessorAsked: {
            CommandFrame::Params params = CommandFrame::blankParams();
            params[0] = 9;
            const auto frame = CommandFrame::build(RPL_DATA_EXCHANGE, params);
            processor.SendTo({frame.bytes().begin(), frame.bytes().end()}, processor.Datagrams().back().from);
            break;
        }
        case ReadAsker::LostChanges:
            static_cast<ReplyHandlerHost &>(*window).TellLostChanges([] {});
            break;
        case ReadAsker::Operator:
        case ReadAsker::PresetRecalled:
            break;
        }
    }
};

// As an operator meets them: Cancel on the question the link's return
// brought, then the processor asks for its state, then the operator says
// Yes to reading it after lost changes. None but the first says the link
// came back, and nothing is read while the operator decides later.
TEST_F(CutDownloadQuestion, SaysWhatBroughtItAndOffersTheSameThreeAnswers)
{
    const QString linkBack = LoadLangString(u"IDS_CUT_DOWNLOAD_LINK_BACK");
    const QString lostChanges = MainWindowTexts::SendsNotConfirmed();
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (request.text == lostChanges)
            return QMessageBox::Yes;
        if (request.buttons != (QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel))
            return QMessageBox::Ok;
        asked << request.text;
        return QMessageBox::Cancel; // later: the layout stays
    });
    const int reads = processorModel.ReadAllRequests();

    const struct {
        ReadAsker why;
        bool saysLinkBack;
    } steps[] = {
        {ReadAsker::LinkOpened, true},
        {ReadAsker::ProcessorAsked, false},
        {ReadAsker::LostChanges, false},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(int(step.why));
        const qsizetype before = asked.size();
        Bring(step.why);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.size() > before; }, 10000));
        const QString question = asked.last();
        EXPECT_EQ(question.toStdString(), MainWindowTexts::CutDownloadQuestion(step.why).toStdString());
        EXPECT_EQ(question.startsWith(linkBack), step.saysLinkBack) << question.toStdString();
        EXPECT_TRUE(window->Sync().Layout().CutPending());
    }
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(processorModel.ReadAllRequests(), reads);
}

} // namespace
} // namespace slate
