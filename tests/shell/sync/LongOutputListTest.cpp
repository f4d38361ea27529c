// A processor whose output list is longer than the program keeps: the read
// back keeps the first 72 screen outputs and the multi-preview outputs, and
// the operator is told how many were left out; never the whole list lost.
#include "LinkedWindowFixture.h"

#include "device/tables/OutputTable.h"
#include "shell/MainWindowTexts.h"
#include "shell/sync/StateSync.h"
#include "workarea/COPInfoDlg.h"

using namespace slate;
using namespace slate::testing_support;

namespace {

// One case: how many screen and multi-preview outputs the simulated processor reports, and how
// many outputs the read should keep and leave out.
struct OutputListCase {
    const char *name;
    int screenOutputs;
    int previewOutputs;
    int kept;
    int leftOut;
};

struct LongOutputList : LinkedWindowFixture, testing::WithParamInterface<OutputListCase> {
    void SetUp() override
    {
        ShellFixture::SetUp();
        sim::ProcessorState state;
        state.inputs.push_back({MakePortId(0, 0, PortType::Dvi), sim::SimSignal{}});
        // Screen outputs are spread eight to a group, with i % 8 as the first argument and i / 8
        // as the second: output 74 gets (2, 9).
        for (int i = 0; i < GetParam().screenOutputs; ++i)
            state.outputs.push_back({MakePortId(i % 8, i / 8, 0x0000), std::nullopt, std::nullopt});
        // Preview outputs come after every screen output in the reported list.
        for (int i = 0; i < GetParam().previewOutputs; ++i)
            state.outputs.push_back({MakePortId(i, 0, PortType::OutMultiPreview), std::nullopt, std::nullopt});
        StartLinkedWindow(state);
        ASSERT_FALSE(HasFatalFailure());
        // Waits up to five seconds for the link, so each test starts connected.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 5000));
    }
};

TEST_P(LongOutputList, KeepsWhatFitsAndTellsWhatWasLeftOut)
{
    const OutputListCase &c = GetParam();
    ASSERT_TRUE(UploadDataToItsEnd());
    ASSERT_EQ(window->WorkArea()->ViewMode(), kViewLayerSetting);
    const OutputTable &outputs = services->outputs();
    // For 75 screen outputs and 1 preview, 73 are kept: 72 screen outputs plus the preview, with 3
    // left out.
    ASSERT_EQ(outputs.count(), c.kept);
    int previews = 0;
    for (int i = 0; i < int(outputs.count()); ++i) {
        ASSERT_TRUE(outputs.at(i)->port) << i;
        // Kept outputs are numbered from 0 with no gaps, even when some were left out.
        EXPECT_EQ(outputs.at(i)->port->index, std::uint32_t(i));
        previews += PortTypeMaskOf(outputs.at(i)->port->id) == PortType::OutMultiPreview;
    }
    EXPECT_EQ(previews, c.previewOutputs);
    EXPECT_EQ(window->Sync().Model().mpipOutputs, c.previewOutputs);

    // The expected message names the count left out and the total reported, such as 3 of 76.
    const QString told = MainWindowTexts::OutputsLeftOut(c.leftOut, c.screenOutputs + c.previewOutputs);
    // Lets queued events run, so any message raised by the read is recorded before counting.
    QTest::qWait(0);
    const auto tells = std::count_if(messages.begin(), messages.end(),
                                     [&](const MessageRequest &m) { return m.text == told; });
    // Exactly one message when any output was left out, and none when all fit, as with 72 + 2 =
    // 74.
    EXPECT_EQ(tells, c.leftOut > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Outputs, LongOutputList,
                         testing::Values(OutputListCase{"FullWallAndTwoPreviews", 72, 2, 74, 0},
                                         OutputListCase{"ThreeScreenOutputsTooMany", 75, 1, 73, 3}),
                         [](const testing::TestParamInfo<OutputListCase> &info) { return info.param.name; });

} // namespace
