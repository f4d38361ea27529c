// The project File > Exit writes, on the real program over a link that loses
// 20 to 40 % of the processor's answers (the simulator's faults by a seed,
// at the program's own resend count), and with downloads cut at a chosen
// package: always the operator's layout, a layout read whole, or, for a read
// in part the operator does not take at the close, the file as it was; and
// each read or cut brings one box.
//
// CI runs the seeds below; SLATE_LOSSY_CLOSE_SEEDS=FIRST-LAST (or a list)
// runs others.
#include "ProjectTestSupport.h"
#include "device/files/LanguageFile.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectTexts.h"
#include "shell/BusyDisplay.h"
#include "shell/MainWindowTexts.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/LinkedWindowFixture.h"
#include "support/MenuClicks.h"
#include "support/SavedLayers.h"
#include "support/SeedList.h"

#include <QSignalSpy>
#include <QStringDecoder>

#include <atomic>

namespace slate {
namespace {

using testing_support::LinkedWindowFixture;
using Fault = sim::ProcessorSimulator::Fault;

// A fault, its share of the answers and its seed; or, with `cutAfter` above
// 0, no loss but a download cut after that many packages.
struct CloseCase {
    Fault fault = Fault::None;
    int percent = 0;
    std::uint32_t seed = 0;
    int cutAfter = 0;
};

void PrintTo(const CloseCase &c, std::ostream *os)
{
    if (c.cutAfter > 0)
        *os << "cut after " << c.cutAfter << " packages";
    else
        *os << (c.fault == Fault::Drop ? "drop " : "corrupt ") << c.percent << "% seed " << c.seed;
}

std::vector<std::uint32_t> CloseSeeds()
{
    return test::SeedsFrom("SLATE_LOSSY_CLOSE_SEEDS", {1, 17});
}

std::vector<CloseCase> CloseCases()
{
    std::vector<CloseCase> cases;
    for (std::uint32_t seed : CloseSeeds())
        for (const auto &[fault, percent] : {std::pair{Fault::Drop, 40}, std::pair{Fault::Corrupt, 20}})
            cases.push_back({fault, percent, seed, 0});
    for (int cut : {1, 4, 7})
        cases.push_back({Fault::None, 0, 0, cut});
    return cases;
}

struct LossyClose : LinkedWindowFixture, ::testing::WithParamInterface<CloseCase> {
    QByteArray savedFile;
    int operatorsLayers = 0;
    int processorsLayers = 0;

    void SetUp() override
    {
        LinkedWindowFixture::SetUp();
        StartOnRichStateResendingQuickly(50, 2 * kQuickProtocolWaitMs);
        ASSERT_FALSE(HasFatalFailure());
        window->Sync().WriteBack().SetExchangeAnswerMs(2000);
        ASSERT_TRUE(showWholeWindow());
        BringLinkUp();
        ASSERT_TRUE(FirstReadBackEnded());
        operatorsLayers = OpenLayersShown();

        // File > Save Project: the operator's layout is the project.
        projects->Commands().Hooks().chooseSaveFile = [this] { return path(QStringLiteral("hall.pro")); };
        QSignalSpy saves(&projects->Session(), &ProjectSession::saveFinished);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kSaveProject)));
        ASSERT_TRUE(saves.count() > 0 || saves.wait(10000));
        ASSERT_TRUE(saves.first().at(1).toBool());
        ASSERT_TRUE(QTest::qWaitFor([&] { return projects->Session().Pending() == 0; }, 10000));
        savedFile = test::readAll(CurrentProjectFile());
        ASSERT_EQ(test::OpenLayersSavedIn(savedFile), operatorsLayers);

        // The processor holds another wall by now.
        sim::ProcessorState later = processorModel.State();
        for (std::size_t id = 0; id < later.layers.size() && id < 20; ++id)
            later.layers[id].on = 0;
        processorModel.SetState(later);
        processorsLayers = int(std::count_if(later.layers.begin(), later.layers.end(),
                                             [](const sim::SimLayer &l) { return l.on != 0; }));
        ASSERT_NE(processorsLayers, operatorsLayers);
    }

    int OpenLayersShown() const
    {
        const auto records = services->layers().records();
        return int(std::count_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); }));
    }
};

TEST_P(LossyClose, ExitWritesTheOperatorsLayoutOrOneReadWholeOrNothing)
{
    const CloseCase &c = GetParam();
    QStringList told;
    const QString inPartQuestion = ProjectTexts::OverwriteWithReadInPartAtClose(QString(), QString()).left(20);
    // The operator presses Return at every question.
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        if (!request.text.startsWith(inPartQuestion))
            told << request.text;
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    if (c.cutAfter > 0) {
        // The processor takes that many packages of the download, then answers nothing more.
        auto taken = std::make_shared<std::atomic<int>>(0);
        processor.SetPackageResponder([this, taken, cut = c.cutAfter](std::span<const std::uint8_t, LargePackage::kSize> package) {
            if (++*taken == cut)
                processor.SetFault(Fault::Drop);
            return processorModel.OnScenePackage(package);
        });
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return taken->load() >= c.cutAfter; }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().Layout().CutPending(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 10000));
        EXPECT_EQ(told, QStringList{LoadLangString(u"IDS_WRITE_NO_ANSWER")});
        processor.SetFault(Fault::None);
    } else {
        // Upload Data: confirmed (OK), then read over the lossy link.
        processor.SetFaultRate(c.fault, c.percent, c.seed);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Sync().ReadBack().Reading(); }, 60000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 20000));
        QCoreApplication::processEvents();
        // The confirmation, and at most one box for the read.
        ASSERT_GE(told.size(), 1);
        EXPECT_LE(told.size(), 2) << told.join(u'\n').toStdString();
        processor.SetFault(Fault::None);
    }

    const ShownLayout::Source source = window->Sync().Layout().source();
    const int shown = OpenLayersShown();
    told.clear();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 20000));
    const QByteArray written = test::readAll(CurrentProjectFile());
    switch (source) {
    case ShownLayout::Source::Operator:
        EXPECT_EQ(shown, operatorsLayers);
        EXPECT_EQ(test::OpenLayersSavedIn(written), operatorsLayers);
        break;
    case ShownLayout::Source::ReadWhole:
        EXPECT_EQ(shown, processorsLayers);
        EXPECT_EQ(test::OpenLayersSavedIn(written), processorsLayers);
        break;
    case ShownLayout::Source::ReadInPart:
        // What the processor reported, never a wall the read's copy had no port list for.
        EXPECT_FALSE(services->inputs().empty() && services->outputs().empty());
        EXPECT_LE(shown, processorsLayers);
        EXPECT_EQ(written, savedFile);
        // Asked and answered No: the question said the file stays, and nothing follows it.
        EXPECT_EQ(told, QStringList{MainWindowTexts::Exit()});
        break;
    }
    if (c.cutAfter > 0)
        EXPECT_EQ(source, ShownLayout::Source::Operator);
}

INSTANTIATE_TEST_SUITE_P(Seeds, LossyClose, ::testing::ValuesIn(CloseCases()),
                         [](const ::testing::TestParamInfo<CloseCase> &info) {
                             const CloseCase &c = info.param;
                             if (c.cutAfter > 0)
                                 return "CutAfter" + std::to_string(c.cutAfter);
                             return std::string(c.fault == Fault::Drop ? "Drop" : "Corrupt") + std::to_string(c.percent)
                                    + "Seed" + std::to_string(c.seed);
                         });

} // namespace
} // namespace slate
