// The Ethernet input panel on a loopback link to simulated boards: ports
// known, addresses, camera lists of every length, layouts and status, each
// shown by the panel; a layout change and an account reach the boards.
#include "device/JobQueue.h"
#include "device/files/LanguageFile.h"
#include "device/link/CFXSocket.h"
#include "device/link/QueuedCallback.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ReplyIds.h"
#include "inputs/CEthInputDlg.h"
#include "inputs/CameraListImporter.h"
#include "inputs/EthBoardCommands.h"
#include "inputs/EthernetQueryTimers.h"
#include "platform/ProgramFolder.h"
#include "platform/Workbook.h"
#include "platform/WorkbookModule.h"
#include "platform/XlsReaderProcess.h"
#include "projects/ProjectDocument.h"
#include "shell/DefaultFiles.h"
#include "projects/ProjectSectionRegistry.h"
#include "sim/procsim/ProcessorSimulator.h"
#include "sim/procsim/SimEthernetBoards.h"
#include "support/LeftFiles.h"
#include "support/StoppedWrites.h"
#include "support/OperatorClicks.h"
#include "sim/procsim/SimulatorLink.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace slate;

namespace {

constexpr PortId kPorts[] = {0x3000, 0x3001, 0x3002, 0x3003};

// The panel's button that reads `text` (the last, were there more); null when none does.
QAbstractButton *ButtonReading(const QWidget &panel, const QString &text)
{
    QAbstractButton *found = nullptr;
    for (QAbstractButton *button : panel.findChildren<QAbstractButton *>())
        if (button->text() == text)
            found = button;
    return found;
}

sim::SimEthernetBoards::Port SimPort(PortId id, int cameras, std::uint8_t last)
{
    sim::SimEthernetBoards::Port port;
    port.portId = id;
    port.ip = {127, 0, 35, last};
    for (int k = 0; k < cameras; ++k)
        port.cameras.push_back(std::uint8_t(2 + k));
    port.layoutType = 1;
    port.cells = {2, 3, 0, 0};
    return port;
}

struct EthPanelLoopback : testing::Test {
    QTemporaryDir folder;
    JobQueue jobs;
    sim::SimEthernetBoards boards{{SimPort(kPorts[0], 3, 200), SimPort(kPorts[1], 25, 201),
                                   SimPort(kPorts[2], 26, 202), SimPort(kPorts[3], 60, 203)}};
    sim::ProcessorSimulator processor{"127.0.0.35"};
    std::unique_ptr<CFXSocket> link;
    std::unique_ptr<CEthInputDlg> panel;
    std::unique_ptr<EthernetQueryTimers> timers;
    std::vector<QString> told;
    int busy = 0;
    int busyShown = 0; // busy displays started, ended or not
    // What the processor calls the ports, after their number.
    QString nameTail = QStringLiteral("-Eth");
    // The file the operator picks.
    QString picked;
    // The busy display of a workbook read: held (with its text), ended.
    std::vector<QString> workHeld;
    int workEnded = 0;
    // Reads workbooks on the job queue in place of the program's reader.
    CameraListImporter::Reader reader;
    // Writes the operator's exports on the job queue in place of the program's writer.
    std::function<bool(const QString &, const CameraListExporter::Rows &, QString *)> writer;

    void SetUp() override
    {
        boards.Install(processor);
        ASSERT_TRUE(processor.Start());
        Open();
        ASSERT_FALSE(HasFatalFailure());
    }

    // The program's side: the link, the panel and its reply routes.
    void Open()
    {
        link = sim::ConnectedLinkTo(processor, QStringLiteral("127.0.0.35"));
        ASSERT_TRUE(link);
        CEthInputDlg::Services services;
        services.send = [this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); };
        services.postBusy = [this](bool on) {
            busy += on ? 1 : -1;
            busyShown += on ? 1 : 0;
        };
        services.portName = [this](PortId id) { return QString::number((id & 0x7F) + 1) + nameTail; };
        services.ethernetInputs = [] { return std::vector<PortId>(std::begin(kPorts), std::end(kPorts)); };
        services.language = [] { return QStringLiteral("English"); };
        services.ask = [this](QWidget *, const QString &text, const QString &, QMessageBox::StandardButtons) {
            told.push_back(text);
            return QMessageBox::Ok;
        };
        services.pickFile = [this](bool, const QString &, const QString &) { return picked; };
        services.dataFolder = folder.path() + "/";
        services.cameraDefaults = {"admin", "admin"};
        services.holdBusy = [this](const QString &text) { workHeld.push_back(text); };
        services.endBusy = [this] { ++workEnded; };
        services.readWorkbook = [this](const QString &path) {
            return reader ? reader(path) : platform::ReadWorkbook(path);
        };
        services.writeWorkbook = [this](const QString &path, const CameraListExporter::Rows &rows, QString *error) {
            return writer ? writer(path, rows, error) : WriteCameraList(path, rows, error);
        };
        panel = std::make_unique<CEthInputDlg>(jobs, services);
        panel->resize(1400, 760);
        timers = std::make_unique<EthernetQueryTimers>(
            EthernetQueryTimers::Hooks{[this](std::uint16_t id, const CommandFrame::Params &p) { link->SendCommand(id, p); }});
        timers->SetPeriod(EthernetQueryTimers::kTimerPortQuery, 1);
        timers->SetPeriod(EthernetQueryTimers::kTimerStatusQuery, 1);
        auto on = [this](std::int16_t key, std::function<void(const ReplyRecord &)> handler) {
            link->RegisterCallback(MakeQueuedCallback(panel.get(), std::move(handler)), key);
        };
        on(RPL_ETH_DEVICE_LIST, [this](const ReplyRecord &r) { panel->State().OnCameraList(std::get<_ETHPORT_INFO>(r)); });
        on(RPL_ETH_PORT_ADDRESS, [this](const ReplyRecord &r) { panel->State().OnPortAddress(std::get<EthPortAddressReply>(r)); });
        on(RPL_ETH_PORT_TYPE, [this](const ReplyRecord &r) {
            panel->State().OnPortType(std::get<EthPortTypeReply>(r));
            timers->OnPortTypeReply(panel->Boards().PortCount());
        });
        on(RPL_ETH_PORT_STATUS, [this](const ReplyRecord &r) { panel->State().OnPortStatus(std::get<EthPortStatusReply>(r)); });
        on(RPL_ETH_DEVICE_REMOVED, [this](const ReplyRecord &r) { panel->State().OnCamerasRemoved(std::get<RawReply32>(r)); });
    }

    // The program closed: what the panel still had to write is written.
    void Close()
    {
        link.reset(); // its threads go before the panel they post to
        timers.reset();
        panel.reset();
    }

    void TearDown() override
    {
        Close();
        processor.Stop();
    }

    // The four ports reported with their camera lists.
    bool fillPorts()
    {
        panel->State().SetPortCount(4);
        timers->OnInputPortsComplete(panel->Boards().PortCount());
        const auto &ports = panel->Boards().Ports();
        return QTest::qWaitFor(
            [&] {
                return ports.size() == 4 && ports[0].cameraBytes.size() == 3 && ports[1].cameraBytes.size() == 25
                       && ports[2].cameraBytes.size() == 26 && ports[3].cameraBytes.size() == 60
                       && panel->State().ImportsPending() == 0;
            },
            20000);
    }

    // The operator's import, read and applied.
    bool importAsOperator(QAbstractButton *import)
    {
        return test::ClickAsOperator(import) && QTest::qWaitFor([&] { return panel->State().ImportsPending() == 0; }, 20000);
    }

    std::size_t framesWith(std::uint16_t id)
    {
        std::size_t n = 0;
        for (const CommandFrame &f : processor.Frames())
            n += f.id() == id;
        return n;
    }
};

TEST_F(EthPanelLoopback, PortsAddressesCameraListsLayoutsAndStatus)
{
    ASSERT_TRUE(fillPorts());
    const auto &ports = panel->Boards().Ports();
    // Every port reported its layout once: the off cameras and the status were asked.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers->PortTypeReplies() >= 4 && framesWith(CMD_ETH_PORT_STATUS) >= 1; },
                                20000));
    EXPECT_EQ(framesWith(CMD_ETH_PORT_TYPE), 4u); // one layout request per port
    EXPECT_EQ(ports[3].cameraBytes[59], 61);
    EXPECT_EQ(panel->State().GetPortIpText(kPorts[2]), "127.0.35.202");
    EXPECT_TRUE(ports[0].ready);
    EXPECT_EQ(ports[0].cellCameras[1], 3);
    EXPECT_EQ(panel->Boards().CellCount(), 4);
    EXPECT_EQ(panel->List()->rowCount(), 3);
    EXPECT_EQ(panel->List()->item(2, 0)->text(), "127.0.35.4");
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Log()->toPlainText().contains("State OK"); }, 10000));

    // The operator picks the nine-cell layout and puts camera 4 into its first cell.
    panel->show();
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, panel->PictureRect(2).center());
    EXPECT_TRUE(panel->Waiting());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Waiting(); }, 10000)); // the board says done
    panel->OnListDoubleClick(2, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].cells[0] == 4; }, 10000));
    EXPECT_EQ(boards.Ports()[0].layoutType, 2);

    // An account for the checked camera.
    panel->List()->item(1, 0)->setCheckState(Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Waiting(); }, 10000));
    panel->OnSendData();
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].accounts.count(3) == 1; }, 10000));
    EXPECT_EQ(boards.Ports()[0].accounts.at(3), (sim::SimEthernetBoards::Account{"admin", "admin"}));
    EXPECT_TRUE(told.empty());
}

// A board that never answers: the wait and its busy display end at the
// operation's time-out (fired here by the test), and the operator is told.
TEST_F(EthPanelLoopback, AWaitTheBoardNeverEndsEndsAtItsTimeOut)
{
    ASSERT_TRUE(fillPorts());
    processor.SetFault(sim::ProcessorSimulator::Fault::Drop);
    panel->show();
    QTest::mouseClick(panel.get(), Qt::LeftButton, {}, panel->PictureRect(2).center());
    ASSERT_TRUE(panel->Waiting());
    EXPECT_EQ(busy, 1);
    EXPECT_TRUE(panel->IsTimerActive(CEthInputDlg::kTimerOperation));
    panel->OnTimer(CEthInputDlg::kTimerOperation);
    EXPECT_FALSE(panel->Waiting());
    EXPECT_EQ(busy, 0);
    EXPECT_TRUE(panel->isEnabled());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), "Operation Timeout");
}

// A project saved while one board is offline, the program closed and started
// again with that board back: every camera account is as before, the offline
// board's ones read from the camera list the save wrote.
TEST_F(EthPanelLoopback, AccountsOfABoardOfflineAtASaveSurviveTheNextStart)
{
    using platform::WorkbookValue;
    auto row = [](int camera, const char *user, const char *password, PortId port) {
        return std::vector<WorkbookValue>{WorkbookValue::Text(QStringLiteral("127.0.35.%1").arg(camera)),
                                          WorkbookValue::Text(user), WorkbookValue::Text(password),
                                          WorkbookValue::Number(1), WorkbookValue::Number(port)};
    };
    const QString list = folder.filePath("UserIpList.xlsx");
    ASSERT_TRUE(platform::WriteWorkbook(list, "sheet1",
                                        {row(2, "userA2", "pwA2", kPorts[0]), row(2, "userB2", "pwB2", kPorts[1]),
                                         row(3, "userB3", "0303", kPorts[1])}));
    const auto all = boards.Ports();
    boards.SetPorts({all[0]}); // the second board is offline
    panel->State().SetPortCount(4);
    timers->OnInputPortsComplete(4);
    const auto &ports = panel->Boards().Ports();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return ports[0].cameraBytes.size() == 3 && panel->State().ImportsPending() == 0; }, 20000));
    EXPECT_EQ(ports[0].userNames, (QStringList{"userA2", "admin", "admin"}));
    panel->Boards().SetUserName(3, "userA3");

    // The project save, through the program's own writer.
    ProjectSectionRegistry registry;
    registry.Register(std::make_shared<EthProjectSection>([this] { return panel->State().CaptureProjectSnapshot(); }));
    const QString project = folder.filePath("wall.pro");
    ASSERT_TRUE(WriteProjectFile(project, registry.CaptureSave({project, true})));
    Close();

    const platform::WorkbookRead written = platform::ReadWorkbook(list);
    ASSERT_EQ(written.error, platform::WorkbookError::None);
    QStringList users;
    for (int r = 1; r <= written.sheet.lastRow; ++r)
        users << written.sheet.cells.Text(r, 2).toString();
    EXPECT_EQ(users.join(' ').toStdString(), "userA2 userA3 admin userB2 userB3");

    boards.SetPorts(all);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(fillPorts());
    const auto &again = panel->Boards().Ports();
    EXPECT_EQ(again[0].userNames.join(' ').toStdString(), "userA2 userA3 admin");
    EXPECT_EQ(again[1].userNames.mid(0, 3).join(' ').toStdString(), "userB2 userB3 admin");
    EXPECT_EQ(again[1].passwords.mid(0, 2).join(' ').toStdString(), "pwB2 0303");
    // And they are what the board gets.
    panel->Boards().SelectPort(1);
    EXPECT_EQ(panel->Boards().SendAccounts({3}), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[1].accounts.count(3) == 1; }, 10000));
    EXPECT_EQ(boards.Ports()[1].accounts.at(3), (sim::SimEthernetBoards::Account{"userB3", "0303"}));
    EXPECT_TRUE(told.empty());
}

// An .xls file on which the library reading it brings its process down is
// refused with the operator's message, nothing of it imported; the panel
// goes on, and the next import of a good .xls takes its cells.
TEST_F(EthPanelLoopback, AnXlsThatBringsItsReaderDownIsRefusedAndTheNextImportWorks)
{
    ASSERT_TRUE(fillPorts());
    // A reader that dies the way a fault inside freexl ends it.
    const QString crashing = folder.filePath("crashing-reader");
    {
        QFile script(crashing);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf 'orrin-slate-xls 1\\n'\nkill -SEGV $$\n");
    }
    ASSERT_TRUE(QFile::setPermissions(crashing, QFile::ReadOwner | QFile::ExeOwner));
    struct ReaderBack {
        ~ReaderBack() { platform::setXlsReaderProgram({}); }
    } readerBack;
    platform::setXlsReaderProgram(crashing);
    picked = folder.filePath("cameras.xls");
    ASSERT_TRUE(QFile::copy(QStringLiteral(SLATE_WORKBOOK_FIXTURES "/legacy-camera-list.xls"), picked));

    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QAbstractButton *import = ButtonReading(*panel, "Import");
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(importAsOperator(import));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back(), "The camera list cameras.xls was not read: it is not a workbook or it is damaged.");
    EXPECT_EQ(panel->Boards().ImportedCells().rows, 0);
    EXPECT_TRUE(panel->Boards().ImportedCells().cells.IsEmpty());

    platform::setXlsReaderProgram({});
    ASSERT_TRUE(importAsOperator(import));
    EXPECT_EQ(told.size(), 1u);
    EXPECT_EQ(panel->Boards().ImportedCells().rows, 3);
    EXPECT_EQ(panel->Boards().ImportedCells().Text(3, 5), u"12289");
    // The link goes on too.
    panel->Boards().SelectPort(0);
    EXPECT_EQ(panel->Boards().SendAccounts({2}), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].accounts.count(2) == 1; }, 10000));
}

// Held shut until opened (from the test's thread), and opened at the end of
// its scope whatever happened, so a failed test never leaves a job waiting.
// The program's own texts, in English.
struct EnglishTexts {
    QTemporaryDir home;
    EnglishTexts()
    {
        platform::setProgramFolder(home.path());
        InstallDefaultFiles(home.path());
        InitLanguage(QStringLiteral("English"));
    }
    ~EnglishTexts() { platform::setProgramFolder({}); }
};

class ReadGate {
public:
    ~ReadGate() { Open(); }
    void Open()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_opened.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_opened.wait(lock, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_opened;
    bool m_open = false;
};

// A workbook that takes long to read (a large or hostile file) is read on the
// job queue: the click returns at once with the busy display holding input,
// the panel goes on taking the boards' reports meanwhile, and the accounts
// arrive when the read ends, the busy display ended with it.
TEST_F(EthPanelLoopback, AnImportIsReadOffTheWindowThreadWhileThePanelGoesOn)
{
    using platform::WorkbookValue;
    EnglishTexts english;
    ASSERT_TRUE(fillPorts());
    picked = folder.filePath("cameras.xlsx");
    ASSERT_TRUE(platform::WriteWorkbook(picked, "sheet1",
                                        {{WorkbookValue::Text("127.0.35.3"), WorkbookValue::Text("imported"),
                                          WorkbookValue::Text("pw3"), WorkbookValue::Number(1),
                                          WorkbookValue::Number(kPorts[0])}}));
    ReadGate gate;
    std::atomic<bool> readOnWindowThread = false;
    std::atomic<int> reads = 0;
    reader = [&](const QString &path) {
        ++reads;
        // Waiting there would hang the test: the fault is told instead.
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            readOnWindowThread = true;
        else
            gate.Wait();
        return platform::ReadWorkbook(path);
    };
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QAbstractButton *import = ButtonReading(*panel, "Import");
    ASSERT_NE(import, nullptr);

    ASSERT_TRUE(test::ClickAsOperator(import));
    EXPECT_FALSE(readOnWindowThread);
    ASSERT_EQ(workHeld, (std::vector<QString>{"Reading the camera list..."}));
    EXPECT_EQ(workEnded, 0);
    EXPECT_EQ(panel->State().ImportsPending(), 1);
    // A status report reaches the panel while the read waits.
    boards.QueueStatus(kPorts[0], 4, 77);
    link->SendCommand(CMD_ETH_PORT_STATUS, CommandFrame::blankParams());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Log()->toPlainText().contains("127.0.35.77"); }, 20000));
    EXPECT_EQ(panel->Boards().Ports()[0].userNames[1], "admin");
    EXPECT_EQ(workEnded, 0);

    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->State().ImportsPending() == 0; }, 20000));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(workEnded, 1);
    EXPECT_EQ(panel->Boards().Ports()[0].userNames[1], "imported");
    EXPECT_EQ(panel->Boards().Ports()[0].passwords[1], "pw3");
    EXPECT_EQ(panel->List()->item(1, 1)->text(), "imported");
    EXPECT_TRUE(told.empty());
}

// The operator's export is written on the job queue: the click returns at
// once with the busy display holding input, the panel goes on taking the
// boards' reports while the write waits, and its end is told, a failed write
// as a failure and why, with what was there before left as it was.
TEST_F(EthPanelLoopback, AnExportIsWrittenOffTheWindowThreadAndItsOutcomeTold)
{
    EnglishTexts english;
    ASSERT_TRUE(fillPorts());
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QAbstractButton *exportButton = ButtonReading(*panel, "Export");
    ASSERT_NE(exportButton, nullptr);

    const auto bytesOf = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // A list the operator made read-only.
    const QString readOnly = folder.filePath("kept.xlsx");
    ASSERT_TRUE(test::Leave(readOnly));
    ASSERT_EQ(::chmod(QFile::encodeName(readOnly).constData(), 0444), 0);
    const struct {
        const char *name;
        QString file;
        bool written;
        const char *why;
    } cases[] = {
        {"written", folder.filePath("cameras.xlsx"), true, ""},
        {"into a folder that is not there", folder.filePath("gone/cameras.xlsx"), false, "its folder does not exist"},
        {"over a read-only list", readOnly, false, "the file is read-only"},
    };
    std::uint8_t reported = 70;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReadGate gate;
        std::atomic<bool> writtenOnWindowThread = false;
        writer = [&](const QString &path, const CameraListExporter::Rows &rows, QString *error) {
            // Waiting there would hang the test: the fault is told instead.
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                writtenOnWindowThread = true;
            else
                gate.Wait();
            return WriteCameraList(path, rows, error);
        };
        picked = c.file;
        const QByteArray before = QFile::exists(c.file) ? bytesOf(c.file) : QByteArray();
        told.clear();
        workHeld.clear();
        workEnded = 0;

        ASSERT_TRUE(test::ClickAsOperator(exportButton));
        EXPECT_FALSE(writtenOnWindowThread);
        EXPECT_EQ(workHeld, (std::vector<QString>{"Writing the camera list..."}));
        EXPECT_EQ(panel->State().FileExportsPending(), 1);
        // A status report reaches the panel while the write waits.
        const QString address = "127.0.35." + QString::number(++reported);
        boards.QueueStatus(kPorts[0], 4, reported);
        link->SendCommand(CMD_ETH_PORT_STATUS, CommandFrame::blankParams());
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Log()->toPlainText().contains(address); }, 20000));
        EXPECT_EQ(workEnded, 0);
        EXPECT_TRUE(told.empty());

        gate.Open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel->State().FileExportsPending() == 0; }, 20000));
        writer = {};
        EXPECT_EQ(workEnded, 1);
        ASSERT_EQ(told.size(), 1u);
        if (c.written) {
            EXPECT_EQ(told[0], "The camera list was written to " + c.file + ".");
            const platform::WorkbookRead read = platform::ReadWorkbook(c.file);
            EXPECT_EQ(read.error, platform::WorkbookError::None);
            EXPECT_EQ(read.sheet.lastRow, 3 + 25 + 26 + 60);
        } else {
            EXPECT_EQ(told[0], "The camera list could not be written to " + c.file + ": " + c.why);
            EXPECT_EQ(QFile::exists(c.file), !before.isEmpty());
            EXPECT_EQ(bytesOf(c.file), before);
        }
    }
}

// Without the workbook module the camera list is neither read nor written,
// each refusal says why, and the link goes on; with it back, both work.
TEST_F(EthPanelLoopback, WithoutTheWorkbookModuleTheCameraListSaysWhyAndTheLinkGoesOn)
{
    ASSERT_TRUE(fillPorts());
    picked = folder.filePath("cameras.xlsx");
    ASSERT_TRUE(platform::WriteWorkbook(picked, "sheet1", {{platform::WorkbookValue::Text("127.0.35.9")}}));
    const QString broken = folder.filePath("broken.so");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    struct ModuleBack {
        ~ModuleBack() { platform::SetWorkbookModuleFile({}); }
    } moduleBack;
    platform::SetWorkbookModuleFile(broken);

    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QAbstractButton *import = ButtonReading(*panel, "Import");
    QAbstractButton *exportButton = ButtonReading(*panel, "Export");
    ASSERT_NE(import, nullptr);
    ASSERT_NE(exportButton, nullptr);
    const QString why = "the program's workbook module (orrin-slate-workbook.so) cannot be loaded";
    ASSERT_TRUE(importAsOperator(import));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back(), "The camera list cameras.xlsx was not read: " + why + ".");
    EXPECT_EQ(panel->Boards().ImportedCells().rows, 0);

    const QString exported = folder.filePath("exported.xlsx");
    picked = exported;
    ASSERT_TRUE(test::ClickAsOperator(exportButton));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->State().FileExportsPending() == 0; }, 20000));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back(), "The camera list could not be written to " + exported + ": " + why);
    EXPECT_FALSE(QFile::exists(exported));

    panel->Boards().SelectPort(0);
    EXPECT_EQ(panel->Boards().SendAccounts({2}), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].accounts.count(2) == 1; }, 10000));

    platform::SetWorkbookModuleFile({});
    picked = folder.filePath("cameras.xlsx");
    ASSERT_TRUE(importAsOperator(import));
    EXPECT_EQ(told.size(), 2u);
    EXPECT_EQ(panel->Boards().ImportedCells().rows, 1);
}

// A Refresh while a changed account is still being written: the list on
// disk is older than the one being written, and the camera gets the new account.
TEST_F(EthPanelLoopback, ARefreshWhileTheListIsWrittenKeepsTheNewAccount)
{
    ASSERT_TRUE(fillPorts());
    panel->State().RequestExport(); // an older list on disk
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->State().ExportsWritten() == 1; }, 10000));
    std::promise<void> gate;
    struct Release {
        std::promise<void> &gate;
        ~Release() { gate.set_value(); }
    } release{gate};
    ASSERT_TRUE(jobs.Post([held = gate.get_future().share()] { held.wait(); }));
    panel->Boards().SetUserName(2, "fresh");
    panel->OnRefresh();
    const auto &ports = panel->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports[0].cameraBytes.size() == 3; }, 10000));
    EXPECT_EQ(ports[0].userNames.front().toStdString(), "fresh");
}

// The operator sets an account while the stored camera list is still being
// read: the list is written once the read is in, every other camera takes
// its stored account, and the one the operator set stays theirs.
TEST_F(EthPanelLoopback, AnAccountSetWhileTheStoredListIsReadIsWrittenWithTheStoredOnes)
{
    using platform::WorkbookValue;
    auto row = [](int camera, const QString &user, PortId port) {
        return std::vector<WorkbookValue>{WorkbookValue::Text(QStringLiteral("127.0.35.%1").arg(camera)),
                                          WorkbookValue::Text(user), WorkbookValue::Text("pw-" + user),
                                          WorkbookValue::Number(1), WorkbookValue::Number(port)};
    };
    const QString list = folder.filePath("UserIpList.xlsx");
    ASSERT_TRUE(platform::WriteWorkbook(
        list, "sheet1", {row(2, "stored2", kPorts[0]), row(3, "stored3", kPorts[0]), row(4, "stored4", kPorts[0])}));
    ReadGate gate;
    reader = [&](const QString &path) {
        gate.Wait();
        return platform::ReadWorkbook(path);
    };
    panel->State().SetPortCount(4);
    timers->OnInputPortsComplete(4);
    const auto &ports = panel->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Boards().ListComplete(0); }, 20000));
    ASSERT_EQ(panel->State().ImportsPending(), 1);
    panel->Boards().SetUserName(3, "typed");
    panel->Boards().SetPassword(3, "pw-typed");

    gate.Open();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return panel->State().ImportsPending() == 0 && panel->State().ExportsWritten() == 1; }, 20000));
    EXPECT_EQ(ports[0].userNames.join(' ').toStdString(), "stored2 typed stored4");
    EXPECT_EQ(ports[0].passwords.join(' ').toStdString(), "pw-stored2 pw-typed pw-stored4");
    const platform::WorkbookRead written = platform::ReadWorkbook(list);
    ASSERT_EQ(written.error, platform::WorkbookError::None);
    QStringList users;
    for (int r = 1; r <= 3; ++r)
        users << written.sheet.cells.Text(r, 2).toString();
    EXPECT_EQ(users.join(' ').toStdString(), "stored2 typed stored4");
}

// An export to a file of the operator's choice: beside it lie the operator's
// own copies, whatever they are named, the temporary a killed export of it
// left, and the temporary of an export of it still at work (another running
// copy of the program). The export removes the killed one's temporary alone,
// and the other export ends.
TEST_F(EthPanelLoopback, AnExportRemovesOnlyWhatKilledExportsOfItsFileLeftBehind)
{
    ASSERT_TRUE(fillPorts());
    const QString chosen = folder.filePath("chosen/cameras.xlsx");
    ASSERT_TRUE(QDir().mkpath(folder.filePath("chosen")));
    test::HeldWrite stillWriting(chosen);
    ASSERT_FALSE(stillWriting.Temporary().isEmpty());
    const QString killed = test::LeaveKilledWrite(chosen);
    ASSERT_FALSE(killed.isEmpty());
    QStringList kept;
    for (const QString &ending : test::OperatorCopyEndings())
        kept << chosen + ending;
    kept << folder.filePath("chosen/other.xlsx") + QFileInfo(killed).fileName().mid(QStringLiteral("cameras.xlsx").size());
    for (const QString &file : kept)
        ASSERT_TRUE(test::Leave(file)) << file.toStdString();
    picked = chosen;
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    QAbstractButton *exportButton = ButtonReading(*panel, "Export");
    ASSERT_NE(exportButton, nullptr);
    ASSERT_TRUE(test::ClickAsOperator(exportButton));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->State().FileExportsPending() == 0; }, 20000));
    EXPECT_EQ(platform::ReadWorkbook(chosen).error, platform::WorkbookError::None);
    EXPECT_FALSE(QFile::exists(killed));
    EXPECT_TRUE(QFile::exists(stillWriting.Temporary()));
    for (const QString &file : kept)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(stillWriting.Release());
}

// The status log keeps the newest lines, without the control codes a
// processor may put into a port's name.
TEST_F(EthPanelLoopback, TheStatusLogIsBoundedAndShowsNoControlCodes)
{
    nameTail = QStringLiteral("-Eth\x1b[2J\r\x07\u2028");
    ASSERT_TRUE(fillPorts());
    for (int k = 0; k < 700; ++k)
        boards.QueueStatus(kPorts[0], 9, std::uint8_t(k));
    boards.QueueStatus(kPorts[0], 4, 99);
    link->SendCommand(CMD_ETH_PORT_STATUS, CommandFrame::blankParams());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Log()->toPlainText().contains("127.0.35.99,User name"); }, 20000));
    const QString text = panel->Log()->toPlainText();
    EXPECT_LE(panel->Log()->document()->blockCount(), 501);
    EXPECT_GE(panel->Log()->document()->blockCount(), 400);
    const auto controls = std::count_if(text.begin(), text.end(), [](QChar c) {
        return c != QLatin1Char('\n') && (c.category() == QChar::Other_Control || c == QChar(0x2028));
    });
    EXPECT_EQ(controls, 0);
    EXPECT_TRUE(text.contains("Eth Port:1-Eth[2J,Unknown Error"));
}

// A board that answers an operator's command never, twice, late (after the
// next command, out of order) or with nonsense: the wait and its busy display
// end, the operator is told when the board did not answer, what the panel
// knows is kept, and the link works afterwards.
struct EthBoardFaults : EthPanelLoopback, testing::WithParamInterface<sim::SimEthernetBoards::Answering> {};

TEST_P(EthBoardFaults, TheWaitEndsAndTheLinkStillWorks)
{
    using Answering = sim::SimEthernetBoards::Answering;
    const Answering answering = GetParam();
    ASSERT_TRUE(fillPorts());
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers->PortTypeReplies() >= 4 && framesWith(CMD_ETH_PORT_STATUS) >= 1; },
                                20000));
    const _ETHPORT_INFO before = panel->Boards().Ports()[0];
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));

    boards.SetAnswering(answering);
    ASSERT_TRUE(test::ClickAsOperator(panel.get(), panel->PictureRect(2).center()));
    // The click delivers what has arrived, so a board answering twice may have ended the wait already.
    ASSERT_TRUE(panel->Waiting() || answering == Answering::Twice);
    EXPECT_EQ(busyShown, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].layoutType == 2; }, 10000));
    if (answering == Answering::Twice) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->Waiting(); }, 10000));
        EXPECT_TRUE(told.empty());
    } else {
        // No "done" comes: the 30-s time-out, fired here, ends the wait.
        EXPECT_TRUE(panel->IsTimerActive(CEthInputDlg::kTimerOperation));
        panel->OnTimer(CEthInputDlg::kTimerOperation);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told.back(), "Operation Timeout");
    }
    EXPECT_FALSE(panel->Waiting());
    EXPECT_TRUE(panel->isEnabled());

    // The board behaves again: the next layout reaches it and its "done" ends the wait.
    boards.SetAnswering(Answering::Normal);
    ASSERT_TRUE(test::ClickAsOperator(panel.get(), panel->PictureRect(3).center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].layoutType == 3 && !panel->Waiting(); }, 10000));
    // A status report sent after everything else: once it is shown, all is in.
    boards.QueueStatus(kPorts[0], 4, 77);
    link->SendCommand(CMD_ETH_PORT_STATUS, CommandFrame::blankParams());
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel->Log()->toPlainText().contains("127.0.35.77"); }, 10000));
    EXPECT_EQ(busy, 0) << "a late or second done ends no one else's busy display";
    EXPECT_TRUE(panel->isEnabled());
    const _ETHPORT_INFO &after = panel->Boards().Ports()[0];
    EXPECT_EQ(after.cameraBytes, before.cameraBytes);
    EXPECT_EQ(after.userNames, before.userNames);
    EXPECT_EQ(after.cameraCount, 3);
    EXPECT_EQ(panel->List()->rowCount(), 3);
    EXPECT_EQ(panel->Boards().Ports()[3].cameraBytes.size(), 60u);
}

std::string AnsweringName(const testing::TestParamInfo<sim::SimEthernetBoards::Answering> &info)
{
    constexpr const char *kNames[] = {"Normal", "Never", "Twice", "Late", "Garbage"};
    return kNames[int(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Answering, EthBoardFaults,
                         testing::Values(sim::SimEthernetBoards::Answering::Never,
                                         sim::SimEthernetBoards::Answering::Twice,
                                         sim::SimEthernetBoards::Answering::Late,
                                         sim::SimEthernetBoards::Answering::Garbage),
                         AnsweringName);

} // namespace
