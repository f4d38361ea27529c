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

struct QuestionBeforeBusyDisplay : LinkedWindowFixture, ::testing::WithParamInterface<QMessageBox::StandardButton> {};

TEST_P(QuestionBeforeBusyDisplay, TheReadsDisplayWaitsUntilExitsQuestionIsAnswered)
{
    const QMessageBox::StandardButton answer = GetParam();
    StartLinkedWindow(sim::SmallWallState());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    // The read gets no answer: its display stays as long as the read runs.
    Withhold(CMD_READ_DATA, [](const CommandFrame &) { return true; });
    // Real boxes: the question is a window the busy display could cover.
    SetMessageResponder({});

    bool readAsked = false, displayOn = false, progressShown = true, questionTakesInput = false;
    bool answered = false;
    WhenModal<QMessageBox>([&](QMessageBox &question) {
        // The link comes up under the question; the read's display comes with its request.
        BringLinkUp();
        readAsked = QTest::qWaitFor([&] { return processorModel.ReadAllRequests() == 1; }, 10000);
        displayOn = window->Busy().IsShown();
        progressShown = window->Busy().Progress()->isVisible();
        QAbstractButton *button = question.button(answer);
        questionTakesInput = test::TakesInput(button);
        if (questionTakesInput)
            test::ClickAsOperator(button);
        else
            question.done(answer); // the test goes on to say what failed
        answered = true;
    });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }, 20000));
    SetMessageResponder([this](const MessageRequest &request) {
        messages.push_back(request);
        return QMessageBox::Ok;
    });

    ASSERT_TRUE(readAsked);
    EXPECT_TRUE(displayOn);
    EXPECT_FALSE(progressShown);
    EXPECT_TRUE(questionTakesInput);
    if (answer == QMessageBox::Ok) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 10000));
        return;
    }
    // Cancel: the read goes on, and its display is in front now.
    EXPECT_TRUE(window->Sync().ReadBack().Reading());
    CProgressDlg *progress = window->Busy().Progress();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), progress);
    EXPECT_FALSE(test::TakesInput(window->Menu().Bar()));
}

INSTANTIATE_TEST_SUITE_P(Answers, QuestionBeforeBusyDisplay, ::testing::Values(QMessageBox::Cancel, QMessageBox::Ok),
                         [](const auto &info) { return info.param == QMessageBox::Ok ? "Ok" : "Cancel"; });

} // namespace
} // namespace slate
