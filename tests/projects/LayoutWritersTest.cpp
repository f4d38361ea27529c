// Every writer of the layout shown, on the real main window linked to the
// simulated processor, against what the processor answers and what the
// program holds then: the canvas shows what was read whole or in part, or the
// operator's layout where nothing was read or the operator's word is still
// due; the questions that come are the ones the case calls for; and the
// project File > Exit writes is the layout read, the operator's layout, or
// (a read in part refused at the close) the file as it was. The operator's
// own writers acting in the pause before a read begins end that read.
#include "DailySchedule.h"
#include "ProjectTestSupport.h"
#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "device/files/LanguageFile.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "projects/CGuideDlg.h"
#include "projects/CRunScheduleDlg.h"
#include "projects/LayoutInProject.h"
#include "projects/CSceneInfoDlg.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectTexts.h"
#include "projects/SceneTilePanel.h"
#include "projects/ScenePanels.h"
#include "shell/BusyDisplay.h"
#include "shell/CComDlg.h"
#include "shell/NetworkDialogConnect.h"
#include "shell/ModalDriver.h"
#include "shell/MainWindowTexts.h"
#include "shell/ProjectFile.h"
#include "shell/ReplyHandlerHost.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/CutDownloadSupport.h"
#include "shell/sync/DamagedLinkFixture.h"
#include "sim/procsim/SimSerialSide.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "support/SavedLayers.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/ViewModeSwitch.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <atomic>
#include <memory>
#include <mutex>

namespace slate {
namespace {

using testing_support::DamagedLinkFixture;

enum class Writer {
    LinkBack,
    UploadData,
    LostChangesYes,
    ProcessorAsks,
    PresetRecall,
    // The operator's own writers, in the read's pause.
    DownloadData,
    OpenProject,
    FileApplied, // by the schedule runner
    NewProject,
    ResetToDefault,
    ComDisconnect,
};
enum class Answering {
    Whole,
    InPart,
    Nothing,
    PortListsLost,
    CutPending,
    DuringLook,
    DuringDownload,
    RepeatedAfter,
    // The writer acts in the pause after 0x0250 of the read that Upload
    // Data, or the link's return, asked for, before that read begins.
    InUploadsPause,
    InLinkBacksPause,
    // The port lists answered by the link's resend, after the layer records.
    PortListsResent,
    // The windows ask for the settings of every kind of the ports the read
    // took, which the processor holds otherwise by now: their answers come
    // and then the read's answer again; an earlier answer comes again
    // before they have left; the read's answer comes again while they are
    // open, their answers after it.
    AnsweredThenRepeated,
    RepeatedBeforeAsked,
    RepeatedWhileAsked,
    // Their answers never come: an earlier answer of those ports comes after
    // the link dropped its queues (connected again, which reads the
    // processor back), or after nothing was heard of the processor for as
    // long as the protocol keeps a frame.
    AskedTillQueuesDropped,
    AskedTillSilence,
};

struct WriterCase {
    Writer writer;
    Answering answer;
};

bool InTheReadsPause(const WriterCase &c)
{
    return c.answer == Answering::InUploadsPause || c.answer == Answering::InLinkBacksPause;
}

// After the read the windows ask for the settings of the ports it took.
bool AsksForTheReadsPorts(Answering answer)
{
    return answer >= Answering::AnsweredThenRepeated && answer <= Answering::AskedTillSilence;
}

std::string WriterCaseName(const WriterCase &c)
{
    static const char *writers[] = {"LinkBack",     "UploadData",  "LostChangesYes", "ProcessorAsks",
                                    "PresetRecall", "DownloadData", "OpenProject",    "FileApplied",
                                    "NewProject",   "ResetToDefault", "ComDisconnect"};
    static const char *answers[] = {"Whole",      "InPart",         "Nothing",        "PortListsLost",
                                    "CutPending", "DuringLook",     "DuringDownload", "RepeatedAfter",
                                    "InUploadsPause", "InLinkBacksPause", "PortListsResent",
                                    "AnsweredThenRepeated", "RepeatedBeforeAsked", "RepeatedWhileAsked",
                                    "AskedTillQueuesDropped", "AskedTillSilence"};
    return std::string(writers[int(c.writer)]) + answers[int(c.answer)];
}

// Ten open layers on each screen: few enough for a scene.
constexpr int kLayersPerScreen = 10;
// A layer the processor holds open after the operator's layout was read,
// whose record it loses in every read.
constexpr int kLostLayer = 15;
// The layers the processor closes after the first read.
constexpr int kClosedLater = 8;
// The open layers of the preset the processor holds stored: neither the
// operator's layout nor what the processor shows.
constexpr int kPresetLayers = 5;

// A 4K input, two multi-preview layouts and blending on the first screen:
// a setting of every kind a window asks for.
constexpr PortId kFourK = 0x6007;
constexpr PortId kPreview = 0x1003;
constexpr PortId kOtherPreview = 0x1004;
constexpr PortId kBlendedScreen = 0x2800;

sim::ProcessorState WithSettingsOfEveryKind(sim::ProcessorState wall)
{
    sim::SimInput fourK{kFourK};
    fourK.signal = wall.inputs[0].signal;
    fourK.signal->signalWidth = 3840;
    fourK.signal->signalHeight = 2160;
    fourK.areaPortIndex = std::uint8_t(PortIndexOf(kFourK));
    for (std::size_t area = 0; area < fourK.areas.size(); ++area)
        fourK.areas[area] = {std::uint16_t(1920 * (area % 2)), std::uint16_t(1080 * (area / 2)), 1920, 1080};
    wall.inputs.push_back(fourK);
    for (PortId output : {kPreview, kOtherPreview}) {
        sim::SimPreview preview;
        preview.layout = 4;
        for (std::size_t w = 0; w < 4; ++w)
            preview.windows[w] = {std::uint8_t(w % 2), 0, 1, std::uint16_t(960 * (w % 2)),
                                  std::uint16_t(540 * (w / 2)), 960, 540};
        wall.outputs.push_back(sim::SimOutput{output, std::nullopt, preview});
    }
    for (sim::SimOutput &output : wall.outputs)
        if (output.id == kBlendedScreen)
            output.screen->blend[0] = {1, 0, 22, 0, 1664, 256};
    return wall;
}

// Two screens side by side, with a setting of every kind a window asks for.
sim::ProcessorState TwoScreenWall()
{
    sim::ProcessorState wall;
    sim::SimSignal signal;
    signal.signalWidth = 1920;
    signal.signalHeight = 1080;
    const PortId inputs[] = {0x1800, 0x1801};
    for (PortId input : inputs)
        wall.inputs.push_back({input, signal});
    for (int screen = 0; screen < 2; ++screen) {
        sim::SimScreen s;
        s.mosaicLeft = 1920 * screen;
        wall.outputs.push_back(sim::SimOutput{PortId(0x2800 + screen), s, std::nullopt});
        for (int i = 0; i < kLayersPerScreen; ++i) {
            sim::SimLayer &layer = wall.layers[std::size_t(screen * kLayersPerScreen + i)];
            layer.on = 1;
            layer.source = inputs[i % 2];
            layer.left = 1920 * screen + 100 * i;
            layer.top = 60 * i;
            layer.width = 640;
            layer.height = 360;
        }
    }
    return WithSettingsOfEveryKind(wall);
}

// The same wall with each of those settings otherwise: a signal's
// brightness, an area of the 4K input, a preview window, a blending zone
// (unless `blending` is false: no window asks for it).
sim::ProcessorState WithOtherSettings(sim::ProcessorState wall, bool blending = true)
{
    for (sim::SimInput &input : wall.inputs) {
        if (input.id == wall.inputs[0].id)
            input.signal->brightness = std::uint8_t(input.signal->brightness + 40);
        if (input.id == kFourK)
            input.areas[0].left = std::uint16_t(input.areas[0].left + 100);
    }
    for (sim::SimOutput &output : wall.outputs) {
        if (output.id == kPreview)
            output.preview->windows[0].left = std::uint16_t(output.preview->windows[0].left + 200);
        if (output.id == kBlendedScreen && blending)
            output.screen->blend[0].start = 1500;
    }
    return wall;
}

// A window's query of `port`'s setting: [port low, high, `third`].
CommandFrame::Params QueryParams(PortId port, std::uint8_t third = 0x55)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[0] = std::uint8_t(port);
    p[1] = std::uint8_t(port >> 8);
    p[2] = third;
    return p;
}

// The reports of `wall`'s settings of every kind a window asks for, of its
// first input, its 4K input and its first preview output.
std::vector<CommandFrame> QueriedSettingsReports(const sim::ProcessorState &wall)
{
    std::vector<CommandFrame> reports{sim::InputSignalReport(wall.inputs[0])};
    for (const sim::SimInput &input : wall.inputs)
        if (input.id == kFourK)
            reports.push_back(sim::InputTimingReport(input));
    for (const sim::SimOutput &output : wall.outputs)
        if (output.id == kPreview)
            for (const CommandFrame &window : sim::PreviewWindowReports(output))
                reports.push_back(window);
    return reports;
}

// A request whose answer a read takes: read all, or a preset recalled.
bool IsReadRequest(const CommandFrame &f)
{
    return f.id() == CMD_READ_DATA || (f.id() == CMD_PRESET && f.params()[0] == 0);
}

struct LayoutWriters : DamagedLinkFixture, ::testing::WithParamInterface<WriterCase> {
    int operatorsLayers = 0; // open layers of the operator's layout (the first read)
    int processorsLayers = 0; // open layers the processor holds when the writer reads
    QByteArray savedFile;     // the project as the operator saved it
    QStringList asked;        // every box shown after the set-up
    // The processor's serial side, for the COM port's cases.
    sim::SimSerialSide line{processor};

    void SetUp() override
    {
        DamagedLinkFixture::SetUp();
        StartOnRichState([](sim::ProcessorState &s) { s = TwoScreenWall(); });
        ASSERT_FALSE(HasFatalFailure());
        window->show();
        window->NavigationBar()->show();
        BringLinkUp();
        ReadToItsEnd();
        ASSERT_FALSE(HasFatalFailure());
        operatorsLayers = OpenLayersShown();
        ASSERT_EQ(operatorsLayers, OpenLayers(state));
    }
    void TearDown() override
    {
        // The line answers for the processor: it stops before it does.
        ShellFixture::TearDown();
        line.Stop();
        processor.Stop();
    }

    // Open layers in the program's layer table.
    int OpenLayersShown() const
    {
        const auto records = services->layers().records();
        return int(std::count_if(records.begin(), records.end(), [](const _LAYER_INFO &l) { return l.isOpen(); }));
    }
    COPInfoDlg *host() const { return window->WorkArea(); }
    bool Settled()
    {
        return QTest::qWaitFor([&] { return projects->Session().Pending() == 0 && !window->Busy().IsShown(); },
                               10000);
    }

    // Every box noted in `asked`; a question answered Yes, a message OK.
    void AnswerYes()
    {
        SetMessageResponder([&](const MessageRequest &request) {
            messages.push_back(request);
            asked << request.text;
            return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }

    // File > Exit; the open layers the project file then holds.
    int ExitAndCountSavedLayers(const QString &project)
    {
        EXPECT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 20000));
        return test::OpenLayersSavedIn(test::readAll(project));
    }

    // The processor holds fewer layers by now, and their records are slow
    // to come (lost until told otherwise); its state then.
    sim::ProcessorState ProcessorClosesLayersSlowToReport()
    {
        sim::ProcessorState later = processorModel.State();
        for (int id = 0; id < kClosedLater; ++id)
            later.layers[std::size_t(id)].on = 0;
        processorModel.SetState(later);
        processorModel.LoseReports([](const CommandFrame &f, int) { return f.id() == RPL_LAYER; });
        return later;
    }

    // The settings of every kind the program shows are `wall`'s.
    void ExpectSettingsOf(const sim::ProcessorState &wall)
    {
        const sim::SimInput &input = wall.inputs[0];
        const _INPUT_INFO *shownInput = services->inputs().FindInputByPortId(input.id);
        ASSERT_TRUE(shownInput && shownInput->signal);
        EXPECT_EQ(shownInput->signal->BRIGHTNESS, int(input.signal->brightness));
        const _INPUT_INFO *fourK = services->inputs().FindInputByPortId(kFourK);
        ASSERT_TRUE(fourK);
        const auto wallInput = [&](PortId id) {
            return *std::find_if(wall.inputs.begin(), wall.inputs.end(), [id](const auto &i) { return i.id == id; });
        };
        const auto wallOutput = [&](PortId id) {
            return *std::find_if(wall.outputs.begin(), wall.outputs.end(), [id](const auto &o) { return o.id == id; });
        };
        EXPECT_EQ(fourK->areas[0].W_Hs, wallInput(kFourK).areas[0].left);
        const _OUTPUT_INFO *preview = services->outputs().FindOutputByPortId(kPreview);
        ASSERT_TRUE(preview && preview->mpip);
        EXPECT_EQ(preview->mpip->windows[0].HS, wallOutput(kPreview).preview->windows[0].left);
        const _OUTPUT_INFO *blended = services->outputs().FindOutputByPortId(kBlendedScreen);
        ASSERT_TRUE(blended && blended->screen);
        EXPECT_EQ(blended->screen->edgeBlend[0].start, wallOutput(kBlendedScreen).screen->blend[0].start);
    }

    // Windows ask the processor for those settings of other ports than
    // `wall`'s first input, its 4K input and its first preview output; the
    // answers are held back, so each query stays open.
    void AskForOtherPortsSettings(const sim::ProcessorState &wall)
    {
        WithholdQueriedSettings();
        services->link().SendCommand(CMD_GET_INPUT_SIGNAL, QueryParams(wall.inputs[1].id));
        services->link().SendCommand(CMD_EDID_TIMING, QueryParams(wall.inputs[1].id, 0xFF));
        services->link().SendCommand(CMD_GET_MPIP_WINDOW, QueryParams(kOtherPreview));
        ASSERT_TRUE(AllAnswered());
    }
    void WithholdQueriedSettings()
    {
        Withhold(CMD_GET_INPUT_SIGNAL, [](const CommandFrame &) { return true; });
        Withhold(CMD_EDID_TIMING, [](const CommandFrame &) { return true; });
        Withhold(CMD_GET_MPIP_WINDOW, [](const CommandFrame &) { return true; });
    }

    // The 4K input's areas answer its timing query as `wall` holds them.
    bool AnswerTheTimingQuery(const sim::ProcessorState &wall)
    {
        const auto fourK = std::find_if(wall.inputs.begin(), wall.inputs.end(),
                                        [](const sim::SimInput &input) { return input.id == kFourK; });
        return fourK != wall.inputs.end() && AnswerAgain({sim::InputTimingReport(*fourK)});
    }

    // Windows ask for the settings of every kind of `wall`'s first input,
    // its 4K input and its first preview output.
    void AskForTheReadsPortsSettings(const sim::ProcessorState &wall)
    {
        services->link().SendCommand(CMD_GET_INPUT_SIGNAL, QueryParams(wall.inputs[0].id));
        services->link().SendCommand(CMD_EDID_TIMING, QueryParams(kFourK, 0xFF));
        services->link().SendCommand(CMD_GET_MPIP_WINDOW, QueryParams(kPreview));
    }

    // The processor keeps its answers to those queries until ReleaseQueryAnswers.
    struct HeldAnswers {
        std::mutex lock;
        std::vector<sim::Answer> answers;
    };
    std::shared_ptr<HeldAnswers> heldAnswers = std::make_shared<HeldAnswers>();
    void HoldQueryAnswers()
    {
        for (std::uint16_t id : {CMD_GET_INPUT_SIGNAL, CMD_EDID_TIMING, CMD_GET_MPIP_WINDOW}) {
            sim::ProcessorSimulator::Responder answer = processor.ResponderFor(id);
            processor.SetResponder(id, [answer, held = heldAnswers](const CommandFrame &f, const sim::SimState &s) {
                std::vector<sim::Answer> answers = answer(f, s);
                std::lock_guard lock(held->lock);
                held->answers.insert(held->answers.end(), answers.begin(), answers.end());
                return std::vector<sim::Answer>{};
            });
        }
    }
    bool ReleaseQueryAnswers()
    {
        std::vector<sim::Answer> answers;
        {
            std::lock_guard lock(heldAnswers->lock);
            answers.swap(heldAnswers->answers);
        }
        if (answers.empty())
            return false;
        for (const sim::Answer &answer : answers)
            processor.SendTo(answer, processor.Datagrams().back().from);
        return AnswersTaken();
    }

    // Connection > Network, Connect to the processor again: the link starts
    // its send queues afresh, and the processor's first state report reads
    // it back.
    void ConnectOverTheNetworkAgain()
    {
        const int reads = processorModel.ReadAllRequests();
        CNetWorkDlg *dialog =
            testing_support::ConnectByTheNetworkDialog(*window, QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"));
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); }, 10000));
        ASSERT_TRUE(ReadBackDone(reads + 1));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
        ASSERT_TRUE(AllAnswered());
    }

    // After the read of `read`, the windows ask for the settings of its
    // ports: what the canvas's inputs and outputs then show, as `answer` says.
    void AskForTheReadsPorts(Answering answer, const sim::ProcessorState &read);

    // The processor loses the port lists of its first answer to the read
    // and the acknowledgement of the request that brought it: the link
    // sends that request again, and the answer to it brings the port lists
    // after the first answer's layer records.
    void PortListsComeByTheResend()
    {
        auto answers = std::make_shared<int>(0);
        processorModel.LoseReports([answers](const CommandFrame &f, int) {
            const bool inputs = f.id() == RPL_INPUT_PORT_INFO;
            if (inputs && (f.params()[2] | f.params()[3] << 8) == 0)
                ++*answers; // an answer begins
            return (inputs || f.id() == RPL_OUTPUT_PORT_INFO) && *answers == 1;
        });
        auto lost = std::make_shared<bool>(false);
        processor.LoseAcks(
            [lost](const CommandFrame &f) { return IsReadRequest(f) && !std::exchange(*lost, true); });
    }

    // The read's requests (read all, a preset recalled) the processor took
    // after its first `frames` frames, the link's resends among them.
    int ReadRequestsSince(std::size_t frames) const
    {
        const auto all = processor.Frames();
        return int(std::count_if(all.begin() + std::ptrdiff_t(std::min(frames, all.size())), all.end(),
                                 IsReadRequest));
    }

    // File > Save Project: the operator's layout is the project.
    void SaveTheProject()
    {
        projects->Commands().Hooks().chooseSaveFile = [this] { return path(QStringLiteral("show.pro")); };
        QSignalSpy saves(&projects->Session(), &ProjectSession::saveFinished);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kSaveProject)));
        ASSERT_TRUE(saves.count() > 0 || saves.wait(10000));
        ASSERT_TRUE(saves.first().at(1).toBool());
        ASSERT_TRUE(Settled());
        savedFile = test::readAll(CurrentProjectFile());
        ASSERT_EQ(test::OpenLayersSavedIn(savedFile), operatorsLayers);
    }

    // The scene "Hall" made of the layout shown, then laid over it for a look.
    void LookAtAScene()
    {
        QTest::mouseClick(window->NavigationBar()->Button(kPanelScenes), Qt::LeftButton);
        CSceneInfoDlg *scenes = ScenesPanel(host());
        ASSERT_NE(scenes, nullptr);
        scenes->SetNamePrompt([] { return std::optional<QString>(QStringLiteral("Hall")); });
        QTest::mouseClick(scenes, Qt::LeftButton, {}, scenes->SlotTile(0).center());
        ASSERT_TRUE(Settled());
        // Closed and opened again, as an operator comes back to look at it.
        QTest::mouseClick(scenes->controlAs<CGdipButton>(SceneTilePanel::kCloseButton), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scenes->isVisible(); }, 5000));
        QTest::mouseClick(window->NavigationBar()->Button(kPanelScenes), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->isVisible(); }, 5000));
        QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
        QTest::mouseDClick(scenes, Qt::LeftButton, {}, CSceneInfoDlg::PictureArea(scenes->SlotTile(0)).center());
        ASSERT_TRUE(loads.wait(10000));
        ASSERT_TRUE(loads.first().at(1).toBool());
        ASSERT_TRUE(Settled());
        ASSERT_TRUE(window->Sync().Layout().HoldsUnkeptLook());
    }

    // A download the processor takes the screens of and then stops
    // answering: the program keeps its layout, the processor holds no layer.
    void CutADownload()
    {
        ASSERT_TRUE(testing_support::DownloadCutAfterTheScreens(*window, processor, processorModel));
        ASSERT_TRUE(window->Sync().Timers().fire(WriteBackSequence::kTimerExchangeAnswer));
        ASSERT_TRUE(window->Sync().Layout().CutPending());
        processor.SetPackageResponder([this](std::span<const std::uint8_t, LargePackage::kSize> package) {
            return processorModel.OnScenePackage(package);
        });
    }

    // Download Data from the menu, the processor holding back its answer to
    // the first table until ReleaseTheDownload: the exchange stays open
    // (its busy display has ended, the menu is free).
    struct HeldPackage {
        std::mutex lock;
        bool holding = true;
        std::vector<std::uint8_t> package;
    };
    std::shared_ptr<HeldPackage> held = std::make_shared<HeldPackage>();
    std::size_t exchangesBefore = 0;

    void HoldADownload()
    {
        HoldTheNextExchange();
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
        ASSERT_TRUE(TheExchangeIsHeld());
        ASSERT_FALSE(window->Busy().IsShown());
    }
    // The processor will hold back its answer to the next exchange's first table.
    void HoldTheNextExchange()
    {
        processor.SetPackageResponder([this, held = held](std::span<const std::uint8_t, LargePackage::kSize> package) {
            {
                std::lock_guard lock(held->lock);
                if (held->holding && held->package.empty()) {
                    held->package.assign(package.begin(), package.end());
                    return std::vector<sim::Answer>{};
                }
            }
            return processorModel.OnScenePackage(package);
        });
        exchangesBefore = processorModel.ExchangeReplies().size();
    }
    bool TheExchangeIsHeld()
    {
        return QTest::qWaitFor(
                   [&] {
                       std::lock_guard lock(held->lock);
                       return !held->package.empty();
                   },
                   10000)
               && window->Sync().WriteBack().Writing();
    }

    // The processor takes the held table now, and the rest of the download.
    void ReleaseTheDownload()
    {
        std::vector<std::uint8_t> package;
        {
            std::lock_guard lock(held->lock);
            held->holding = false;
            package.swap(held->package);
        }
        ASSERT_EQ(package.size(), std::size_t(LargePackage::kSize));
        for (const sim::Answer &answer :
             processorModel.OnScenePackage(std::span<const std::uint8_t, LargePackage::kSize>(package.data(),
                                                                                              LargePackage::kSize)))
            processor.SendTo(answer, processor.Datagrams().back().from);
        ASSERT_TRUE(DownloadDone(exchangesBefore));
    }

    // The operator presses Return at every question, and Cancel ("later")
    // at the cut question.
    void PressReturnAtEveryQuestion(const QString &cutQuestion = {})
    {
        SetMessageResponder([this, cutQuestion](const MessageRequest &request) {
            messages.push_back(request);
            asked << request.text;
            if (!cutQuestion.isEmpty() && request.text == cutQuestion)
                return QMessageBox::Cancel; // later: the layout stays
            if (request.defaultButton != QMessageBox::NoButton)
                return request.defaultButton;
            return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
    }

    // The processor holds another wall by now: fewer layers, the lost one
    // among them.
    void ProcessorHoldsFewerLayers()
    {
        sim::ProcessorState later = processorModel.State();
        int closed = 0;
        for (std::size_t id = 0; id < later.layers.size(); ++id)
            if (later.layers[id].on && closed < kClosedLater && id != kLostLayer) {
                later.layers[id].on = 0;
                ++closed;
            }
        ASSERT_TRUE(later.layers[kLostLayer].on);
        processorModel.SetState(later);
        processorsLayers = OpenLayers(later);
        ASSERT_EQ(processorsLayers, operatorsLayers - kClosedLater);
    }

    // Preset 1 holds a wall of its own, stored earlier.
    void ProcessorHoldsAPreset()
    {
        sim::ProcessorState preset = processorModel.State();
        int open = 0;
        for (sim::SimLayer &layer : preset.layers)
            if (layer.on && open++ >= kPresetLayers)
                layer.on = 0;
        ASSERT_EQ(OpenLayers(preset), kPresetLayers);
        processorModel.StorePreset(0, preset);
    }

    // Connection > COM Connection, Connect: the link is the processor's
    // serial line now, and its opening reads the processor.
    void ConnectOverCom()
    {
        ASSERT_TRUE(line.Start());
        const QString device = QString::fromStdString(line.DevicePath());
        window->SetSerialPortSource(
            [device] { return QList<platform::SerialPortEntry>{{QStringLiteral("COM1"), 1, device}}; });
        testing_support::WhenModal<CComDlg>(
            [](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonConnect)); });
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return services->link().IsSerialOpen(); }, 5000));
    }
    // Connection > COM Connection, Disconnect.
    void DisconnectCom()
    {
        testing_support::WhenModal<CComDlg>(
            [](CComDlg &dialog) { test::ClickAsOperator(dialog.control(CComDlg::kButtonDisconnect)); });
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kComConnection)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !services->link().IsSerialOpen(); }, 5000));
    }

    // File > New Project through its wizard: two screens, no layer, in
    // Project/Wall/Wall.pro.
    void NewProjectByTheWizard()
    {
        const int outputs = window->Sync().Model().normalOutputs + window->Sync().Model().mpipOutputs;
        projects->Commands().Hooks().runWizard = [this, outputs]() -> std::optional<NewProject> {
            CGuideDlg wizard(window.get(), outputs);
            wizard.ProjectPage()->LocationEdit()->setText(path(QStringLiteral("Project")));
            wizard.ProjectPage()->NameEdit()->setText(QStringLiteral("Wall"));
            wizard.ProjectPage()->ChooseType(true);
            wizard.OnNext();
            wizard.ScreenPage()->ScreenEdit()->setText(QStringLiteral("2"));
            wizard.ScreenPage()->CheckScreenCount();
            wizard.Wizard().Choose(0);
            wizard.OnNext();
            EXPECT_EQ(wizard.result(), QDialog::Accepted);
            return wizard.Result();
        };
        QSignalSpy saves(&projects->Session(), &ProjectSession::saveFinished);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kNewProject)));
        ASSERT_TRUE(saves.count() > 0 || saves.wait(10000));
        ASSERT_TRUE(Settled());
        ASSERT_EQ(CurrentProjectFile(), path(QStringLiteral("Project/Wall/Wall.pro")));
    }

    // Schedule > Run Schedule with a schedule that applies `file` at 10:00,
    // started at 9:59:59; RunTheSchedule's second applies it.
    CRunScheduleDlg *runner = nullptr;
    QDateTime scheduleNow{QDate(2024, 3, 7), QTime(9, 59, 59)};
    void ScheduleAFile(const QString &file)
    {
        runner = projects->ScheduleRunnerDlg();
        ASSERT_TRUE(test::RunADailySchedule(*runner, file, path(QStringLiteral("day.smfx")),
                                            [this] { return scheduleNow; }));
    }
    void RunTheSchedule()
    {
        scheduleNow = scheduleNow.addSecs(1);
        runner->OnRunTimer();
    }

    // The writer acts in the pause of a read Upload Data or the link's
    // return asked for (the processor holding fewer layers): that read never
    // begins, and the writer's layout is what the canvas shows, the processor
    // holds where the writer wrote it, and Exit writes (Return at every
    // question).
    void WriterInTheReadsPause(const WriterCase &c);

    // What the writer does, as the operator or the processor starts it.
    void Write(Writer writer)
    {
        switch (writer) {
        case Writer::LinkBack:
            // Silent past the watchdog, then back: its first state report reads it.
            ProcessorFallsSilent();
            processor.SetFault(Fault::None);
            BringLinkUp();
            break;
        case Writer::UploadData:
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
            break;
        case Writer::LostChangesYes: {
            // As the link handler offers it when a change was given up: the
            // question comes at the next turn of the event loop, and Yes
            // reads, whose first step asks for the device information.
            const std::size_t frames = processor.Frames().size();
            static_cast<ReplyHandlerHost &>(*window).TellLostChanges([] {});
            ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceInfoAskedSince(frames); }, 10000));
            break;
        }
        case Writer::ProcessorAsks: {
            const std::size_t frames = processor.Frames().size();
            CommandFrame::Params params = CommandFrame::blankParams();
            params[0] = 9;
            params[1] = 0;
            const auto frame = CommandFrame::build(RPL_DATA_EXCHANGE, params);
            processor.SendTo({frame.bytes().begin(), frame.bytes().end()}, processor.Datagrams().back().from);
            // Taken once the read it asks for has asked for the device information.
            ASSERT_TRUE(QTest::qWaitFor([&] { return DeviceInfoAskedSince(frames); }, 10000));
            break;
        }
        case Writer::PresetRecall:
            ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kLoadPresetFirst)));
            break;
        default: FAIL() << "a writer of the read's pause";
        }
    }
};

void LayoutWriters::WriterInTheReadsPause(const WriterCase &c)
{
    SaveTheProject();
    ASSERT_FALSE(HasFatalFailure());
    // The pause never ends by itself: the test ends it where the read
    // would begin.
    ReadBackTiming timing;
    timing.deviceInfoWaitMs = 600000;
    timing.powerUpPollMs = 600000;
    timing.readTimeoutMs = 600000;
    timing.roundQuietMs = 600000;
    window->Sync().ReadBack().SetTiming(timing);
    if (c.writer == Writer::FileApplied) {
        ScheduleAFile(CurrentProjectFile());
        ASSERT_FALSE(HasFatalFailure());
    }
    ProcessorHoldsFewerLayers();
    ASSERT_FALSE(HasFatalFailure());
    asked.clear();
    PressReturnAtEveryQuestion();

    const bool serial = c.writer == Writer::ComDisconnect;
    // Over the COM port, its opening is the link's return.
    if (serial) {
        ConnectOverCom();
        ASSERT_FALSE(HasFatalFailure());
    }
    QStringList expected;
    if (c.answer == Answering::InUploadsPause) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsConnected(); }, 10000));
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
        expected << QStringLiteral("Get Data From Desitination ?");
    } else if (!serial) {
        ProcessorFallsSilent();
        processor.SetFault(Fault::None);
        BringLinkUp();
    }
    QtSyncTimers &timers = window->Sync().Timers();
    // 0x0250 has left: the read waits out its pause.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.isActive(ReadBackSequence::kTimerAfterDeviceInfo); }, 10000));

    int shown = operatorsLayers;
    QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
    switch (c.writer) {
    case Writer::DownloadData:
        // Its exchange stays open past the pause's end.
        HoldADownload();
        break;
    case Writer::OpenProject: {
        const QString project = CurrentProjectFile();
        projects->Commands().Hooks().chooseOpenFile = [project] { return project; };
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kOpenProject)));
        ASSERT_TRUE(loads.wait(10000));
        ASSERT_TRUE(Settled());
        break;
    }
    case Writer::FileApplied:
        // The file goes to the processor, its exchange open past the pause's end.
        HoldTheNextExchange();
        RunTheSchedule();
        ASSERT_TRUE(loads.wait(10000));
        ASSERT_TRUE(TheExchangeIsHeld());
        break;
    case Writer::NewProject:
        NewProjectByTheWizard();
        shown = OpenLayersShown();
        ASSERT_NE(shown, processorsLayers);
        break;
    case Writer::ResetToDefault:
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kResetToDefault)));
        expected << MainWindowTexts::ResetToDefault();
        shown = 0;
        break;
    case Writer::PresetRecall:
        // Preset 1 is empty: the processor reports what it holds.
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kLoadPresetFirst)));
        shown = processorsLayers;
        break;
    case Writer::ComDisconnect: DisconnectCom(); break;
    default: FAIL() << "not a writer of the read's pause";
    }
    ASSERT_FALSE(HasFatalFailure());

    // Where the pause would have ended, the read would begin.
    const bool paused = timers.isActive(ReadBackSequence::kTimerAfterDeviceInfo);
    EXPECT_FALSE(paused) << "the writer left the read waiting to begin";
    if (paused)
        timers.fire(ReadBackSequence::kTimerAfterDeviceInfo);
    if (c.writer == Writer::DownloadData || c.writer == Writer::FileApplied) {
        ReleaseTheDownload();
        ASSERT_FALSE(HasFatalFailure());
        processorsLayers = operatorsLayers;
    }
    ReadBackSequence &read = window->Sync().ReadBack();
    if (read.Reading()) {
        EXPECT_EQ(c.writer, Writer::PresetRecall) << "a read began after the writer";
        if (!serial)
            ReadToItsEnd();
        ASSERT_FALSE(HasFatalFailure());
    }
    if (services->link().IsConnected()) {
        ASSERT_TRUE(AllAnswered());
    } else {
        // The link closed as the writer acted: its report of its end, and
        // what that tells, are handled, and no answer on its way lights the
        // lamp again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsConnected(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->IsConnected());
    }
    EXPECT_FALSE(read.InItsPause());
    EXPECT_EQ(OpenLayers(processorModel.State()), processorsLayers);
    EXPECT_EQ(OpenLayersShown(), shown);
    EXPECT_EQ(asked, expected);

    // File > Exit, Return at every question.
    asked.clear();
    const QString project = CurrentProjectFile();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 20000));
    QStringList atClose{MainWindowTexts::Exit()};
    if (c.writer == Writer::ResetToDefault) {
        // The emptied layout is not written over the project without a Yes.
        atClose << LoadLangString(u"IDS_CLOSE_EMPTY_LAYOUT").arg(project);
        EXPECT_EQ(test::readAll(project), savedFile);
    } else {
        EXPECT_EQ(test::OpenLayersSavedIn(test::readAll(project)), shown);
    }
    EXPECT_EQ(asked, atClose);
}

void LayoutWriters::AskForTheReadsPorts(Answering answer, const sim::ProcessorState &read)
{
    ExpectSettingsOf(read);
    // What the processor holds now, and an answer it gave before the read.
    const sim::ProcessorState now = WithOtherSettings(read, false);
    const sim::ProcessorState earlier = WithOtherSettings(now, false);
    switch (answer) {
    case Answering::AnsweredThenRepeated:
        processorModel.SetState(now);
        AskForTheReadsPortsSettings(read);
        ASSERT_TRUE(AllAnswered());
        ASSERT_TRUE(AnswerTheTimingQuery(now));
        ExpectSettingsOf(now);
        ASSERT_TRUE(AnswerAgain(sim::ReadAllReports(read)));
        ExpectSettingsOf(now);
        break;
    case Answering::RepeatedBeforeAsked: {
        processorModel.SetState(now);
        // The queries wait behind another the processor does not acknowledge yet.
        auto acknowledging = std::make_shared<std::atomic<bool>>(false);
        processor.LoseAcks([acknowledging](const CommandFrame &f) {
            return f.id() == CMD_GET_VGA_CLOCK && !acknowledging->load();
        });
        const CommandFrame::Params clock = QueryParams(read.inputs[1].id);
        const std::size_t framesBefore = processor.Frames().size();
        services->link().SendCommand(CMD_GET_VGA_CLOCK, clock);
        AskForTheReadsPortsSettings(read);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto frames = processor.Frames();
                return std::count(frames.begin(), frames.end(), CommandFrame::build(CMD_GET_VGA_CLOCK, clock)) > 0;
            },
            10000));
        ASSERT_TRUE(AnswerAgain(QueriedSettingsReports(earlier)));
        const auto frames = processor.Frames();
        ASSERT_EQ(std::count_if(frames.begin() + std::ptrdiff_t(framesBefore), frames.end(),
                                [](const CommandFrame &f) { return f.id() == CMD_GET_INPUT_SIGNAL; }),
                  0);
        ExpectSettingsOf(read);
        acknowledging->store(true);
        ASSERT_TRUE(AllAnswered());
        ASSERT_TRUE(AnswerTheTimingQuery(now));
        ExpectSettingsOf(now);
        break;
    }
    case Answering::RepeatedWhileAsked:
        processorModel.SetState(now);
        HoldQueryAnswers();
        AskForTheReadsPortsSettings(read);
        ASSERT_TRUE(AllAnswered());
        ASSERT_TRUE(AnswerAgain(sim::ReadAllReports(read)));
        ExpectSettingsOf(read);
        ASSERT_TRUE(ReleaseQueryAnswers());
        ASSERT_TRUE(AnswerTheTimingQuery(now));
        ExpectSettingsOf(now);
        break;
    case Answering::AskedTillQueuesDropped:
        WithholdQueriedSettings();
        AskForTheReadsPortsSettings(read);
        ASSERT_TRUE(AllAnswered());
        ConnectOverTheNetworkAgain();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(AnswerAgain(QueriedSettingsReports(earlier)));
        ExpectSettingsOf(read);
        break;
    case Answering::AskedTillSilence: {
        WithholdQueriedSettings();
        AskForTheReadsPortsSettings(read);
        ASSERT_TRUE(AllAnswered());
        // The link's clock as the queries see it moves on past their wait.
        CFXSocket &link = services->link();
        auto ahead = std::make_shared<std::atomic<std::int64_t>>(0);
        window->Sync().Model().askedQueries->SetTiming({[&link, ahead] { return link.Now() + ahead->load(); }, {}});
        ahead->store(link.AnswerWaitMs() + 1);
        ASSERT_TRUE(AnswerAgain(QueriedSettingsReports(earlier)));
        ExpectSettingsOf(read);
        break;
    }
    default: FAIL() << "not a row of the read's ports";
    }
}

TEST_P(LayoutWriters, TheCanvasTheQuestionsAndTheProjectFollowWhereTheLayoutCameFrom)
{
    const WriterCase c = GetParam();
    if (InTheReadsPause(c)) {
        WriterInTheReadsPause(c);
        return;
    }
    SaveTheProject();
    ASSERT_FALSE(HasFatalFailure());
    ProcessorHoldsFewerLayers();
    ASSERT_FALSE(HasFatalFailure());
    const sim::ProcessorState later = processorModel.State();

    switch (c.answer) {
    case Answering::Whole: break;
    case Answering::InPart:
        processorModel.LoseReports([](const CommandFrame &f, int) {
            return f.id() == RPL_LAYER && (f.params()[28] << 8 | f.params()[30]) == kLostLayer;
        });
        break;
    case Answering::Nothing:
        // It answers its polls, not the read (nor a recall).
        Withhold(CMD_READ_DATA, [](const CommandFrame &) { return true; });
        Withhold(CMD_PRESET, [](const CommandFrame &) { return true; });
        break;
    case Answering::CutPending:
        CutADownload();
        ASSERT_FALSE(HasFatalFailure());
        processorsLayers = 0;
        break;
    case Answering::DuringLook:
        LookAtAScene();
        ASSERT_FALSE(HasFatalFailure());
        break;
    case Answering::PortListsLost:
        // Every answer of the read lacks the port lists: nothing of it can be shown.
        processorModel.LoseReports([](const CommandFrame &f, int) {
            return f.id() == RPL_INPUT_PORT_INFO || f.id() == RPL_OUTPUT_PORT_INFO;
        });
        break;
    case Answering::DuringDownload:
        if (c.writer == Writer::PresetRecall) {
            ProcessorHoldsAPreset();
            ASSERT_FALSE(HasFatalFailure());
        }
        HoldADownload();
        ASSERT_FALSE(HasFatalFailure());
        break;
    case Answering::RepeatedAfter:
    case Answering::InUploadsPause:
    case Answering::InLinkBacksPause: break;
    case Answering::PortListsResent: PortListsComeByTheResend(); break;
    default: break; // the windows' queries after the read
    }

    const QString cutQuestion = MainWindowTexts::CutDownloadQuestion(
        c.writer == Writer::ProcessorAsks    ? ReadAsker::ProcessorAsked
        : c.writer == Writer::LostChangesYes ? ReadAsker::LostChanges
                                             : ReadAsker::LinkOpened);
    PressReturnAtEveryQuestion(cutQuestion);
    const sim::ProcessorState earlier = state;
    const int readsBefore = processorModel.ReadAllRequests();
    const std::size_t presetCommandsBefore = processorModel.PresetCommands().size();
    const std::size_t framesBefore = processor.Frames().size();
    Write(c.writer);
    ASSERT_FALSE(HasFatalFailure());
    const bool readsAfterDownload = c.answer == Answering::DuringDownload && c.writer != Writer::LostChangesYes;
    if (c.answer == Answering::DuringDownload) {
        // The read waits: nothing of the processor's is read while the
        // exchange is open, and the download writes what it copied. A
        // recall would land between the download's tables: it waits too.
        ASSERT_TRUE(AllAnswered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Sync().ReadBack().InItsPause(); }, 10000));
        EXPECT_FALSE(window->Sync().ReadBack().Reading());
        EXPECT_EQ(processorModel.ReadAllRequests(), readsBefore);
        EXPECT_EQ(processorModel.PresetCommands().size(), presetCommandsBefore);
        ReleaseTheDownload();
        ASSERT_FALSE(HasFatalFailure());
        if (c.writer == Writer::PresetRecall) {
            // Recalled once the download is over: the processor holds the preset.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return processorModel.PresetCommands().size() > presetCommandsBefore; }, 10000));
            processorsLayers = kPresetLayers;
        } else {
            EXPECT_EQ(OpenLayers(processorModel.State()), operatorsLayers);
            processorsLayers = operatorsLayers;
        }
    }

    // Who may read over the operator's layout with a cut download pending:
    // the operator alone; anyone else's read waits for the operator's choice.
    const bool operatorsRead = c.writer == Writer::UploadData || c.writer == Writer::PresetRecall;
    const bool reads = (c.answer != Answering::CutPending || operatorsRead)
                       && (c.answer != Answering::DuringDownload || readsAfterDownload);
    if (reads) {
        ReadToItsEnd();
        ASSERT_FALSE(HasFatalFailure());
        // The processor's earlier answer, brought again by a resend of the
        // link, its settings other than those read: no read waits for it,
        // nor a window's query of another port's setting, and nothing of it
        // is stored.
        if (c.answer == Answering::RepeatedAfter) {
            ExpectSettingsOf(later);
            AskForOtherPortsSettings(later);
            ASSERT_FALSE(HasFatalFailure());
            sim::ProcessorState repeated = WithOtherSettings(later);
            repeated.layers = earlier.layers;
            ASSERT_TRUE(AnswerAgain(sim::ReadAllReports(repeated)));
            ExpectSettingsOf(later);
        }
        if (AsksForTheReadsPorts(c.answer)) {
            AskForTheReadsPorts(c.answer, later);
            ASSERT_FALSE(HasFatalFailure());
        }
        // The resend's answer came in the read's round and completed it:
        // the request went twice, and no round asked again.
        if (c.answer == Answering::PortListsResent) {
            EXPECT_EQ(ReadRequestsSince(framesBefore), 2);
        }
    } else if (c.answer == Answering::DuringDownload) {
        ASSERT_TRUE(AllAnswered());
        EXPECT_EQ(processorModel.ReadAllRequests(), readsBefore);
    } else {
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked.contains(cutQuestion); }, 10000));
        ASSERT_TRUE(AllAnswered());
        EXPECT_EQ(processorModel.ReadAllRequests(), readsBefore);
    }

    int shown = processorsLayers;
    const bool readInPart = c.answer == Answering::InPart
                            || (c.answer == Answering::PortListsLost && c.writer == Writer::ProcessorAsks);
    QStringList expected;
    if (c.writer == Writer::UploadData)
        expected << QStringLiteral("Get Data From Desitination ?");
    if (c.writer == Writer::LostChangesYes)
        expected << MainWindowTexts::SendsNotConfirmed();
    const QString notShown = LoadLangString(u"IDS_READ_NO_PORTS_KEPT");
    switch (c.answer) {
    case Answering::Whole:
    case Answering::RepeatedAfter:
    case Answering::PortListsResent:
    case Answering::DuringLook: break;
    case Answering::DuringDownload:
        shown = processorsLayers;
        if (c.writer == Writer::PresetRecall) {
            expected << LoadLangString(u"IDS_PRESET_AFTER_DOWNLOAD");
            EXPECT_EQ(OpenLayers(processorModel.State()), kPresetLayers);
        } else if (readsAfterDownload) {
            expected << LoadLangString(u"IDS_READ_AFTER_DOWNLOAD");
        }
        break;
    case Answering::InUploadsPause:
    case Answering::InLinkBacksPause:
    case Answering::AnsweredThenRepeated:
    case Answering::RepeatedBeforeAsked:
    case Answering::RepeatedWhileAsked:
    case Answering::AskedTillQueuesDropped:
    case Answering::AskedTillSilence: break;
    case Answering::PortListsLost:
        if (readInPart) {
            // The processor's own request reads over the ports shown: what
            // came is shown, in part.
            expected << ReadBackSequence::IncompleteText(window->Sync().Layout().Lacking(), services->outputs(), services->layers());
            break;
        }
        shown = operatorsLayers;
        expected << notShown;
        break;
    case Answering::InPart:
        shown = processorsLayers - 1;
        expected << ReadBackSequence::IncompleteText(window->Sync().Layout().Lacking(), services->outputs(), services->layers());
        EXPECT_TRUE(expected.back().contains(LoadLangString(u"IDS_READ_MISSING_LAYER_PLACES_ONLY").arg(kLostLayer + 1).arg(1)));
        break;
    case Answering::Nothing:
        shown = operatorsLayers;
        expected << ReadBackSequence::NothingReadText();
        break;
    case Answering::CutPending:
        if (!operatorsRead) {
            shown = operatorsLayers;
            expected << cutQuestion;
        }
        break;
    }
    EXPECT_EQ(OpenLayersShown(), shown);
    // What a read with no port list tells names what came of it: its start is checked.
    if (c.answer == Answering::PortListsLost && !asked.isEmpty() && asked.back().startsWith(notShown))
        asked.back() = notShown;
    EXPECT_EQ(asked, expected);
    EXPECT_EQ(window->Sync().Layout().HoldsUnkeptLook(), false);
    if (c.answer == Answering::DuringLook) {
        // The operator comes back to the scene views and leaves them: the
        // look the writer ended has nothing to bring back.
        asked.clear();
        CSceneInfoDlg *scenes = ScenesPanel(host());
        CGdipButton *close = scenes->controlAs<CGdipButton>(SceneTilePanel::kCloseButton);
        // The read left the panel up over another view.
        ASSERT_TRUE(scenes->isVisible());
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scenes->isVisible(); }, 5000));
        QTest::mouseClick(window->NavigationBar()->Button(kPanelScenes), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->isVisible(); }, 5000));
        ASSERT_TRUE(IsSceneView(host()->ViewMode()));
        QTest::mouseClick(close, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !scenes->isVisible(); }, 5000));
        ASSERT_TRUE(Settled());
        EXPECT_EQ(asked, QStringList{});
        EXPECT_EQ(OpenLayersShown(), shown);
    }

    // File > Exit.
    asked.clear();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 20000));
    const QString project = CurrentProjectFile();
    QStringList atClose{MainWindowTexts::Exit()};
    if (readInPart) {
        // No (the default) keeps the file, as the question said: nothing follows it.
        atClose << ProjectTexts::OverwriteWithReadInPartAtClose(
            project, ReadBackSequence::LackingText(window->Sync().Layout().Lacking(), services->outputs(),
                                                   services->layers()));
        EXPECT_EQ(test::readAll(project), savedFile);
    } else {
        EXPECT_EQ(test::OpenLayersSavedIn(test::readAll(project)), shown);
    }
    EXPECT_EQ(asked, atClose);
}

// The program closed while a read runs whose layer records are slow to
// come: the read filled only its own copy, so the canvas still shows the
// operator's layout, and that is what the close writes (Exit, or the
// session's end).
struct CloseDuringARead : LayoutWriters {};

TEST_P(CloseDuringARead, WritesTheLayoutShown)
{
    const bool sessionEnds = GetParam().answer == Answering::Nothing;
    SaveTheProject();
    ASSERT_FALSE(HasFatalFailure());
    ProcessorClosesLayersSlowToReport();
    messages.clear();
    QSignalSpy screens(&window->Sync().Model(), &DeviceModel::screenReported);
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, 10000));
    ASSERT_TRUE(AllAnswered());
    // The ports and screens came into the read's copy; nothing shown changed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().Model().readBackTally.OutputListStored(); }, 10000));
    EXPECT_EQ(screens.count(), 0);
    EXPECT_EQ(OpenLayersShown(), operatorsLayers);

    const QString project = CurrentProjectFile();
    messages.clear();
    if (sessionEnds)
        window->EndWithoutAsking();
    else
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 20000));
    EXPECT_EQ(test::OpenLayersSavedIn(test::readAll(project)), operatorsLayers);
    QStringList shown;
    for (const MessageRequest &m : messages)
        shown << m.text;
    if (sessionEnds)
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
    else
        EXPECT_EQ(shown, (QStringList{MainWindowTexts::Exit()}));
}

INSTANTIATE_TEST_SUITE_P(Closes, CloseDuringARead,
                         ::testing::Values(WriterCase{Writer::UploadData, Answering::Whole},
                                           WriterCase{Writer::UploadData, Answering::Nothing}),
                         [](const ::testing::TestParamInfo<WriterCase> &info) {
                             return std::string(info.param.answer == Answering::Nothing ? "SessionEnd" : "Exit");
                         });

// Download Data over a layout read in part: the slots the read lacked show
// nothing, which the write would put over the processor's; the operator is
// asked, naming them, Yes or No with No the default, and No writes nothing
// while Yes writes the layout.
struct DownloadAfterAPartialRead : LayoutWriters {};

TEST_F(DownloadAfterAPartialRead, AsksBeforeWritingWhatTheReadLacked)
{
    processorModel.LoseReports([](const CommandFrame &f, int) {
        return f.id() == RPL_LAYER && (f.params()[28] << 8 | f.params()[30]) == kLostLayer;
    });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
    ReadToItsEnd();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(window->Sync().Layout().source(), ShownLayout::Source::ReadInPart);
    ASSERT_TRUE(processorModel.State().layers[kLostLayer].on);

    const QString question = LoadLangString(u"IDS_WRITE_READ_IN_PART");
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QStringList questions;
        SetMessageResponder([&](const MessageRequest &request) {
            messages.push_back(request);
            if (!request.text.startsWith(question))
                return QMessageBox::Ok;
            questions << request.text;
            EXPECT_EQ(request.buttons, QMessageBox::Yes | QMessageBox::No);
            EXPECT_EQ(request.defaultButton, QMessageBox::No);
            return answer;
        });
        const std::size_t exchanges = processorModel.ExchangeReplies().size();
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kDownloadData)));
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions[0].contains(LoadLangString(u"IDS_READ_MISSING_LAYER_PLACES_ONLY").arg(kLostLayer + 1).arg(1)))
            << questions[0].toStdString();
        if (answer == QMessageBox::No) {
            ASSERT_TRUE(SentFramesArrived());
            EXPECT_EQ(processorModel.ExchangeReplies().size(), exchanges);
            EXPECT_TRUE(processorModel.State().layers[kLostLayer].on);
        } else {
            ASSERT_TRUE(DownloadDone(exchanges));
            // Written as the operator agreed: the slot the read lacked is closed.
            EXPECT_FALSE(processorModel.State().layers[kLostLayer].on);
            EXPECT_EQ(window->Sync().Layout().source(), ShownLayout::Source::Operator);
        }
    }
}

// Reset To Default after a cut download: the processor starts again and the
// program's layout is emptied, so nothing of the cut is left to choose: the
// next read reads without the question.
struct ResetAfterACut : LayoutWriters {};

TEST_F(ResetAfterACut, EndsTheCut)
{
    CutADownload();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AllAnswered());
    asked.clear();
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        asked << request.text;
        return request.buttons.testFlag(QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
    });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kResetToDefault)));
    ASSERT_EQ(asked, QStringList{MainWindowTexts::ResetToDefault()});
    EXPECT_FALSE(window->Sync().Layout().CutPending());
    // The next read anyone asks for (the link's return, the processor's
    // request) reads without the question.
    EXPECT_TRUE(window->Sync().Layout().MayRead(ReadAsker::LinkOpened));
    EXPECT_TRUE(window->Sync().Layout().MayRead(ReadAsker::ProcessorAsked));
    EXPECT_EQ(asked, QStringList{MainWindowTexts::ResetToDefault()});
}

// Reset To Default empties the layout shown; File > Exit then asks, naming
// the project, before writing that empty layout over it, No the default:
// Return keeps the file, Yes empties it.
struct ExitAfterAReset : LayoutWriters {};

TEST_P(ExitAfterAReset, AsksBeforeWritingTheEmptiedLayoutOverTheProject)
{
    const bool yes = GetParam().answer == Answering::Whole;
    SaveTheProject();
    ASSERT_FALSE(HasFatalFailure());
    PressReturnAtEveryQuestion();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kResetToDefault)));
    ASSERT_EQ(OpenLayersShown(), 0);

    const QString project = CurrentProjectFile();
    const QString question = LoadLangString(u"IDS_CLOSE_EMPTY_LAYOUT").arg(project);
    ASSERT_TRUE(question.contains(project));
    std::optional<MessageRequest> asking;
    asked.clear();
    SetMessageResponder([&](const MessageRequest &request) {
        asked << request.text;
        if (request.text != question)
            return request.defaultButton != QMessageBox::NoButton ? request.defaultButton : QMessageBox::Ok;
        asking = request;
        return yes ? QMessageBox::Yes : request.defaultButton;
    });
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 20000));
    EXPECT_EQ(asked, (QStringList{MainWindowTexts::Exit(), question}));
    ASSERT_TRUE(asking.has_value());
    EXPECT_EQ(asking->buttons, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(asking->defaultButton, QMessageBox::No);
    if (yes) {
        EXPECT_FALSE(ProjectFileHoldsLayout(project));
        EXPECT_NE(test::readAll(project), savedFile);
    } else {
        EXPECT_EQ(test::readAll(project), savedFile);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitAfterAReset,
                         ::testing::Values(WriterCase{Writer::ResetToDefault, Answering::Whole},
                                           WriterCase{Writer::ResetToDefault, Answering::Nothing}),
                         [](const ::testing::TestParamInfo<WriterCase> &info) {
                             return std::string(info.param.answer == Answering::Whole ? "Yes" : "Return");
                         });

// Yes ("download the project again") to the cut question while a scene is
// only looked at: the look is not the project, so nothing is downloaded and
// the cut stays; Exit writes the layout kept before the look.
struct CutQuestionDuringALook : LayoutWriters {};

TEST_F(CutQuestionDuringALook, YesDownloadsNothing)
{
    SaveTheProject();
    ASSERT_FALSE(HasFatalFailure());
    CutADownload();
    ASSERT_FALSE(HasFatalFailure());
    LookAtAScene();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(AllAnswered());
    const std::size_t exchanges = processorModel.ExchangeReplies().size();
    const QString cutQuestion = LoadLangString(u"IDS_CUT_DOWNLOAD_ASK");
    asked.clear();
    SetMessageResponder([&](const MessageRequest &request) {
        messages.push_back(request);
        asked << request.text;
        if (request.text.startsWith(cutQuestion.left(12)))
            return QMessageBox::Yes;
        if (request.defaultButton != QMessageBox::NoButton)
            return request.defaultButton;
        return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    });
    Write(Writer::LostChangesYes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked.contains(LoadLangString(u"IDS_CUT_DOWNLOAD_LOOK")); }, 10000));
    ASSERT_TRUE(AllAnswered());
    EXPECT_EQ(processorModel.ExchangeReplies().size(), exchanges);
    EXPECT_TRUE(window->Sync().Layout().CutPending());
    EXPECT_TRUE(window->Sync().Layout().HoldsUnkeptLook());

    asked.clear();
    EXPECT_EQ(ExitAndCountSavedLayers(CurrentProjectFile()), operatorsLayers);
}

// A project applied while a read runs (as the schedule runner restores one):
// the read stops, what it brought is not shown over the file, and its late
// answers are stored nowhere; Exit writes the file's layout.
struct FileAppliedDuringARead : LayoutWriters {};

TEST_F(FileAppliedDuringARead, StopsTheRead)
{
    SaveTheProject();
    ASSERT_FALSE(HasFatalFailure());
    // The layer records are slow to come: the read is still under way.
    const sim::ProcessorState later = ProcessorClosesLayersSlowToReport();
    asked.clear();
    AnswerYes();
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kUploadData)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Sync().ReadBack().Reading(); }, 10000));
    ASSERT_TRUE(AllAnswered());

    QSignalSpy loads(&projects->Session(), &ProjectSession::loadFinished);
    projects->Session().LoadProjectWithProgress(CurrentProjectFile());
    ASSERT_TRUE(loads.wait(10000));
    ASSERT_TRUE(loads.first().at(1).toBool());
    ASSERT_TRUE(Settled());
    EXPECT_FALSE(window->Sync().ReadBack().Reading());
    processorModel.LoseReports({});
    ASSERT_TRUE(AnswerAgain(sim::ReadAllReports(later)));
    EXPECT_EQ(OpenLayersShown(), operatorsLayers);
    EXPECT_EQ(window->Sync().Layout().source(), ShownLayout::Source::Operator);

    EXPECT_EQ(ExitAndCountSavedLayers(CurrentProjectFile()), operatorsLayers);
}

// File > New Project while a scene is shown for a look: the new project is
// the operator's layout, and Exit writes it into the new project's file, not
// the layout kept before the look.
struct NewProjectDuringALook : LayoutWriters {};

TEST_F(NewProjectDuringALook, ExitWritesTheNewProjectsLayout)
{
    SaveTheProject();
    ASSERT_FALSE(HasFatalFailure());
    LookAtAScene();
    ASSERT_FALSE(HasFatalFailure());
    AnswerYes();
    NewProjectByTheWizard();
    ASSERT_FALSE(HasFatalFailure());
    const QString project = CurrentProjectFile();
    const int shown = OpenLayersShown();
    ASSERT_NE(shown, operatorsLayers);

    EXPECT_EQ(ExitAndCountSavedLayers(project), shown);
}

std::vector<WriterCase> AllCases()
{
    std::vector<WriterCase> cases;
    for (Writer w : {Writer::LinkBack, Writer::UploadData, Writer::LostChangesYes, Writer::ProcessorAsks,
                     Writer::PresetRecall})
        for (Answering a : {Answering::Whole, Answering::InPart, Answering::Nothing, Answering::PortListsLost,
                            Answering::CutPending, Answering::DuringLook, Answering::DuringDownload,
                            Answering::RepeatedAfter, Answering::PortListsResent}) {
            // The link's loss during a download cuts it: that is the cut's column.
            if (w == Writer::LinkBack && a == Answering::DuringDownload)
                continue;
            cases.push_back({w, a});
        }
    // The windows' queries after a read: whoever asked for the read.
    for (Answering a : {Answering::AnsweredThenRepeated, Answering::RepeatedBeforeAsked, Answering::RepeatedWhileAsked,
                        Answering::AskedTillQueuesDropped, Answering::AskedTillSilence})
        cases.push_back({Writer::UploadData, a});
    for (Writer w : {Writer::DownloadData, Writer::OpenProject, Writer::FileApplied, Writer::NewProject,
                     Writer::ResetToDefault, Writer::PresetRecall, Writer::ComDisconnect})
        for (Answering a : {Answering::InUploadsPause, Answering::InLinkBacksPause})
            cases.push_back({w, a});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryWriter, LayoutWriters, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<WriterCase> &info) { return WriterCaseName(info.param); });

} // namespace
} // namespace slate
