// The Ethernet input panel in the real main window, linked over loopback to a
// simulated processor with Ethernet input boards: after "Upload Data" the
// panel knows the ports, their addresses, camera lists and layouts, and the
// operator opens it with the navigation bar's network-input button.
#include "shell/sync/LinkedWindowFixture.h"

#include "controls/CGdipButton.h"
#include "controls/CMyEdit.h"
#include "device/JobQueue.h"
#include "device/files/IniDoc.h"
#include "device/files/LanguageFile.h"
#include "device/protocol/ReplyIds.h"
#include "device/tables/InputTable.h"
#include "inputs/CEthInputDlg.h"
#include "inputs/EthAddressText.h"
#include "inputs/EthInputPanelRegistration.h"
#include "inputs/EthInputState.h"
#include "platform/Workbook.h"
#include "projects/MainWindowProjects.h"
#include "projects/ProjectCommands.h"
#include "projects/ProjectSession.h"
#include "shell/ProjectFile.h"
#include "shell/menu/MainMenu.h"
#include "shell/sync/DeviceModel.h"
#include "sim/procsim/SimEthernetBoards.h"
#include "sim/procsim/StateReports.h"
#include "support/DrawnTexts.h"
#include "support/FileDialogAnswer.h"
#include "support/MenuClicks.h"
#include "support/OperatorClicks.h"
#include "support/StoredZip.h"
#include "workarea/CNavigationDlg.h"
#include "workarea/COPInfoDlg.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextEdit>

#include <algorithm>
#include <future>
#include <mutex>
#include <optional>
#include <set>

using namespace slate;
using namespace slate::testing_support;

namespace {

struct EthInputPanelWindow : LinkedWindowFixture {
    sim::SimEthernetBoards boards;
    // Set by a fixture's constructor: the processor's inputs whose board
    // never answers; whether the program starts with a stored camera list
    // (StoredRows); whether SetUp waits for the first read-back.
    std::set<PortId> silent;
    bool storedList = false;
    // A stored camera list longer than the program reads.
    bool oversizeList = false;
    // Any other stored list: made under its name in the program folder.
    QString listName;
    std::function<bool(const QString &path)> makeList;
    // The second board's cameras; none: it reports an empty list.
    int secondPortCameras = 26;
    bool waitFirstReadBack = true;

    // The stored camera list: an account for each camera of both ports.
    static std::vector<std::vector<platform::WorkbookValue>> StoredRows()
    {
        using platform::WorkbookValue;
        std::vector<std::vector<WorkbookValue>> rows;
        for (PortId id : {PortId(0x3000), PortId(0x3001)})
            for (int k = 0; k < (id == 0x3000 ? 3 : 26); ++k) {
                const QString camera = QString::number(20 + k);
                const QString port = id == 0x3000 ? QStringLiteral("A") : QStringLiteral("B");
                rows.push_back({WorkbookValue::Text("127.0.35." + camera), WorkbookValue::Text("stored" + port + camera),
                                WorkbookValue::Text("pw" + port + camera),
                                WorkbookValue::Number(1), WorkbookValue::Number(id)});
            }
        return rows;
    }

    // Runs once the window is started, before its first read-back.
    virtual void Started() {}

    void SetUp() override
    {
        ShellFixture::SetUp();
        if (storedList) {
            ASSERT_TRUE(platform::WriteWorkbook(path("UserIpList.xlsx"), "sheet1", StoredRows()));
        }
        if (oversizeList) {
            const std::vector<platform::WorkbookValue> row{platform::WorkbookValue::Text("127.0.35.20")};
            const std::vector<std::vector<platform::WorkbookValue>> rows(
                std::size_t(platform::WorkbookLimits{}.maxRows + 1), row);
            ASSERT_TRUE(platform::WriteWorkbook(path("UserIpList.xlsx"), "sheet1", rows));
        }
        if (makeList) {
            ASSERT_TRUE(makeList(path(listName)));
        }
        std::string error;
        auto state = sim::LoadProcessorState(sim::ShippedStateFile("rich.state"), &error);
        ASSERT_TRUE(state) << error;
        for (PortId id : {PortId(0x3000), PortId(0x3001)}) {
            sim::SimInput input;
            input.id = id;
            state->inputs.push_back(input);
            sim::SimEthernetBoards::Port port;
            port.portId = id;
            port.ip = {127, 0, 35, std::uint8_t(id == 0x3000 ? 10 : 11)};
            for (int k = 0; k < (id == 0x3000 ? 3 : secondPortCameras); ++k)
                port.cameras.push_back(std::uint8_t(20 + k));
            port.layoutType = 1;
            port.cells = {20, 21, 22, 0};
            // Shows "Signal Off" in its cell.
            port.off[21] = true;
            if (silent.count(id))
                continue;
            auto ports = boards.Ports();
            ports.push_back(port);
            boards.SetPorts(ports);
        }
        boards.Install(processor);
        StartLinkedWindow(*state, [](LinkSettings &s) { s.queueTiming.resendAfterMs = 1000; });
        ASSERT_FALSE(HasFatalFailure());
        Started();
        ASSERT_FALSE(HasFatalFailure());
        if (waitFirstReadBack) {
            ASSERT_TRUE(FirstReadBackEnded());
        }
    }

    EthInputState &State() const { return *EthInputStateOf(window->WorkArea()); }

    // The operator saves the project over `file` with the menu; the spy
    // sees the save end.
    std::unique_ptr<QSignalSpy> SaveProjectAsOperator(const QString &file)
    {
        projects->Commands().Hooks().chooseSaveFile = [file] { return file; };
        auto saved = std::make_unique<QSignalSpy>(&projects->Session(), &ProjectSession::saveFinished);
        EXPECT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kSaveProject)));
        return saved;
    }

    // The rows of the program's own camera list: address, user, password.
    QStringList StoredListRows() const
    {
        const platform::WorkbookRead read = platform::ReadWorkbook(path("UserIpList.xlsx"));
        EXPECT_EQ(read.error, platform::WorkbookError::None);
        QStringList rows;
        for (int r = 1; r <= read.sheet.lastRow; ++r)
            rows << QStringLiteral("%1 %2 %3").arg(read.sheet.cells.Text(r, 1), read.sheet.cells.Text(r, 2),
                                                   read.sheet.cells.Text(r, 3));
        return rows;
    }

    static QStringList StoredRowTexts()
    {
        QStringList rows;
        for (const auto &row : StoredRows())
            rows << QStringLiteral("%1 %2 %3").arg(row[0].text, row[1].text, row[2].text);
        return rows;
    }

    // The panel opened from the navigation bar, as the operator does, once it
    // takes input.
    void OpenPanelByNavigation()
    {
        CNavigationDlg &nav = *window->NavigationBar();
        nav.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
        ASSERT_TRUE(test::ClickAsOperator(nav.Button(kPanelNetworkInputs)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->isVisible(); }, 5000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->isEnabled(); }, 10000));
    }

    std::string DebugText()
    {
        std::string text = "ports " + std::to_string(panel()->Boards().Ports().size()) + " count " +
                           std::to_string(panel()->Boards().PortCount()) + " frames:";
        for (const CommandFrame &f : processor.Frames())
            if (f.id() >= 0x0170 && f.id() <= 0x0177)
                text += " " + std::to_string(f.id());
        text += " inputs " + std::to_string(services->inputs().count()) + " eth " +
                std::to_string(window->WorkArea()->Counts().ethernetInputs());
        return text;
    }

    CEthInputDlg *panel() const
    {
        return qobject_cast<CEthInputDlg *>(window->WorkArea()->Panel(kPanelNetworkInputs));
    }
};

TEST_F(EthInputPanelWindow, UploadDataFillsThePanelAndTheNavigationBarOpensIt)
{
    ASSERT_NE(panel(), nullptr);
    ASSERT_TRUE(UploadDataToItsEnd());
    const auto &ports = panel()->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ports.size() == 2 && ports[0].cameraBytes.size() == 3 && ports[1].cameraBytes.size() == 26; },
        30000)) << DebugText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports[0].cellCameras[1] == 21 && ports[1].cellCameras[2] == 22; }, 10000));
    EXPECT_EQ(panel()->State().GetPortIpText(0x3001), "127.0.35.11");

    CNavigationDlg &nav = *window->NavigationBar();
    nav.show();
    CGdipButton *button = nav.Button(kPanelNetworkInputs);
    ASSERT_TRUE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->isVisible(); }, 5000));
    EXPECT_EQ(panel()->List()->rowCount(), 3);
    EXPECT_EQ(panel()->List()->item(0, 0)->text(), "127.0.35.20");
    // Every layout button shows its picture from the shipped files.
    for (int k = 0; k < EthInputBoards::kLayoutButtons; ++k)
        EXPECT_FALSE(panel()->LayoutPicture(k).isNull()) << k;
    // The nine-cell layout chosen in the opened panel reaches the board.
    QTest::mouseClick(panel(), Qt::LeftButton, {}, panel()->PictureRect(2).center());
    EXPECT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].layoutType == 2; }, 10000));
    // Its own close button hides it and releases the navigation button.
    panel()->close();
    EXPECT_FALSE(panel()->isVisible());
    EXPECT_FALSE(button->GetChecked());
}

// The boards' reports reach the program while the panel is still unbuilt:
// the panel the operator then opens shows them, and later reports too.
TEST_F(EthInputPanelWindow, ReportsBeforeTheFirstOpeningShowInThePanelOpenedThen)
{
    COPInfoDlg &host = *window->WorkArea();
    EthInputState *state = EthInputStateOf(&host);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(UploadDataToItsEnd());
    const auto &ports = state->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ports.size() == 2 && ports[0].cameraBytes.size() == 3 && ports[0].cellCameras[1] == 21
                   && !state->Boards().StatusHistoryLines(0).isEmpty();
        },
        30000));
    EXPECT_EQ(host.BuiltPanel(kPanelNetworkInputs), nullptr);

    CNavigationDlg &nav = *window->NavigationBar();
    nav.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
    ASSERT_TRUE(test::ClickAsOperator(nav.Button(kPanelNetworkInputs)));
    auto *opened = qobject_cast<CEthInputDlg *>(host.BuiltPanel(kPanelNetworkInputs));
    ASSERT_NE(opened, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened->isVisible(); }, 5000));
    EXPECT_EQ(&opened->Boards(), &state->Boards());
    EXPECT_EQ(opened->State().GetPortIpText(0x3000), "127.0.35.10");
    ASSERT_EQ(opened->List()->rowCount(), 3);
    EXPECT_EQ(opened->List()->item(2, 0)->text(), "127.0.35.22");
    EXPECT_EQ(opened->Boards().CellCount(), 4);
    EXPECT_FALSE(opened->CellRect(3).isEmpty());
    EXPECT_FALSE(opened->Log()->toPlainText().isEmpty());

    // What comes after the opening shows as it comes: a Refresh waits for
    // the boards and lists the camera added meanwhile.
    auto changed = boards.Ports();
    changed[0].cameras.push_back(23);
    boards.SetPorts(changed);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened->isEnabled(); }, 10000));
    // The boards may answer within the click's own event processing: the
    // wait is seen entered, and ended once they did.
    QSignalSpy waits(&opened->State(), &EthInputState::waitEntered);
    ASSERT_TRUE(test::ClickAsOperator(opened->control(CEthInputDlg::kButtonRefresh)));
    EXPECT_EQ(waits.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened->List()->rowCount() == 4; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !opened->Waiting() && opened->isEnabled(); }, 10000));
    EXPECT_EQ(opened->List()->item(3, 0)->text(), "127.0.35.23");
}

// An account the operator edits in the camera list is the one SendData
// sends: a double click on a user name or a password marks that row alone,
// and the mark stays through the edit, committed by Enter or by SendData.
TEST_F(EthInputPanelWindow, AnEditedAccountIsSentForItsRowAlone)
{
    ASSERT_TRUE(UploadDataToItsEnd());
    const auto &ports = panel()->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports.size() == 2 && ports[0].cameraBytes.size() == 3; }, 30000))
        << DebugText();
    ASSERT_NO_FATAL_FAILURE(OpenPanelByNavigation());

    QTableWidget *list = panel()->List();
    ASSERT_EQ(list->rowCount(), 3);
    auto cell = [&](int row, int column) { return list->visualItemRect(list->item(row, column)).center(); };
    auto marks = [&] {
        std::vector<bool> checked;
        for (int r = 0; r < list->rowCount(); ++r)
            checked.push_back(list->item(r, 0)->checkState() == Qt::Checked);
        return checked;
    };
    list->item(0, 0)->setCheckState(Qt::Checked);

    ASSERT_TRUE(test::DoubleClickAsOperator(list->viewport(), cell(1, 1)));
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    CMyEdit *edit = panel()->CellEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClicks(edit, "operator");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_FALSE(edit->isVisible());
    EXPECT_EQ(list->item(1, 1)->text(), "operator");
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false})) << "the user name's edit keeps the mark";

    ASSERT_TRUE(test::DoubleClickAsOperator(list->viewport(), cell(1, 2)));
    ASSERT_TRUE(edit->isVisible());
    QTest::keyClicks(edit, "pw-21");
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
    QWidget *send = panel()->control(CEthInputDlg::kButtonSendData);
    ASSERT_TRUE(test::ClickAsOperator(send));
    ASSERT_TRUE(QTest::qWaitFor([&] { return boards.Ports()[0].accounts.count(21) == 1; }, 10000));
    EXPECT_EQ(boards.Ports()[0].accounts.at(21), (sim::SimEthernetBoards::Account{"operator", "pw-21"}));
    EXPECT_EQ(boards.Ports()[0].accounts.count(20), 0u);
    EXPECT_EQ(boards.Ports()[0].accounts.count(22), 0u);
    EXPECT_EQ(marks(), (std::vector<bool>{false, true, false}));
}


// The texts the panel draws beside the ports, in the cells and above the
// camera list, and the list's on/off column, come from the language files:
// relabelled at a switch made while it is shown, and at its next opening
// after a switch made while it is hidden.
TEST_F(EthInputPanelWindow, ThePanelTextsFollowTheLanguage)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(UploadDataToItsEnd());
    const auto &ports = EthInputStateOf(window->WorkArea())->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ports.size() == 2 && ports[0].ready && ports[1].ready && ports[0].cameraBytes.size() == 3
                   && ports[0].onOff.size() == 3 && ports[0].onOff[1] == 0 && ports[0].cellCameras[1] == 21;
        },
        30000))
        << DebugText();
    CNavigationDlg &nav = *window->NavigationBar();
    nav.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&nav));
    ASSERT_TRUE(test::ClickAsOperator(nav.Button(kPanelNetworkInputs)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel() && panel()->isVisible(); }, 5000));
    ASSERT_EQ(panel()->Boards().SelectedPort(), 0);

    const struct {
        int item;
        const char *ip;
        const char *mask;
        const char *selectAll;
        const char *noCamera;
        const char *signalOff;
        const char *on;
        const char *off;
        bool shownAtSwitch;
    } cases[] = {
        {MainMenu::kLanguageRussian, "IP-адрес:", "Маска подсети:", "Выбрать все", "Нет камеры", "Нет сигнала",
         "Вкл.", "Выкл.", true},
        {MainMenu::kLanguageChinese, "IP 地址:", "子网掩码:", "全选", "无摄像机", "无信号", "开", "关", true},
        {MainMenu::kLanguageEnglish, "IP Address:", "Subnet Mask:", "Select All", "No Camera", "Signal Off", "On",
         "Off", false},
        {MainMenu::kLanguageRussian, "IP-адрес:", "Маска подсети:", "Выбрать все", "Нет камеры", "Нет сигнала",
         "Вкл.", "Выкл.", false},
    };
    const QStringList english = {"IP Address:", "Subnet Mask:", "Select All", "No Camera", "Signal Off"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ip);
        if (!c.shownAtSwitch) {
            panel()->close();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !panel()->isVisible(); }));
        }
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(c.item)));
        if (!c.shownAtSwitch) {
            ASSERT_TRUE(test::ClickAsOperator(nav.Button(kPanelNetworkInputs)));
            ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->isVisible(); }, 5000));
        }
        // A text of two scripts is drawn as two items: they follow each other.
        const QString drawn = test::DrawnTexts(*panel()).join(QString());
        // Once beside each of the two ports, once above the list.
        EXPECT_EQ(drawn.count(QString::fromUtf8(c.ip)), 2) << drawn.toStdString();
        EXPECT_EQ(drawn.count(QString::fromUtf8(c.mask)), 2) << drawn.toStdString();
        EXPECT_EQ(drawn.count(QString::fromUtf8(c.selectAll)), 1) << drawn.toStdString();
        // The fourth cell has no camera; the second one's camera is off.
        EXPECT_EQ(drawn.count(QString::fromUtf8(c.noCamera)), 1) << drawn.toStdString();
        EXPECT_EQ(drawn.count(QString::fromUtf8(c.signalOff)), 1) << drawn.toStdString();
        if (c.item != MainMenu::kLanguageEnglish) {
            for (const QString &text : english)
                EXPECT_FALSE(drawn.contains(text)) << text.toStdString();
        }
        QTableWidget *list = panel()->List();
        ASSERT_EQ(list->rowCount(), 3);
        EXPECT_EQ(list->item(0, 3)->text(), QString::fromUtf8(c.on));
        EXPECT_EQ(list->item(1, 3)->text(), QString::fromUtf8(c.off));
        EXPECT_EQ(list->item(2, 3)->text(), QString::fromUtf8(c.on));
    }
}

// Beside the navigation bar the camera grid gives way first: in its narrowest
// width its sixteen cells are narrower than an address in the panel's font.
// Every cell's text fits its cell there, in each language.
TEST_F(EthInputPanelWindow, EachCameraCellTextFitsItsCellInTheNarrowestGrid)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    ASSERT_TRUE(UploadDataToItsEnd());
    const auto &ports = EthInputStateOf(window->WorkArea())->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports.size() == 2 && ports[0].ready && ports[0].cellCameras[1] == 21; },
                                30000))
        << DebugText();
    OpenPanelByNavigation();
    ASSERT_FALSE(HasFatalFailure());
    panel()->resize(panel()->minimumSize());
    ASSERT_TRUE(test::ClickAsOperator(panel(), panel()->PictureRect(3).center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel()->Boards().CellCount() == 16; }, 10000)) << DebugText();
    const struct {
        int item;
        const char *noCamera;
        const char *signalOff;
    } cases[] = {
        {MainMenu::kLanguageRussian, "Нет камеры", "Нет сигнала"},
        {MainMenu::kLanguageChinese, "无摄像机", "无信号"},
        {MainMenu::kLanguageEnglish, "No Camera", "Signal Off"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.noCamera);
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(c.item)));
        const QFontMetrics metrics(panel()->CellFont());
        QStringList texts{QString::fromUtf8(c.noCamera), QString::fromUtf8(c.signalOff)};
        const _ETHPORT_INFO &port = ports[std::size_t(panel()->Boards().SelectedPort())];
        for (int i = 0; i < 16; ++i)
            if (port.cellCameras[std::size_t(i)])
                texts << CameraAddressText(port.addressPrefix, port.cellCameras[std::size_t(i)]);
        ASSERT_GT(texts.size(), 2);
        const QString drawn = test::DrawnTexts(*panel()).join(QString());
        for (int i = 0; i < 16; ++i) {
            const QRect cell = panel()->CellRect(i);
            ASSERT_FALSE(cell.isEmpty()) << i;
            for (const QString &text : texts)
                EXPECT_LE(metrics.horizontalAdvance(text), cell.width() - 2)
                    << text.toStdString() << " in cell " << i << " " << cell.width() << " wide";
        }
        for (const QString &text : texts)
            EXPECT_TRUE(drawn.contains(text)) << text.toStdString();
    }
}

} // namespace

// A language switch relabels the camera list's headings and leaves its rows
// as the operator left them: the row chosen and the list's scroll position.
TEST_F(EthInputPanelWindow, ALanguageSwitchKeepsTheCameraRowsAsTheOperatorLeftThem)
{
    ASSERT_TRUE(UploadDataToItsEnd());
    const auto &ports = panel()->Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports.size() == 2 && ports[1].cameraBytes.size() == 26; }, 30000))
        << DebugText();
    ASSERT_NO_FATAL_FAILURE(OpenPanelByNavigation());
    // The read-back, a port's ready report asking its list again and the own
    // camera list each fill the rows again when they end: the operator
    // chooses a row once all are through.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ports[0].ready && ports[1].ready && panel()->Boards().ListComplete(1)
                   && panel()->State().ImportsPending() == 0 && !window->Sync().ReadBack().Reading()
                   && !window->Busy().IsShown();
        },
        30000));
    ASSERT_TRUE(test::ClickAsOperator(panel(), panel()->PortRect(1).center()));
    QTableWidget *list = panel()->List();
    ASSERT_EQ(list->rowCount(), 26);
    // The list lays out its new rows late: the scroll lands after that.
    list->scrollToItem(list->item(20, 1));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return list->viewport()->rect().contains(list->visualItemRect(list->item(20, 1))); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(list->viewport()); }, 10000));
    ASSERT_TRUE(test::ClickAsOperator(list->viewport(), list->visualItemRect(list->item(20, 1)).center()));
    ASSERT_EQ(list->currentRow(), 20);
    const int scrolled = list->verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);
    const QString chosen = list->item(20, 1)->text();

    window->OnLanguage(QStringLiteral("Chinese"));
    ASSERT_EQ(GetCurLanguage(), QStringLiteral("Chinese"));
    QApplication::processEvents();
    EXPECT_EQ(list->horizontalHeaderItem(1)->text(), QStringLiteral("用户名"));
    EXPECT_EQ(list->item(20, 1)->text(), chosen);
    EXPECT_EQ(list->currentRow(), 20);
    EXPECT_TRUE(list->item(20, 1)->isSelected());
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
}

namespace {

// The program starts with its stored camera list.
struct EthInputPanelStoredList : EthInputPanelWindow {
    EthInputPanelStoredList() { storedList = true; }
};

struct EthInputPanelOversizeList : EthInputPanelWindow {
    EthInputPanelOversizeList() { oversizeList = true; }
};

// The program's job queue held from its start, as a long job holds it: the
// stored camera list is read only once the test lets the queue go.
struct EthInputPanelHeldJobs : EthInputPanelWindow {
    std::promise<void> gate;
    std::shared_future<void> held = gate.get_future().share();
    bool released = false;

    EthInputPanelHeldJobs()
    {
        storedList = true;
        waitFirstReadBack = false;
    }
    void Started() override
    {
        ASSERT_TRUE(services->jobs().Post([held = held] { held.wait(); }));
    }
    void Release()
    {
        if (!std::exchange(released, true))
            gate.set_value();
    }
    // The boards' lists in, the window shown, the stored list's read still
    // held behind the job.
    void ShowWhileTheStoredListIsRead()
    {
        const auto &ports = State().Boards().Ports();
        ASSERT_TRUE(FirstReadBackEnded());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return ports.size() == 2 && State().Boards().ListComplete(0) && State().Boards().ListComplete(1); },
            30000))
            << DebugText();
        ASSERT_GT(State().ImportsPending(), 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        Release();
        EthInputPanelWindow::TearDown();
    }
};

// A board that never answers: its input is reported, its board is not.
struct EthInputPanelSilentBoard : EthInputPanelWindow {
    EthInputPanelSilentBoard() { silent = {PortId(0x3001)}; }
};

} // namespace

// A project saved while the stored camera list is still being read (the
// start-up's read waits behind a long job): the list the save writes waits
// for the read, so the cameras and the file keep every stored account.
TEST_F(EthInputPanelHeldJobs, AProjectSavedBeforeTheStoredListIsReadKeepsItsAccounts)
{
    const auto &ports = State().Boards().Ports();
    ASSERT_NO_FATAL_FAILURE(ShowWhileTheStoredListIsRead());

    const int written = State().ExportsWritten();
    const auto saved = SaveProjectAsOperator(CurrentProjectFile());
    Release();
    ASSERT_TRUE(saved->count() > 0 || saved->wait(10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return State().ImportsPending() == 0 && State().ExportsWritten() > written; }, 10000));
    EXPECT_EQ(ports[0].userNames.join(' ').toStdString(), "storedA20 storedA21 storedA22");
    EXPECT_EQ(ports[1].passwords.front(), "pwB20");
    EXPECT_EQ(StoredListRows().join('\n').toStdString(), StoredRowTexts().join('\n').toStdString());
}

// The program closed while the stored camera list is still being read
// after the operator set an account in the panel: the export that waits for
// the read is written at the close, with the operator's account and every
// stored one. The read ends within the close's wait for the project queue,
// or only after it, within the export's own stop.
struct EthInputPanelClosedDuringTheRead : EthInputPanelHeldJobs, testing::WithParamInterface<bool> {};

TEST_P(EthInputPanelClosedDuringTheRead, TheExportWaitingForTheStoredListIsWrittenAtTheClose)
{
    const bool readEndsInTheProjectWait = GetParam();
    const auto &ports = State().Boards().Ports();
    ASSERT_NO_FATAL_FAILURE(ShowWhileTheStoredListIsRead());
    ASSERT_NO_FATAL_FAILURE(OpenPanelByNavigation());

    QTableWidget *list = panel()->List();
    ASSERT_EQ(list->rowCount(), 3);
    ASSERT_TRUE(test::DoubleClickAsOperator(list->viewport(), list->visualItemRect(list->item(1, 1)).center()));
    CMyEdit *edit = panel()->CellEdit();
    ASSERT_TRUE(edit && edit->isVisible());
    QTest::keyClicks(edit, "operator");
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(ports[0].userNames[1], "operator");
    // The account set, password and all, stays over the stored one.
    const QString password = ports[0].passwords[1];
    ASSERT_TRUE(State().ExportWaiting());

    // The waits are the test's: as long as the read takes, or none for the project.
    projects->Session().SetCloseWait(readEndsInTheProjectWait ? std::chrono::minutes(5) : std::chrono::milliseconds(0));
    State().SetStopWait(std::chrono::minutes(5));
    // The read goes on as the operator confirms the end.
    SetMessageResponder([this](const MessageRequest &) {
        Release();
        return QMessageBox::Ok;
    });
    // The close box; the window goes as the program's loop ends, with
    // nothing handed over after the close.
    ASSERT_TRUE(window->close());
    ASSERT_TRUE(window->IsShutDown());
    window.reset();
    services->jobs().Drain();

    QStringList expected = StoredRowTexts();
    expected[1] = "127.0.35.21 operator " + password;
    EXPECT_EQ(StoredListRows().join('\n').toStdString(), expected.join('\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(ReadEnds, EthInputPanelClosedDuringTheRead, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool> &info) {
                             return info.param ? "WithinTheProjectWait" : "AfterTheProjectWait";
                         });

// The read-back's clearing sets the boards' ports up again, and the camera
// lists asked around it come after it: the boards are asked again, and every
// stored account stays with its camera and in the list the next save writes.
TEST_F(EthInputPanelStoredList, CameraListsAfterTheReadBacksClearingGetTheirAddressesAgain)
{
    EthInputState &state = State();
    const auto &ports = state.Boards().Ports();
    auto settled = [&] {
        return ports.size() == 2 && state.Boards().ListComplete(0) && state.Boards().ListComplete(1)
               && state.GetPortIpText(0x3000) == "127.0.35.10" && state.ImportsPending() == 0
               && !window->Sync().ReadBack().Reading();
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, 30000)) << DebugText();
    ASSERT_EQ(ports[0].userNames.join(' ').toStdString(), "storedA20 storedA21 storedA22");

    // The camera lists are held back.
    struct Held {
        std::mutex lock;
        bool holding = true;
        std::vector<sim::Answer> lists;
    };
    auto held = std::make_shared<Held>();
    const auto cameraList = processor.ResponderFor(CMD_ETH_DEVICE_LIST);
    struct Restore {
        sim::ProcessorSimulator &processor;
        sim::ProcessorSimulator::Responder cameraList;
        ~Restore() { processor.SetResponder(CMD_ETH_DEVICE_LIST, cameraList); }
    } restore{processor, cameraList};
    processor.SetResponder(CMD_ETH_DEVICE_LIST, [held, cameraList](const CommandFrame &frame, const sim::SimState &sim) {
        std::vector<sim::Answer> answers = cameraList(frame, sim);
        std::lock_guard guard(held->lock);
        if (!held->holding)
            return answers;
        held->lists.insert(held->lists.end(), answers.begin(), answers.end());
        return std::vector<sim::Answer>{};
    });
    const std::size_t framesBefore = processor.Frames().size();
    auto listAsks = [&](PortId port) {
        const auto frames = processor.Frames();
        return std::count_if(frames.begin() + std::ptrdiff_t(framesBefore), frames.end(), [port](const CommandFrame &f) {
            return f.id() == CMD_ETH_DEVICE_LIST && f.params()[0] == (port & 0xFF) && f.params()[1] == (port >> 8);
        });
    };
    QSignalSpy cleared(&window->Sync().Model(), &DeviceModel::deviceDataCleared);

    window->OnUploadData();
    // The read put in place: its clearing sets the ports up again.
    ASSERT_TRUE(cleared.count() > 0 || cleared.wait(30000));
    // The port query after the read: each board answers its address and
    // "ready", and the ready asks the address once more; each address asks
    // the list.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The simulator calls the responders under its own lock: its
            // frames are read with ours let go.
            {
                std::lock_guard guard(held->lock);
                if (held->lists.size() < 6)
                    return false;
            }
            return listAsks(0x3000) >= 2 && listAsks(0x3001) >= 2;
        },
        20000))
        << DebugText();
    const auto host = processor.Datagrams().back().from;
    std::vector<sim::Answer> answers;
    {
        std::lock_guard guard(held->lock);
        held->holding = false;
        answers = held->lists;
    }
    for (const sim::Answer &answer : answers)
        processor.SendTo(answer, host);

    ASSERT_TRUE(QTest::qWaitFor(settled, 30000)) << DebugText();
    EXPECT_EQ(ports[0].userNames.join(' ').toStdString(), "storedA20 storedA21 storedA22");
    EXPECT_EQ(ports[1].userNames.front(), "storedB20");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const int written = state.ExportsWritten();
    const auto saved = SaveProjectAsOperator(CurrentProjectFile());
    ASSERT_TRUE(saved->count() > 0 || saved->wait(10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ExportsWritten() > written; }, 10000));
    EXPECT_EQ(StoredListRows().join('\n').toStdString(), StoredRowTexts().join('\n').toStdString());
}

// A workbook whose package holds 300,000 entries beside the parts of an
// empty sheet: the operator's import from the panel is refused with a
// message in the operator's language, and the camera list stays as it was.
TEST_F(EthInputPanelStoredList, AWorkbookOfTooManyPartsIsRefusedAndTheListKept)
{
    EthInputState &state = State();
    const auto &ports = state.Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ports.size() == 2 && state.Boards().ListComplete(0) && state.Boards().ListComplete(1)
                   && state.ImportsPending() == 0 && !window->Sync().ReadBack().Reading();
        },
        30000))
        << DebugText();
    const QString stored = QStringLiteral("storedA20 storedA21 storedA22");
    ASSERT_EQ(ports[0].userNames.join(' '), stored);
    const int storedRows = state.Boards().ImportedCells().rows;
    ASSERT_EQ(storedRows, int(StoredRows().size()));

    const QString picked = path("many-parts.xlsx");
    {
        QFile file(picked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray workbook =
            R"(<workbook xmlns:r="r"><sheets><sheet name="sheet1" r:id="rId1"/></sheets></workbook>)";
        const QByteArray rels =
            R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)";
        const QByteArray zip = test::StoredZip({{"xl/workbook.xml", workbook},
                                                {"xl/_rels/workbook.xml.rels", rels},
                                                {"xl/worksheets/sheet1.xml", "<worksheet><sheetData/></worksheet>"}},
                                               300000);
        ASSERT_EQ(file.write(zip), zip.size());
    }

    ASSERT_TRUE(showWholeWindow());
    ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kLanguageRussian)));
    ASSERT_NO_FATAL_FAILURE(OpenPanelByNavigation());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    QTableWidget *list = panel()->List();
    const auto names = [list] {
        QStringList texts;
        for (int row = 0; row < list->rowCount(); ++row)
            texts << (list->item(row, 1) ? list->item(row, 1)->text() : QString());
        return texts;
    };
    const QStringList shown = names();
    ASSERT_FALSE(shown.isEmpty());

    const std::size_t told = messages.size();
    test::FileDialogAnswer answer(picked);
    auto *import = panel()->controlAs<QAbstractButton>(CEthInputDlg::kButtonImport);
    ASSERT_NE(import, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::TakesInput(import); }, 10000));
    ASSERT_TRUE(test::ClickAsOperator(import));
    ASSERT_EQ(answer.Answered(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.ImportsPending() == 0 && !window->Busy().IsShown(); }, 30000));
    ASSERT_EQ(messages.size(), told + 1);
    EXPECT_EQ(messages.back().text.toStdString(),
              "Список камер many-parts.xlsx не прочитан: в нём больше частей, чем бывает в книге (не более 10000).");
    EXPECT_EQ(state.Boards().ImportedCells().rows, storedRows);
    EXPECT_EQ(ports[0].userNames.join(' '), stored);
    EXPECT_EQ(names(), shown);
}

// The stored camera list is longer than the program reads: the connect's
// read-back sets the Ethernet ports up at its input report and again at its
// output report's clearing, and each reads the list; the operator is told
// once, and again only when the file has changed.
TEST_F(EthInputPanelOversizeList, AStoredListTooLongToReadIsToldOnce)
{
    EthInputState &state = State();
    const auto settled = [&] {
        return state.Boards().Ports().size() == 2 && state.ImportsPending() == 0
               && !window->Sync().ReadBack().Reading() && !window->Busy().IsShown();
    };
    const auto toldTooLong = [&] {
        return std::count_if(messages.begin(), messages.end(), [](const MessageRequest &m) {
            return m.text.startsWith(QStringLiteral("The camera list UserIpList.xlsx was not read: it is larger"));
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(settled, 30000)) << DebugText();
    EXPECT_EQ(toldTooLong(), 1);

    // Read again, unchanged: nothing new to tell.
    window->OnUploadData();
    ASSERT_TRUE(ReadBackDone(2));
    ASSERT_TRUE(QTest::qWaitFor(settled, 30000)) << DebugText();
    EXPECT_EQ(toldTooLong(), 1);

    // Another file of that name: it is told.
    const std::vector<std::vector<platform::WorkbookValue>> longer(
        std::size_t(platform::WorkbookLimits{}.maxRows + 2), {platform::WorkbookValue::Text("127.0.35.21")});
    ASSERT_TRUE(platform::WriteWorkbook(path("UserIpList.xlsx"), "sheet1", longer));
    window->OnUploadData();
    ASSERT_TRUE(ReadBackDone(3));
    ASSERT_TRUE(QTest::qWaitFor(settled, 30000)) << DebugText();
    EXPECT_EQ(toldTooLong(), 2);
}

// A project saved while one board does not answer keeps the layout the last
// project holds for that board's port; the answering board's layout is saved
// as it reported it.
TEST_F(EthInputPanelSilentBoard, ASavedProjectKeepsTheLastLayoutOfABoardThatDoesNotAnswer)
{
    const auto &ports = State().Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ports.size() == 2 && ports[0].cellCameras[1] == 21; }, 30000))
        << DebugText();
    const QString project = CurrentProjectFile();
    IniDoc last;
    last.SetValue("ETHPORT", "ETHPORTNUM", "2");
    const struct {
        PortId port;
        int type;
        std::array<int, 4> cells;
    } saved[] = {{0x3000, 2, {9, 9, 9, 9}}, {0x3001, 1, {5, 6, 7, 8}}};
    for (int p = 0; p < 2; ++p) {
        const QString section = QStringLiteral("ETH_INFO-%1").arg(p);
        last.SetValue(section, "ETHPORT", QString::number(saved[p].port));
        last.SetValue(section, "ETHTYPE", QString::number(saved[p].type));
        for (int t = 0; t < 4; ++t)
            last.SetValue(section, QStringLiteral("ETHTYPEIP-%1").arg(t), QString::number(saved[p].cells[std::size_t(t)]));
    }
    ASSERT_TRUE(last.WriteFile(project));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->Busy().IsShown(); }, 10000));
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const auto done = SaveProjectAsOperator(project);
    ASSERT_TRUE(done->count() > 0 || done->wait(10000));
    ASSERT_TRUE(done->first().at(1).toBool());
    const auto layout = [&](PortId port) {
        const std::optional<EthLayoutRecord> record = ReadPortTypeFromProject(project, port);
        std::vector<int> values;
        if (record) {
            values.push_back(record->type);
            for (int t = 0; t < 5; ++t)
                values.push_back(record->cells[std::size_t(t)]);
        }
        return values;
    };
    EXPECT_EQ(layout(0x3001), (std::vector<int>{1, 5, 6, 7, 8, 0}));
    EXPECT_EQ(layout(0x3000), (std::vector<int>{1, 20, 21, 22, 0, 0}));
}

namespace {

// A stored camera list the program does not hold whole in what it writes,
// and the write that comes first after the connect.
struct NotWholeList {
    const char *name;
    const char *file; // in the program folder
    std::function<bool(const QString &path)> make;
    int secondPortCameras;
    QString toldAtRead; // how the message at the read begins; empty: none
    bool savedByOperator; // File > Save Project; else File > Exit > OK
    QString toldAtWrite;  // how the message at the write begins (saved by the operator)
};

void PrintTo(const NotWholeList &c, std::ostream *os) { *os << c.name; }

bool WriteRows(const QString &path, std::vector<std::vector<platform::WorkbookValue>> rows)
{
    return platform::WriteWorkbook(path, "sheet1", rows);
}

std::vector<std::vector<platform::WorkbookValue>> WithRowsNotCameras(std::vector<std::vector<platform::WorkbookValue>> rows)
{
    using platform::WorkbookValue;
    rows.insert(rows.begin(), {WorkbookValue::Text("Address"), WorkbookValue::Text("User"), WorkbookValue::Text("Password")});
    rows.push_back({WorkbookValue::Text("camera in the hall"), WorkbookValue::Text("hall"), WorkbookValue::Text("pw")});
    return rows;
}

std::vector<NotWholeList> NotWholeLists()
{
    using platform::WorkbookValue;
    const auto stored = [] { return EthInputPanelWindow::StoredRows(); };
    return {
        {"LongerThanTheProgramReadsAtTheClose", "UserIpList.xlsx",
         [](const QString &path) {
             return WriteRows(path, std::vector<std::vector<WorkbookValue>>(
                                        std::size_t(platform::WorkbookLimits{}.maxRows + 1),
                                        {WorkbookValue::Text("127.0.35.20"), WorkbookValue::Text("u")}));
         },
         26, "The camera list UserIpList.xlsx was not read: it is larger", false, {}},
        {"NotAWorkbookAtASave", "UserIpList.xlsx",
         [](const QString &path) {
             QFile file(path);
             return file.open(QIODevice::WriteOnly) && file.write("cameras: 127.0.35.20 admin\n") > 0;
         },
         26, "The camera list UserIpList.xlsx was not read: it is not a workbook", true,
         "The camera list UserIpList.xlsx had not been read whole."},
        {"RowsThatAreNotCamerasAtASave", "UserIpList.xlsx",
         [stored](const QString &path) { return WriteRows(path, WithRowsNotCameras(stored())); }, 26,
         "2 row(s) of the camera list UserIpList.xlsx are not cameras the program takes (the first is row 1)", true,
         "2 row(s) of the camera list UserIpList.xlsx are not in the list"},
        {"RowsOfABoardThatReportsNoCameraAtASave", "UserIpList.xlsx",
         [stored](const QString &path) { return WriteRows(path, stored()); }, 0, {}, true,
         "26 row(s) of the camera list UserIpList.xlsx are not in the list"},
        {"AnOlderListWithRowsThatAreNotCamerasAtTheClose", "UserIpList.xls",
         [stored](const QString &path) { return WriteRows(path, WithRowsNotCameras(stored())); }, 26,
         "2 row(s) of the camera list UserIpList.xls are not cameras the program takes", false, {}},
    };
}

struct EthInputPanelListNotWhole : EthInputPanelWindow, testing::WithParamInterface<NotWholeList> {
    EthInputPanelListNotWhole()
    {
        listName = QString::fromLatin1(GetParam().file);
        makeList = GetParam().make;
        secondPortCameras = GetParam().secondPortCameras;
    }

    std::string LastMessage() const { return messages.empty() ? std::string() : messages.back().text.toStdString(); }

    int MessagesStarting(const QString &start) const
    {
        return int(std::count_if(messages.begin(), messages.end(),
                                 [&](const MessageRequest &m) { return m.text.startsWith(start); }));
    }
};

} // namespace

// The list is told at its read where it will be kept; its first write after
// the connect keeps it aside under a dated name, byte for byte, and writes the
// cameras the processor reports; an operator's save says where it went. The
// older list is never written over at all.
TEST_P(EthInputPanelListNotWhole, IsKeptAsideBeforeItIsWrittenOverAndTheOperatorTold)
{
    const NotWholeList &c = GetParam();
    const QString own = path("UserIpList.xlsx");
    const QString stored = path(c.file);
    const QByteArray before = [&] {
        QFile file(stored);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    EthInputState &state = State();
    const auto &ports = state.Boards().Ports();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return ports.size() == 2 && state.Boards().ListComplete(0) && state.Boards().ListComplete(1)
                   && state.ImportsPending() == 0 && !window->Sync().ReadBack().Reading() && !window->Busy().IsShown();
        },
        30000))
        << DebugText();
    const auto kept = [&] { return QDir(folder.path()).entryList({QString::fromLatin1(c.file) + ".damaged-*"}); };
    const auto aboutTheList = [&] {
        return std::find_if(messages.begin(), messages.end(),
                            [](const MessageRequest &m) { return m.text.contains("camera list"); });
    };
    if (c.toldAtRead.isEmpty()) {
        EXPECT_TRUE(aboutTheList() == messages.end()) << aboutTheList()->text.toStdString();
    } else {
        ASSERT_EQ(MessagesStarting(c.toldAtRead), 1);
        const QString text = aboutTheList()->text;
        EXPECT_TRUE(text.startsWith(c.toldAtRead)) << text.toStdString();
        EXPECT_TRUE(text.contains(listName + ".damaged-<date>-<time>") || text.endsWith("This file stays as it is."))
            << text.toStdString();
    }
    EXPECT_TRUE(kept().isEmpty());

    if (c.savedByOperator) {
        ASSERT_TRUE(showWholeWindow());
        const int written = state.ExportsWritten();
        const auto saved = SaveProjectAsOperator(CurrentProjectFile());
        ASSERT_TRUE(saved->count() > 0 || saved->wait(10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return state.ExportsWritten() > written; }, 10000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return MessagesStarting(c.toldAtWrite) == 1; }, 10000)) << LastMessage();
        ASSERT_EQ(kept().size(), 1);
        EXPECT_TRUE(messages.back().text.contains(QDir::toNativeSeparators(path(kept().front())))) << LastMessage();
    } else {
        ASSERT_TRUE(showWholeWindow());
        ASSERT_TRUE(test::ClickMenuItem(window->Menu().Bar(), window->Menu().Item(MainMenu::kExit)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsShutDown(); }, 10000));
        window.reset();
        services->jobs().Drain();
    }

    if (stored == own) {
        ASSERT_EQ(kept().size(), 1);
        QFile keptFile(path(kept().front()));
        ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(keptFile.readAll(), before);
    } else {
        EXPECT_TRUE(kept().isEmpty());
        QFile older(stored);
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.readAll(), before);
    }
    // The list written holds the cameras the processor reports.
    const platform::WorkbookRead read = platform::ReadWorkbook(own);
    ASSERT_EQ(read.error, platform::WorkbookError::None);
    EXPECT_EQ(read.sheet.lastRow, 3 + c.secondPortCameras);
    EXPECT_EQ(read.sheet.cells.Text(1, 1).toString(), "127.0.35.20");
}

INSTANTIATE_TEST_SUITE_P(Lists, EthInputPanelListNotWhole, testing::ValuesIn(NotWholeLists()),
                         [](const testing::TestParamInfo<NotWholeList> &info) { return std::string(info.param.name); });
