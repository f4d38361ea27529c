// Read-backs from a processor (the simulator on the rich state) that loses
// chosen reports of its answer, read by the program as the operator starts
// them: the wall shown is the processor's, its screens under their numbers
// and its layers with their sources, or what is missing is told by name and
// nothing of it shown.
#include "DamagedLinkFixture.h"

#include "device/files/LanguageFile.h"
#include "device/files/Profile.h"
#include "device/tables/PortName.h"
#include "overlays/CaptionPanelModel.h"
#include "overlays/MSubTitleDlg.h"
#include "overlays/MainWindowOverlays.h"
#include "projects/MainWindowProjects.h"
#include "projects/COperationDlg.h"
#include "projects/CPresetRenameDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/DailySchedule.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/ProjectSession.h"
#include "projects/SceneList.h"
#include "projects/ScenePanels.h"
#include "projects/SceneTilePanel.h"
#include "shell/menu/MainMenu.h"
#include "sim/procsim/StateReports.h"
#include "controls/CGdipButton.h"
#include "workarea/CBOXDialog.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "layers/LayerList.h"
#include "layers/LayerPanelRegistration.h"
#include "support/CanvasClicks.h"
#include "support/OperatorClicks.h"
#include "support/MenuClicks.h"

#include <QSignalSpy>

#include <map>
#include <set>
#include <tuple>

using namespace slate;
using namespace slate::testing_support;

namespace {

using Lost = sim::ProcessorModel::ReportFilter;

int Le16(const CommandFrame &f, std::size_t at) { return f.params()[at] | f.params()[at + 1] << 8; }

// The report of the screen on `output`; `reads`: in which read-alls (none: every one).
Lost ScreenReportOf(PortId output, std::set<int> reads = {})
{
    return [=](const CommandFrame &f, int read) {
        return f.id() == RPL_SCREEN && Le16(f, 0) == output && (reads.empty() || reads.count(read));
    };
}
Lost InputPortsFrom(int first, std::set<int> reads = {})
{
    return [=](const CommandFrame &f, int read) {
        return f.id() == RPL_INPUT_PORT_INFO && Le16(f, 2) == first && (reads.empty() || reads.count(read));
    };
}
Lost LayerRecords(std::set<int> ids, std::set<int> reads = {})
{
    return [=](const CommandFrame &f, int read) {
        return f.id() == RPL_LAYER && ids.count(f.params()[28] << 8 | f.params()[30])
               && (reads.empty() || reads.count(read));
    };
}
Lost GroupChunk(int group, int first, std::set<int> reads = {})
{
    return [=](const CommandFrame &f, int read) {
        return f.id() == RPL_LAYER_GROUPS && f.params()[0] == group && f.params()[1] == first
               && (reads.empty() || reads.count(read));
    };
}
template <class... More>
Lost Either(Lost first, More... more)
{
    const std::vector<Lost> any{std::move(first), std::move(more)...};
    return [=](const CommandFrame &f, int read) {
        return std::any_of(any.begin(), any.end(), [&](const Lost &lost) { return lost(f, read); });
    };
}
// Reports `id` whose parameter bytes hold the values given at their places.
Lost Reports(std::uint16_t id, std::map<std::size_t, int> bytes, std::set<int> reads = {})
{
    return [=](const CommandFrame &f, int read) {
        return f.id() == id && (reads.empty() || reads.count(read))
               && std::all_of(bytes.begin(), bytes.end(), [&f](const auto &b) { return f.params()[b.first] == b.second; });
    };
}

struct ReadBackLosses : DamagedLinkFixture {
    DeviceModel &model() { return window->Sync().Model(); }

    // The link comes up, its first state report starts the read, and it
    // runs to its end, the processor losing what `lost` picks.
    void ConnectLosing(Lost lost)
    {
        StartOnRichState();
        ASSERT_FALSE(HasFatalFailure());
        processorModel.LoseReports(std::move(lost));
        BringLinkUp();
        ReadToItsEnd();
    }

    // The operator's File > Upload Data, confirmed; `answered` as ReadToItsEnd's.
    void UploadData(const std::function<void(int round)> &answered = {})
    {
        ASSERT_TRUE(showWholeWindow());
        messages.clear();
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
        ASSERT_EQ(messages.size(), 1u); // the confirmation
        messages.clear();
        ReadToItsEnd(answered);
    }

    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const MessageRequest &m : messages)
            texts << m.text;
        return texts;
    }

    QString IncompleteMessage(const QStringList &lines)
    {
        return (QStringList{LoadLangString(u"IDS_READ_INCOMPLETE")} + lines).join(QLatin1Char('\n'));
    }
    QString UnreadSettingsMessage(const QStringList &lines)
    {
        return (QStringList{LoadLangString(u"IDS_WRITE_UNREAD_SETTINGS")} + lines).join(QLatin1Char('\n'));
    }

    // Configuration > Download Data; true once it ended, or was refused with
    // nothing sent.
    bool DownloadData()
    {
        const std::size_t before = processorModel.ExchangeReplies().size();
        messages.clear();
        if (!showWholeWindow()
            || !test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)))
            return false;
        if (!messages.empty())
            return SentFramesArrived() && processorModel.ExchangeReplies().size() == before;
        return DownloadDone(before);
    }

    // Screen number by output, as the model holds them.
    std::map<PortId, int> ScreenNumbersHeld()
    {
        std::map<PortId, int> numbers;
        for (const auto &o : services->outputs().entries())
            if (o.port && o.screen)
                numbers[o.port->id] = o.screen->id;
        return numbers;
    }
    // The canvas's screen labels by output.
    std::map<PortId, QString> ScreenLabels()
    {
        std::map<PortId, QString> labels;
        for (const auto &cell : canvas().items())
            if (cell->isScreen())
                labels[cell->m_nPortId] = cell->m_strLabel.section(QLatin1Char(':'), 0, 0);
        return labels;
    }
    // File > Save Project into the test's folder: the file saved, empty when none was.
    QString SaveProject()
    {
        EXPECT_TRUE(showWholeWindow());
        const QString file = path("walls/Wall.pro");
        QDir().mkpath(path("walls"));
        projects->Commands().Hooks().chooseSaveFile = [file] { return file; };
        QSignalSpy saved(&projects->Session(), &ProjectSession::saveFinished);
        EXPECT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kSaveProject)));
        if (!(saved.count() > 0 || saved.wait(10000)) || !saved.first().at(1).toBool())
            return {};
        return saved.first().at(0).toString();
    }
    // File > Save Project: each screen section's id by its output.
    std::map<PortId, int> SavedScreens()
    {
        const QString project = SaveProject();
        if (project.isEmpty())
            return {};
        std::map<PortId, int> sections;
        for (int n = 1; n <= 9; ++n) {
            const QString section = QStringLiteral("SCREEN-%1").arg(n);
            const QString source = ReadProfileString(project, section, u"SCREENSRC");
            if (!source.isEmpty())
                sections[PortId(source.toInt())] = ReadProfileString(project, section, u"SCREENID").toInt();
        }
        return sections;
    }
    // File > Open Project of `file`, to its load's end.
    bool OpenProject(const QString &file)
    {
        projects->Commands().Hooks().chooseOpenFile = [file] { return file; };
        QSignalSpy loaded(&projects->Session(), &ProjectSession::loadFinished);
        messages.clear();
        return showWholeWindow()
               && test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kOpenProject))
               && (loaded.count() > 0 || loaded.wait(10000)) && loaded.first().at(1).toBool() && Settled();
    }
    bool Settled()
    {
        return QTest::qWaitFor([&] { return projects->Session().Pending() == 0 && !window->Busy().IsShown(); },
                               10000);
    }
    // Scenes > the scene "Hall" made of the layout shown; then, the messages
    // so far cleared, "Hall" switched to in the scene switch panel, to the
    // switch's end.
    void SaveASceneAndSwitchToIt()
    {
        COPInfoDlg *host = window->WorkArea();
        QTest::mouseClick(window->NavigationBar()->Button(kPanelScenes), Qt::LeftButton);
        CSceneInfoDlg *scenes = ScenesPanel(host);
        ASSERT_NE(scenes, nullptr);
        scenes->SetNamePrompt([] { return std::optional<QString>(QStringLiteral("Hall")); });
        QTest::mouseClick(scenes, Qt::LeftButton, {}, scenes->SlotTile(0).center());
        ASSERT_TRUE(Settled());
        ASSERT_EQ(scenes->List().Count(), 1);

        QTest::mouseClick(window->NavigationBar()->Button(kPanelSceneSwitch), Qt::LeftButton);
        COperationDlg *sceneSwitch = SceneSwitchPanel(host);
        ASSERT_NE(sceneSwitch, nullptr);
        messages.clear();
        QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
        QTest::mouseDClick(sceneSwitch, Qt::LeftButton, {}, sceneSwitch->SlotTile(0).center());
        ASSERT_TRUE(!loads.isEmpty() || loads.wait(10000));
        ASSERT_TRUE(loads.first().at(1).toBool());
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(SentFramesArrived());
    }
    std::set<int> CanvasLayers()
    {
        std::set<int> ids;
        for (const auto &cell : canvas().items())
            if (cell->isLayer())
                ids.insert(cell->m_nLayerId);
        return ids;
    }
};

// A screen report lost while its blending and gamma came: asked for again,
// and the screens carry the processor's numbers however many reads that
// took (on the canvas, in the model and in the saved project); lost in every
// read, it is named, and the others keep their numbers. A screen that comes
// only in a later read takes its place in the processor's order, and those
// after it move up, also when the later read lacks one of them.
struct LostScreen {
    const char *name;
    Lost lost;
    int reads;
    std::map<PortId, int> numbers;
    PortId named = kNoPort; // the screen told as not read
};
void PrintTo(const LostScreen &c, std::ostream *os) { *os << c.name; }
struct ReadBackLosingAScreen : ReadBackLosses, ::testing::WithParamInterface<LostScreen> {};

TEST_P(ReadBackLosingAScreen, ScreensKeepTheProcessorsNumbersAndALostOneIsAskedForAgain)
{
    const LostScreen &c = GetParam();
    ConnectLosing(c.lost);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(processorModel.ReadAllRequests(), c.reads);
    if (c.named == kNoPort) {
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text,
                  IncompleteMessage({LoadLangString(u"IDS_READ_MISSING_SCREENS").arg(GetOutputPortName(c.named))}));
    }
    EXPECT_EQ(ScreenNumbersHeld(), c.numbers);
    std::map<PortId, QString> labels;
    for (const auto &[port, number] : c.numbers)
        labels[port] = DefaultScreenName(number);
    EXPECT_EQ(ScreenLabels(), labels);
    EXPECT_EQ(SavedScreens(), c.numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBackLosingAScreen,
    ::testing::Values(
        LostScreen{"FirstInTheFirstRead", ScreenReportOf(0x0000, {1}), 2, {{0x0000, 1}, {0x0001, 2}, {0x0002, 3}}},
        LostScreen{"SecondInEveryRead", ScreenReportOf(0x0001), 3, {{0x0000, 1}, {0x0002, 3}}, 0x0001},
        // Nothing of the first screen comes in the first read, so nothing
        // keeps its number free there (a lost layer record brings the
        // second read); the second read lacks the second screen's report.
        LostScreen{"FirstWithItsSettingsThenTheSecond",
                   Either(ScreenReportOf(0x0000, {1}), Reports(RPL_EDGE_BLENDING, {{0, 0}, {1, 0}}, {1}),
                          Reports(RPL_GAMMA_CURVE, {{20, 0}, {21, 0}}, {1}), LayerRecords({39}, {1}),
                          ScreenReportOf(0x0001, {2})),
                   2, {{0x0000, 1}, {0x0001, 2}, {0x0002, 3}}}),
    [](const auto &info) { return std::string(info.param.name); });

// The read-back's request sent again by the link brings its answer again
// after the read has ended: the wall stays what the read took, its screens
// under their numbers, though the repeat lost one of them.
TEST_F(ReadBackLosses, AnAnswerRepeatedAfterTheReadChangesNothing)
{
    ConnectLosing({});
    ASSERT_FALSE(HasFatalFailure());
    const auto numbers = ScreenNumbersHeld();
    ASSERT_EQ(numbers.size(), 3u);
    const auto layersBefore = CanvasLayers();
    ASSERT_EQ(int(layersBefore.size()), OpenLayers(state));

    std::vector<CommandFrame> repeat = sim::ReadAllReports(state);
    std::erase_if(repeat, [](const CommandFrame &f) {
        return ScreenReportOf(0x0000)(f, 1) || LayerRecords({0})(f, 1);
    });
    ASSERT_TRUE(AnswerAgain(repeat));

    EXPECT_EQ(ScreenNumbersHeld(), numbers);
    EXPECT_EQ(int(ScreenLabels().size()), 3);
    EXPECT_EQ(CanvasLayers(), layersBefore);
    EXPECT_TRUE(messages.empty());
}

// A layer record that comes while its input's report is lost is not read:
// asked for again it comes with its own input, and when it never comes again
// it is named and not shown, never with another input.
struct LostInput {
    const char *name;
    bool layerLostLater;
};
void PrintTo(const LostInput &c, std::ostream *os) { *os << c.name; }
struct ReadBackLosingAnInput : ReadBackLosses, ::testing::WithParamInterface<LostInput> {};

TEST_P(ReadBackLosingAnInput, ALayerWhoseInputWasNotReportedIsAskedForAgain)
{
    constexpr int kLayer = 0; // on input 0x1800, in the first input port report
    const bool lostLater = GetParam().layerLostLater;
    const Lost input = InputPortsFrom(0, {1});
    ConnectLosing(lostLater ? Either(input, LayerRecords({kLayer}, {2, 3})) : input);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(processorModel.ReadAllRequests(), lostLater ? 3 : 2);
    const _LAYER_INFO &layer = *services->layers().FindLayer(kLayer);
    if (!lostLater) {
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        EXPECT_TRUE(layer.isOpen());
        EXPECT_EQ(layer.sourcePort(), state.layers[kLayer].source);
        EXPECT_EQ(CanvasLayers().count(kLayer), 1u);
        return;
    }
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, IncompleteMessage({LoadLangString(u"IDS_READ_MISSING_LAYER_PLACES_ONLY").arg(kLayer + 1).arg(1)}));
    // The processor holds a layer there: the box says that what it holds was
    // not read, not only that the canvas shows none of its layers there.
    ASSERT_NE(state.layers[kLayer].on, 0);
    EXPECT_TRUE(messages[0].text.endsWith(QStringLiteral(
        "- layer places 1 (1 in all): their reports were lost. The canvas shows no layer in them, but what the "
        "processor holds in them was not read: it may hold layers there.")))
        << messages[0].text.toStdString();
    EXPECT_FALSE(layer.isOpen());
    EXPECT_EQ(CanvasLayers().count(kLayer), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBackLosingAnInput,
                         ::testing::Values(LostInput{"InTheFirstRead", false},
                                           LostInput{"InTheFirstReadAndTheLayerInTheOthers", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A multi-preview window whose input's report the read lost is not taken
// with another input in its place, neither by the read nor by its answer
// repeated after it: its layout is named instead.
TEST_F(ReadBackLosses, APreviewWindowWhoseInputWasNotReportedIsNotTakenWithAnother)
{
    constexpr PortId kPreview = 0x1003;
    constexpr int kWindow = 1; // on input 0x1002, of the first input port report
    const Lost firstInputs = InputPortsFrom(0);
    ConnectLosing(firstInputs);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(processorModel.ReadAllRequests(), 3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(
        LoadLangString(u"IDS_READ_MISSING_MULTIPREVIEW").arg(GetOutputPortName(kPreview))))
        << messages[0].text.toStdString();
    const auto window = [&] {
        const _MPIP_INFO &layout = *services->outputs().FindOutputByPortId(kPreview)->mpip;
        return std::pair(layout.MPREVIEWIPPORT[kWindow] & 0xFFFF, layout.windows[kWindow].ONOFF);
    };
    // As the layout's own record names it, and not shown.
    EXPECT_EQ(window(), std::pair(0x1002, std::uint8_t(0)));

    std::vector<CommandFrame> repeat = sim::ReadAllReports(state);
    std::erase_if(repeat, [&](const CommandFrame &f) { return firstInputs(f, 1); });
    ASSERT_TRUE(AnswerAgain(repeat));
    EXPECT_EQ(window(), std::pair(0x1002, std::uint8_t(0)));
}

// After a whole read the processor's layers move; a second read that lacks
// some of them in every round names them and shows nothing in their slots,
// not the first read's layers; a layer group it lacks shows nothing of the
// first read either.
TEST_F(ReadBackLosses, SlotsASecondReadLacksShowNothingOfTheFirst)
{
    const std::set<int> lacked{20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    ConnectLosing({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(messages.empty());
    ASSERT_EQ(CanvasLayers().count(20), 1u);
    ASSERT_EQ(model().groupMasks, state.groups);

    sim::ProcessorState moved = state;
    for (int id : lacked)
        moved.layers[std::size_t(id)].left += 100;
    processorModel.SetState(moved);
    processorModel.LoseReports(Either(LayerRecords(lacked), GroupChunk(1, 0)));
    UploadData();
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text,
              IncompleteMessage({LoadLangString(u"IDS_READ_MISSING_LAYER_PLACES_ONLY").arg(QStringLiteral("21-30")).arg(10),
                                 LoadLangString(u"IDS_READ_MISSING_GROUPS").arg(2)}));
    for (int id : lacked) {
        EXPECT_FALSE(services->layers().FindLayer(id)->isOpen()) << id;
        EXPECT_EQ(CanvasLayers().count(id), 0u) << id;
    }
    EXPECT_EQ(CanvasLayers().count(30), 1u);
    // The group's lost bytes hold all its members: none is shown.
    EXPECT_EQ(model().groupMasks[1], LayerGroupMasks::value_type{});
    EXPECT_EQ(model().groupMasks[0], state.groups[0]);
}

// The layer groups' chunks are counted with the rest: one lost in the first
// read is asked for again; one lost in every read is named, the other groups
// shown as read, also when the lost one is the very last chunk.
struct LostChunk {
    const char *name;
    int group, first;
    std::set<int> inReads; // none: every read
};
void PrintTo(const LostChunk &c, std::ostream *os) { *os << c.name; }
struct ReadBackLosingAGroupChunk : ReadBackLosses, ::testing::WithParamInterface<LostChunk> {};

TEST_P(ReadBackLosingAGroupChunk, ALayerGroupChunkLostIsAskedForAgainAndNamed)
{
    const LostChunk &c = GetParam();
    ConnectLosing(GroupChunk(c.group, c.first, c.inReads));
    ASSERT_FALSE(HasFatalFailure());
    LayerGroupMasks shown = state.groups;
    if (!c.inReads.empty()) {
        EXPECT_EQ(processorModel.ReadAllRequests(), 2);
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    } else {
        EXPECT_EQ(processorModel.ReadAllRequests(), 3);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, IncompleteMessage({LoadLangString(u"IDS_READ_MISSING_GROUPS").arg(c.group + 1)}));
        std::fill_n(shown[std::size_t(c.group)].begin() + c.first, 27, 0);
    }
    EXPECT_EQ(model().groupMasks, shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBackLosingAGroupChunk,
                         ::testing::Values(LostChunk{"InTheFirstRead", 1, 0, {1}},
                                           LostChunk{"InEveryRead", 1, 0, {}},
                                           LostChunk{"TheLastInEveryRead", 7, 27, {}}),
                         [](const auto &info) { return std::string(info.param.name); });

// Blending, gamma, signal, level and multi-preview reports are counted with
// the rest: one lost in the first read is asked for again and the download
// then writes back what the processor holds; one lost in every read is named,
// and Download Data writes nothing rather than the defaults held in its place.
struct LostSetting {
    const char *name;
    Lost lost;
    bool everyRead;
    bool ofAScreen; // the output settings send it too
    // The lines naming it at the read's end and at the refused download.
    std::function<QStringList()> readLines, writeLines;
};
void PrintTo(const LostSetting &c, std::ostream *os) { *os << c.name; }
struct ReadBackLosingASetting : ReadBackLosses, ::testing::WithParamInterface<LostSetting> {};

TEST_P(ReadBackLosingASetting, IsAskedForAgainNamedAndNeverWrittenAsADefault)
{
    const LostSetting &c = GetParam();
    ConnectLosing(c.lost);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(processorModel.ReadAllRequests(), c.everyRead ? 3 : 2);
    if (c.everyRead) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, IncompleteMessage(c.readLines()));
    } else {
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }

    ASSERT_TRUE(DownloadData());
    EXPECT_EQ(processorModel.State(), state);
    if (c.everyRead) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, UnreadSettingsMessage(c.writeLines()));
    } else {
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }

    // The work area's Send button, which downloads the output settings alone.
    messages.clear();
    const bool refused = c.everyRead && c.ofAScreen;
    QSignalSpy sent(window->WorkArea()->PaintDlg(), &CPaintDlg::outputDownloadSent);
    ASSERT_TRUE(test::ClickAsOperator(window->WorkArea()->Button(COPInfoDlg::kButtonSend)));
    if (refused) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, UnreadSettingsMessage(c.writeLines()));
    } else {
        EXPECT_TRUE(sent.count() > 0 || sent.wait(20000));
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    }
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_EQ(sent.count(), refused ? 0 : 1);
    EXPECT_EQ(processorModel.State(), state);
    if (!refused)
        return;

    // A screen's "Download Output Settings" (which empties the processor's
    // layers first) in the output view.
    messages.clear();
    ASSERT_TRUE(test::ClickAsOperator(window->control(COrrin_SlateDlg::kTabOutput)));
    ASSERT_TRUE(RunCanvasCommand(*window, [](const CCell *cell) { return cell && cell->isScreen(); },
                                 CPaintDlg::kCmdDownloadOutputSettings));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, UnreadSettingsMessage(c.writeLines()));
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_EQ(processorModel.State(), state);
}

QString Outputs(std::initializer_list<PortId> ports)
{
    QStringList names;
    for (PortId port : ports)
        names << GetOutputPortName(port);
    return names.join(QStringLiteral(", "));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadBackLosingASetting,
    ::testing::Values(
        LostSetting{"BlendingInTheFirstRead", Reports(RPL_EDGE_BLENDING, {{0, 1}, {1, 0}}, {1}), false, true, {}, {}},
        LostSetting{"BlendingInEveryRead", Reports(RPL_EDGE_BLENDING, {{0, 1}, {1, 0}}), true, true,
                    [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_BLENDING").arg(Outputs({0x0001}))}; },
                    [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_BLENDING").arg(Outputs({0x0001}))}; }},
        LostSetting{"GammaInEveryRead", Reports(RPL_GAMMA_CURVE, {{20, 0}, {21, 0}}), true, true,
                    [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_GAMMA").arg(Outputs({0x0000}))}; },
                    [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_GAMMA").arg(Outputs({0x0000}))}; }},
        // Input 0x1801, the second, whose crop and colours are not the defaults.
        LostSetting{"SignalInTheFirstRead", Reports(RPL_INPUT_SIGNAL, {{0, 0x01}, {1, 0x18}}, {1}), false, false, {}, {}},
        LostSetting{"SignalInEveryRead", Reports(RPL_INPUT_SIGNAL, {{0, 0x01}, {1, 0x18}}), true, false,
                    [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_SIGNALS").arg(2)}; },
                    [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_SIGNALS").arg(2)}; }},
        // The brightness of every output: screen 0x0001's is 300, of which its
        // screen report holds the low byte. The multi-preview output has no
        // screen to write it with.
        LostSetting{"BrightnessInEveryRead", Reports(RPL_OUTPUT_ADJUST, {{2, 0}, {3, 0}}), true, true,
                    [] {
                        return QStringList{LoadLangString(u"IDS_READ_MISSING_LEVELS")
                                               .arg(Outputs({0x0000, 0x0001, 0x0002, 0x1003}))};
                    },
                    [] {
                        return QStringList{
                            LoadLangString(u"IDS_READ_MISSING_LEVELS").arg(Outputs({0x0000, 0x0001, 0x0002}))};
                    }},
        LostSetting{"APreviewWindowInTheFirstRead", Reports(RPL_MPIP_WINDOW, {{0, 3}, {1, 0}, {2, 1}}, {1}), false,
                    false, {}, {}},
        LostSetting{"APreviewWindowInEveryRead", Reports(RPL_MPIP_WINDOW, {{0, 3}, {1, 0}, {2, 1}}), true, false,
                    [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_MULTIPREVIEW").arg(Outputs({0x1003}))}; },
                    [] {
                        return QStringList{LoadLangString(u"IDS_READ_MISSING_MULTIPREVIEW").arg(Outputs({0x1003}))};
                    }}),
    [](const auto &info) { return std::string(info.param.name); });

// A setting a read never brought is written into the processor from no file
// either: a file made of the layout after the read (the project, a scene, a
// preset, the state kept before a scene's look), sent to the processor as the
// operator sends it (Download Data after the project is opened or the look
// left, the scene switched to or run by the schedule, the preset restored), is
// refused and names it, and the processor keeps what it holds. After a read
// that lacked nothing, each writes what the processor holds.
struct UnreadSetting {
    const char *name;
    Lost lost; // in every read
    bool ofAScreen; // the output settings send it too
    std::function<QStringList()> lines;
    // When set: a whole read first, the input list open, then the processor
    // changes as this says and asks for the read that loses `lost` itself,
    // which reads over the model (what it lacks keeps the first read's values).
    std::function<void(sim::ProcessorState &)> changed = {};
};
enum class FilePath { Project, Scene, ScheduledScene, Preset, KeptBeforeALook };
struct UnreadSettingOfAFile {
    UnreadSetting setting;
    FilePath file;
};
void PrintTo(const UnreadSettingOfAFile &c, std::ostream *os) { *os << c.setting.name << int(c.file); }
struct ReadBackLosingASettingOfAFile : ReadBackLosses, ::testing::WithParamInterface<UnreadSettingOfAFile> {
    // The operator's scenes panel, and the scene "Hall" made of the layout shown.
    void SaveAScene()
    {
        QTest::mouseClick(window->NavigationBar()->Button(kPanelScenes), Qt::LeftButton);
        CSceneInfoDlg *scenes = ScenesPanel(window->WorkArea());
        ASSERT_NE(scenes, nullptr);
        ASSERT_TRUE(Settled());
        scenes->SetNamePrompt([] { return std::optional<QString>(QStringLiteral("Hall")); });
        QTest::mouseClick(scenes, Qt::LeftButton, {}, scenes->SlotTile(0).center());
        ASSERT_TRUE(Settled());
        ASSERT_EQ(scenes->List().Count(), 1);
    }
    // "Hall" looked at in the scenes panel, which is then closed: the layout
    // kept before the look ("userPre.ini") is brought back (OK at the question).
    void LookAtTheSceneAndGoBack()
    {
        CSceneInfoDlg *scenes = ScenesPanel(window->WorkArea());
        QSignalSpy look(&projects->Session(), &ProjectSession::loadFinished);
        QTest::mouseDClick(scenes, Qt::LeftButton, {}, CSceneInfoDlg::PictureArea(scenes->SlotTile(0)).center());
        ASSERT_TRUE(look.wait(10000));
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(window->Sync().Layout().HoldsUnkeptLook());
        QSignalSpy back(&projects->Session(), &ProjectSession::loadFinished);
        QTest::mouseClick(scenes->controlAs<CGdipButton>(SceneTilePanel::kCloseButton), Qt::LeftButton);
        ASSERT_TRUE(back.wait(10000));
        ASSERT_EQ(back.first().at(0).toString(), COPInfoDlg::UserPreFile());
        ASSERT_TRUE(back.first().at(1).toBool());
        ASSERT_TRUE(Settled());
    }
    // Schedule > Run Schedule, whose task applies `file` at its time.
    QDateTime scheduleNow{QDate(2024, 3, 7), QTime(9, 59, 59)};
    void ScheduleTheFile(const QString &file)
    {
        CRunScheduleDlg *runner = projects->ScheduleRunnerDlg();
        ASSERT_TRUE(test::RunADailySchedule(*runner, file, path(QStringLiteral("day.smfx")),
                                            [this] { return scheduleNow; }));
        messages.clear();
        QSignalSpy applied(&projects->Session(), &ProjectSession::loadFinished);
        scheduleNow = scheduleNow.addSecs(1);
        runner->OnRunTimer();
        ASSERT_TRUE(applied.count() > 0 || applied.wait(10000));
        ASSERT_TRUE(applied.first().at(1).toBool());
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(SentFramesArrived());
    }
    // Preset > Preset Setting: preset 1 saved, then restored.
    void SaveAPresetAndRestoreIt()
    {
        window->Menu().Trigger(MainMenu::kPresetCfg);
        CPresetRenameDlg *panel = projects->PresetPanel();
        ASSERT_TRUE(panel && panel->isVisible());
        projects->Presets().Hooks().promptName = [] { return std::optional<QString>(QStringLiteral("Evening")); };
        QTest::mouseClick(panel->SaveButton(1), Qt::LeftButton);
        ASSERT_TRUE(Settled());
        messages.clear();
        QSignalSpy restored(&projects->Session(), &ProjectSession::loadFinished);
        QTest::mouseClick(panel->RestoreButton(1), Qt::LeftButton);
        ASSERT_TRUE(restored.count() > 0 || restored.wait(10000));
        ASSERT_TRUE(restored.first().at(1).toBool());
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(SentFramesArrived());
        // The question before the restore, answered OK.
        ASSERT_FALSE(messages.empty());
        ASSERT_EQ(messages.front().text, PresetTexts::RestoreQuestion());
        messages.erase(messages.begin());
    }
};

TEST_P(ReadBackLosingASettingOfAFile, NoFileWritesIt)
{
    const UnreadSetting &c = GetParam().setting;
    const bool lacking = static_cast<bool>(c.lost);
    // No layer open: the files hold the screens and settings alone. The
    // levels lie in the range a file holds (a save brings 300 to 128).
    StartOnRichState([](sim::ProcessorState &s) {
        for (sim::SimLayer &layer : s.layers)
            layer.on = 0;
        s.outputs[1].screen->brightness = 200;
    });
    ASSERT_FALSE(HasFatalFailure());
    if (c.changed) {
        BringLinkUp();
        ReadToItsEnd();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(messages.empty());
        QTest::mouseClick(window->NavigationBar()->Button(kPanelInputInfo), Qt::LeftButton);
        ASSERT_NE(window->WorkArea()->BuiltPanel(kPanelInputInfo), nullptr);
        c.changed(state);
        processorModel.SetState(state);
        processorModel.LoseReports(c.lost);
        CommandFrame::Params params = CommandFrame::blankParams();
        params[0] = WriteBackSequence::kReadBack;
        params[1] = 0;
        const auto request = CommandFrame::build(RPL_DATA_EXCHANGE, params);
        processor.SendTo({request.bytes().begin(), request.bytes().end()}, processor.Datagrams().back().from);
    } else {
        processorModel.LoseReports(c.lost);
        BringLinkUp();
    }
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(messages.size(), lacking ? 1u : 0u);
    const QStringList refused = lacking ? QStringList{UnreadSettingsMessage(c.lines())} : QStringList{};

    const std::size_t exchanges = processorModel.ExchangeReplies().size();
    switch (GetParam().file) {
    case FilePath::Project: {
        const QString project = SaveProject();
        ASSERT_FALSE(project.isEmpty());
        ASSERT_TRUE(OpenProject(project));
        EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
        ASSERT_TRUE(DownloadData());
        break;
    }
    case FilePath::Scene: SaveASceneAndSwitchToIt(); break;
    case FilePath::ScheduledScene:
        SaveAScene();
        ASSERT_FALSE(HasFatalFailure());
        ScheduleTheFile(Scenes(window->WorkArea())->FilePath(QStringLiteral("Hall")));
        break;
    case FilePath::Preset: SaveAPresetAndRestoreIt(); break;
    case FilePath::KeptBeforeALook:
        SaveAScene();
        ASSERT_FALSE(HasFatalFailure());
        LookAtTheSceneAndGoBack();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(DownloadData());
        break;
    }
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MessageTexts(), refused);
    if (lacking)
        EXPECT_EQ(processorModel.ExchangeReplies().size(), exchanges);
    else
        EXPECT_TRUE(DownloadDone(exchanges));
    EXPECT_EQ(processorModel.State().inputs, state.inputs);
    EXPECT_EQ(processorModel.State().outputs, state.outputs);

    // The work area's Send button, which downloads the output settings alone.
    if (GetParam().file != FilePath::Project || !c.ofAScreen)
        return;
    messages.clear();
    ASSERT_TRUE(test::ClickAsOperator(window->WorkArea()->Button(COPInfoDlg::kButtonSend)));
    EXPECT_EQ(MessageTexts(), refused);
    ASSERT_TRUE(SentFramesArrived());
    EXPECT_EQ(processorModel.State().outputs, state.outputs);
}

// Each kind of setting a read can lack, in every read, and none.
const UnreadSetting kUnreadSettings[] = {
    {"Blending", Reports(RPL_EDGE_BLENDING, {{0, 1}, {1, 0}}), true,
     [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_BLENDING").arg(Outputs({0x0001}))}; }},
    {"Gamma", Reports(RPL_GAMMA_CURVE, {{20, 0}, {21, 0}}), true,
     [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_GAMMA").arg(Outputs({0x0000}))}; }},
    {"Brightness", Reports(RPL_OUTPUT_ADJUST, {{2, 0}, {3, 0}}), true,
     [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_LEVELS").arg(Outputs({0x0000, 0x0001, 0x0002}))}; }},
    // Input 0x1002, the third, whose levels are not the defaults.
    {"Signal", Reports(RPL_INPUT_SIGNAL, {{0, 0x02}, {1, 0x10}}), false,
     [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_SIGNALS").arg(3)}; }},
    // The file then holds the first read's signal of the input, which the
    // processor no longer has.
    {"SignalAfterAWholeRead", Reports(RPL_INPUT_SIGNAL, {{0, 0x02}, {1, 0x10}}), false,
     [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_SIGNALS").arg(3)}; },
     [](sim::ProcessorState &s) {
         s.inputs[2].signal->brightness = 30;
         s.inputs[2].signal->contrast = 40;
         s.inputs[2].signal->saturation = 50;
     }},
    // The four areas of input 0x6007, the eighth.
    {"Timing", Reports(RPL_INPUT_TIMING, {{24, 7}}), false,
     [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_TIMING").arg(8)}; }},
    // Every window of the multi-preview output 0x1003.
    {"PreviewWindows", Reports(RPL_MPIP_WINDOW, {{0, 3}, {1, 0}}), false,
     [] { return QStringList{LoadLangString(u"IDS_READ_MISSING_MULTIPREVIEW").arg(Outputs({0x1003}))}; }},
    {"Nothing", {}, false, [] { return QStringList{}; }},
};

std::vector<UnreadSettingOfAFile> EveryUnreadSettingOfEveryFile()
{
    std::vector<UnreadSettingOfAFile> cases;
    for (const UnreadSetting &setting : kUnreadSettings)
        for (FilePath file : {FilePath::Project, FilePath::Scene, FilePath::ScheduledScene, FilePath::Preset,
                              FilePath::KeptBeforeALook})
            cases.push_back({setting, file});
    return cases;
}

std::string UnreadSettingOfAFileName(const ::testing::TestParamInfo<UnreadSettingOfAFile> &info)
{
    static const char *files[] = {"Project", "Scene", "ScheduledScene", "Preset", "KeptBeforeALook"};
    return std::string(info.param.setting.name) + "In" + files[int(info.param.file)];
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBackLosingASettingOfAFile, ::testing::ValuesIn(EveryUnreadSettingOfEveryFile()),
                         UnreadSettingOfAFileName);

// A setting the read lacked that the operator then sets (the blending panel
// sends the screen's whole set at once) is the operator's: Download Data
// writes it with the rest.
TEST_F(ReadBackLosses, ASettingTheReadLackedIsWrittenOnceTheOperatorSetIt)
{
    constexpr PortId kBlendedOutput = 0x0001;
    ConnectLosing(Reports(RPL_EDGE_BLENDING, {{0, PortIndexOf(kBlendedOutput)}, {1, PortCardOf(kBlendedOutput)}}));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(DownloadData());
    ASSERT_EQ(messages.size(), 1u); // nothing written

    CBOXDialog *box = window->WorkArea()->BoxDialog();
    box->ShowScreenProperty(kBlendedOutput);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->EnableCheckRect().center());
    ASSERT_TRUE(DownloadData());
    EXPECT_TRUE(messages.empty()) << messages.front().text.toStdString();
    sim::ProcessorState expected = state;
    const auto &shown = services->outputs().FindOutputByPortId(kBlendedOutput)->screen->edgeBlend;
    EXPECT_EQ(shown[0].enable, 1);
    for (std::size_t z = 0; z < shown.size(); ++z)
        expected.outputs[1].screen->blend[z] = {shown[z].enable, shown[z].direction, shown[z].gammaCode,
                                                shown[z].userTable, shown[z].start, shown[z].width};
    EXPECT_EQ(processorModel.State(), expected);
}

// A scene switched to for use while linked is written to the processor with
// what the model holds of the rest: with an input's signal lost in the read
// (the scene brings none), the write is refused and named, and the
// processor's input stays as it was.
TEST_F(ReadBackLosses, ASceneSwitchedToIsNotWrittenWhileASettingWasNeverReported)
{
    // No layer open: the scene holds the screens alone. Input 0x1801's
    // crop and colours are not the defaults.
    StartOnRichState([](sim::ProcessorState &s) {
        for (sim::SimLayer &layer : s.layers)
            layer.on = 0;
    });
    ASSERT_FALSE(HasFatalFailure());
    processorModel.LoseReports(Reports(RPL_INPUT_SIGNAL, {{0, 0x01}, {1, 0x18}}));
    BringLinkUp();
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(SavedScreens().empty());

    const std::size_t exchanges = processorModel.ExchangeReplies().size();
    SaveASceneAndSwitchToIt();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(MessageTexts(),
              QStringList{UnreadSettingsMessage({LoadLangString(u"IDS_READ_MISSING_SIGNALS").arg(2)})});
    EXPECT_EQ(processorModel.ExchangeReplies().size(), exchanges);
    EXPECT_EQ(processorModel.State().inputs, state.inputs);
}

// Caption reports that come while a read runs are the read's, like the
// rest: nothing shown changes while they come, and once the read is put in
// place its screens carry the outputs each channel shows on, and the
// caption panel the channel's settings.
TEST_F(ReadBackLosses, CaptionsReportedDuringAReadAreShownWithIt)
{
    ConnectLosing({});
    ASSERT_FALSE(HasFatalFailure());
    // Each round of the next read waits for its quiet spell.
    processorModel.LoseReports(Reports(RPL_EDGE_BLENDING, {{0, 1}, {1, 0}}));
    const CaptionPanelModel &panel = overlays->CaptionPanel()->Model();
    const auto marks = [&] {
        std::map<PortId, std::pair<int, int>> held;
        for (const _OUTPUT_INFO &o : services->outputs().entries())
            if (o.port && o.screen)
                held[o.port->id] = {o.screen->captionShown[0], o.screen->captionValue[0]};
        return held;
    };
    const auto settings = [&] { return services->outputs().captionSettings()[0]; };
    const auto marksBefore = marks();
    ASSERT_EQ(marksBefore.size(), 3u);
    const _CAPTION_SETTING settingsBefore = settings();
    const int widthBefore = panel.Width();

    // Channel 0 on outputs 0x0001 and 0x0002, 800 x 48, in the read's last round.
    CommandFrame::Params channel{};
    channel.fill(0xFF);
    channel[0] = 0;
    channel[31] = 0;
    for (const auto &[entry, port, value] : {std::tuple{0, 0x0001, 5}, std::tuple{1, 0x0002, 9}}) {
        const std::size_t at = 1 + std::size_t(entry) * 4;
        channel[at] = std::uint8_t(port);
        channel[at + 1] = std::uint8_t(port >> 8);
        channel[at + 2] = std::uint8_t(value);
        channel[at + 3] = 0;
    }
    CommandFrame::Params reported{};
    reported[1] = 1;    // on
    reported[4] = 0x20; // width 800, low byte first
    reported[5] = 0x03;
    reported[6] = 48; // height
    bool cameDuringTheRead = false;
    UploadData([&](int round) {
        if (round != ReadBackSequence::kReadRounds)
            return;
        ASSERT_TRUE(AnswerAgain(
            {CommandFrame::build(RPL_CAPTION_CHANNEL, channel), CommandFrame::build(RPL_CAPTION_SETTINGS, reported)}));
        cameDuringTheRead = window->Sync().ReadBack().Reading();
        EXPECT_EQ(marks(), marksBefore);
        EXPECT_EQ(settings(), settingsBefore);
        EXPECT_EQ(panel.Width(), widthBefore);
    });
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(cameDuringTheRead);
    ASSERT_EQ(MessageTexts(), QStringList{IncompleteMessage(
                                  {LoadLangString(u"IDS_READ_MISSING_BLENDING").arg(GetOutputPortName(0x0001))})});

    const std::map<PortId, std::pair<int, int>> shown{{0x0000, {0, 0}}, {0x0001, {1, 5}}, {0x0002, {1, 9}}};
    EXPECT_EQ(marks(), shown);
    EXPECT_EQ(settings().on, 1);
    EXPECT_EQ(settings().width, 800);
    EXPECT_EQ(settings().height, 48);
    EXPECT_EQ(panel.Width(), 800);
    EXPECT_EQ(panel.Height(), 48);
}

// The read's request sent again by the link is answered after the operator
// moved a layer in the output view: the layer stays where the operator put
// it, and the work area stays in the output view.
TEST_F(ReadBackLosses, ARepeatAfterTheReadLeavesALayerTheOperatorMoved)
{
    constexpr int kLayer = 5;
    constexpr int kSteps = 10;
    ConnectLosing({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    CPaintDlg *canvasDlg = window->WorkArea()->PaintDlg();
    ASSERT_TRUE(test::ClickAsOperator(window->control(COrrin_SlateDlg::kTabOutput)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return canvasDlg->ViewMode() == CPaintDlg::kViewOutputs; }));
    LayerListOf(window->WorkArea())->ChooseRow(kLayer);
    for (int i = 0; i < kSteps; ++i) {
        QTest::keyPress(canvasDlg, Qt::Key_Right);
        QTest::keyRelease(canvasDlg, Qt::Key_Right);
    }
    const int moved = state.layers[kLayer].left + kSteps;
    ASSERT_EQ(services->layers().FindLayer(kLayer)->HS, moved);
    ASSERT_TRUE(SentFramesArrived());
    ASSERT_EQ(processorModel.State().layers[kLayer].left, moved);
    const QRect placed = canvas().FindLayer(kLayer)->m_rcCanvas.normalized().toQRect();

    ASSERT_TRUE(AnswerAgain(sim::ReadAllReports(state)));
    EXPECT_EQ(services->layers().FindLayer(kLayer)->HS, moved);
    EXPECT_EQ(canvas().FindLayer(kLayer)->m_rcCanvas.normalized().toQRect(), placed);
    EXPECT_EQ(canvasDlg->ViewMode(), CPaintDlg::kViewOutputs);
    EXPECT_TRUE(messages.empty());
}

} // namespace

namespace {

// The read's answer that the link's resend brings late, after the operator
// switched a screen's edge blending in the screen panel: no request waits
// for its settings, so they are stored nowhere and the operator's blending
// stays what the program shows and the processor holds.
TEST_F(ReadBackLosses, ARepeatAfterTheReadLeavesTheBlendingTheOperatorSet)
{
    ConnectLosing({});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(showWholeWindow());
    const auto withScreen =
        std::find_if(state.outputs.begin(), state.outputs.end(), [](const sim::SimOutput &o) { return o.screen; });
    ASSERT_NE(withScreen, state.outputs.end());
    const PortId output = withScreen->id;
    const std::size_t held = std::size_t(withScreen - state.outputs.begin());
    const auto shown = [&] { return services->outputs().FindOutputByPortId(output)->screen->edgeBlend[0]; };
    const EdgeBlendSetting before = shown();

    CBOXDialog *box = window->WorkArea()->BoxDialog();
    box->ShowScreenProperty(output);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->EnableCheckRect().center());
    const EdgeBlendSetting mine = shown();
    ASSERT_NE(mine.enable, before.enable);
    ASSERT_TRUE(SentFramesArrived());
    ASSERT_EQ(processorModel.State().outputs[held].screen->blend[0].enable, mine.enable);

    ASSERT_TRUE(AnswerAgain(sim::ReadAllReports(state)));
    EXPECT_EQ(shown(), mine);
    EXPECT_EQ(processorModel.State().outputs[held].screen->blend[0].enable, mine.enable);
    EXPECT_TRUE(messages.empty());
}

} // namespace
