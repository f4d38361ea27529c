// File > Exit's question is open when the link comes up and its read-back
// begins (an operator who chose Exit just after Connect): the read's busy
// display, which comes after the question, waits behind it. The question
// keeps the operator's input; once answered, the display shows if the read
// still runs, or the program ends.
#include "LinkedWindowFixture.h"

#include "shell/BusyDisplay.h"
#include "shell/CProgressDlg.h"
#include "shell/ModalDriver.h"
#include "shell/menu/MainMenu.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;
using testing_support::WhenModal;

struct QuestionCase {
    const char *name;
    QMessageBox::StandardButton answer;
    bool readAnswered; // the read ends while the question is open
};

struct QuestionBeforeBusyDisplay : LinkedWindowFixture, ::testing::WithParamInterface<QuestionCase> {};

TEST_P(QuestionBeforeBusyDisplay, TheReadsDisplayWaitsUntilExitsQuestionIsAnswered)
{
    const QuestionCase c = GetParam();
    StartLinkedWindow(sim::SmallWallState());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    // Unanswered, the read and its display last as long as the test needs them.
    if (!c.readAnswered)
        Withhold(CMD_READ_DATA, [](const CommandFrame &) { return true; });
    // Real boxes: the question is a window the busy display could cover.
    SetMessageResponder({});

    bool readAsked = false, displayOn = false, progressShown = true, questionTakesInput = false;
    bool readEnded = false, displayOnAtReadsEnd = true;
    bool answered = false;
    WhenModal<QMessageBox>([&](QMessageBox &question) {
        // The link comes up under the question; the read's display comes with its request.
        BringLinkUp();
        readAsked = QTest::qWaitFor([&] { return processorModel.ReadAllRequests() == 1; }, 10000);
        displayOn = window->Busy().IsShown();
        progressShown = window->Busy().Progress()->isVisible();
        if (c.readAnswered) {
            readEnded = QTest::qWaitFor([&] { return !window->Sync().ReadBack().Reading(); }, 20000);
            displayOnAtReadsEnd = window->Busy().IsShown();
        }
        QAbstractButton *button = question.button(c.answer);
        questionTakesInput = test::TakesInput(button);
        if (questionTakesInput)
            test::ClickAsOperator(button);
        else
            question.done(c.answer); // the test goes on to say what failed
        answered = true;
    });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 30000));
    SetMessageResponder([this](const MessageRequest &request) {
        messages.push_back(request);
        return QMessageBox::Ok;
    });

    ASSERT_TRUE(readAsked);
    EXPECT_TRUE(displayOn);
    EXPECT_FALSE(progressShown);
    EXPECT_TRUE(questionTakesInput);
    if (c.answer == QMessageBox::Ok) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 10000));
        return;
    }
    CProgressDlg *progress = window->Busy().Progress();
    if (c.readAnswered) {
        // Ended behind the question: nothing shows after it.
        ASSERT_TRUE(readEnded);
        EXPECT_FALSE(displayOnAtReadsEnd);
        EXPECT_FALSE(progress->isVisible());
        EXPECT_TRUE(test::TakesInput(window->Menu().Bar()));
        return;
    }
    // The read goes on, and its display is in front now.
    EXPECT_TRUE(window->Sync().ReadBack().Reading());
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), progress);
    EXPECT_FALSE(test::TakesInput(window->Menu().Bar()));
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionBeforeBusyDisplay,
                         ::testing::Values(QuestionCase{"CancelWhileReading", QMessageBox::Cancel, false},
                                           QuestionCase{"OkWhileReading", QMessageBox::Ok, false},
                                           QuestionCase{"CancelAfterTheRead", QMessageBox::Cancel, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace slate
