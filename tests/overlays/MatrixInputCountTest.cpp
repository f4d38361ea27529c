// A fresh program that reads back a processor with an external matrix: every
// matrix input has its button until the operator sets a count, in the
// sources panel and in the matrix settings, and a saved project says so.
#include "WholeProgramFixture.h"

#include "controls/CButtonST.h"
#include "controls/CGdipButton.h"
#include "controls/oRealEdit.h"
#include "device/files/ProjectReader.h"
#include "inputs/CShowSignalDlg.h"
#include "outputs/CMartixSettingDlg.h"
#include "shell/menu/MainMenu.h"
#include "support/OperatorClicks.h"
#include "support/Eventually.h"
#include "support/MenuClicks.h"

namespace slate::test {
namespace {

// Each test starts the whole program on a processor with one DVI input, one output and one matrix
// cabling entry.
struct MatrixInputCount : WholeProgramFixture {
    void SetUp() override
    {
        // The base setup runs first; StartOn then waits until the read-back has filled both port
        // tables and the layer view shows with no busy display.
        WholeProgramFixture::SetUp();
        sim::ProcessorState state;
        state.inputs.push_back({MakePortId(0, 0, PortType::Dvi), sim::SimSignal{}});
        state.outputs.push_back({MakePortId(0, 0, 0x0000), sim::SimScreen{}, std::nullopt});
        state.matrixCabling = {{3, 0, 0}};
        StartOn(state);
    }

    // Counts the visible matrix buttons numbered 1 to 144, so a result of 144 means every one of
    // them is shown.
    int ShownSourceButtons(CShowSignalDlg &sources)
    {
        int shown = 0;
        for (int k = 1; k <= 144; ++k)
            shown += sources.MatrixButton(k)->isVisible();
        return shown;
    }
};

TEST_F(MatrixInputCount, EveryMatrixInputHasAButtonUntilACountIsSet)
{
    window->show();
    ASSERT_TRUE(ClickAsOperator(Bar().Button(kPanelSources)));
    auto *sources = qobject_cast<CShowSignalDlg *>(Host().Panel(kPanelSources));
    ASSERT_TRUE(sources->isVisible());
    CButtonST *matrixPage = sources->PageButton(0);
    ASSERT_TRUE(matrixPage->isEnabled()) << "the processor reported its matrix";
    ASSERT_TRUE(ClickAsOperator(matrixPage));
    ASSERT_EQ(sources->CurrentPage(), 0);
    // No input count has been set, so all 144 buttons show, the last one labelled "144".
    EXPECT_EQ(ShownSourceButtons(*sources), 144);
    EXPECT_EQ(sources->MatrixButton(144)->text(), QStringLiteral("144"));

    ASSERT_TRUE(ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kMatrixSetting)));
    CMartixSettingDlg *matrix = outputs->MatrixWindow();
    ASSERT_TRUE(matrix->isVisible());
    EXPECT_TRUE(matrix->InputButton(144)->isVisible());
    // The settings dialog agrees: its input-count edit reads 144 and input button 144 is visible.
    EXPECT_EQ(matrix->controlAs<oRealEdit>(CMartixSettingDlg::kEditInputCount)->text(), QStringLiteral("144"));

    const QString project = path(QStringLiteral("Project/matrix.pro"));
    // Saving runs as a job; the wait for the busy display to close and no job to be pending
    // ensures the file is complete before it is read.
    emit window->saveProjectRequested(project);
    ASSERT_TRUE(EventuallyWithEvents([&] { return !window->Busy().IsShown() && services->jobs().Pending() == 0; }));
    const std::optional<QString> text = ReadProjectText(project);
    ASSERT_TRUE(text);
    // The saved line ends in CR LF.
    EXPECT_TRUE(text->contains(QStringLiteral("MATRIX_INPUTNUM=144\r\n")));
}

} // namespace
} // namespace slate::test
