// The firmware dialog against simulated boards on loopback.
#include "ShellFixture.h"

#include "device/files/LanguageFile.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "shell/firmware/CUpdateDlg.h"
#include "sim/procsim/SimFirmwareBoard.h"
#include "support/ButtonLook.h"

#include <QSignalSpy>
#include <QStringDecoder>
#include <QTableWidget>

#include <chrono>

using namespace slate;
using namespace slate::testing_support;
using namespace std::chrono_literals;
using sim::SimFirmwareBoard;

namespace {

// The fixture's slots. Input row 0 is HDMI, which the dialog refuses to tick, and rows 1 and 2 are
// Ethernet inputs. On the display side the two OutEthernet ports share list row 0 and the DVI
// output made with type 0 lands on row 1. The tests index rows by these positions.
const PortId kHdmi = MakePortId(0, 0, PortType::Hdmi);
const PortId kEth1 = MakePortId(0, 0, PortType::Ethernet);
const PortId kEth2 = MakePortId(1, 0, PortType::Ethernet);
const PortId kEthOut = MakePortId(0, 2, PortType::OutEthernet);
const PortId kDviOut = MakePortId(1, 0, 0);

struct UpdateDialogTest : ShellFixture {
    SimFirmwareBoard inputBoard{SimFirmwareBoard::Kind::Input};
    SimFirmwareBoard displayBoard{SimFirmwareBoard::Kind::Display};
    InputTable inputs;
    OutputTable outputs;
    std::unique_ptr<CUpdateDlg> dialog;
    std::map<PortId, QString> addresses;
    QString picked;
    int okAnswers = 1000; // confirmations answered OK before Cancel

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
        // Every message is recorded. A box offering Cancel (an upload confirmation) gets OK while
        // okAnswers is still positive before its decrement. With okAnswers = 1 the first
        // confirmation gets OK and the next gets Cancel; with okAnswers = 0 the very next one is
        // cancelled.
        SetMessageResponder([this](const MessageRequest &request) {
            messages.push_back(request);
            if (request.buttons & QMessageBox::Cancel)
                return okAnswers-- > 0 ? QMessageBox::Ok : QMessageBox::Cancel;
            return QMessageBox::Ok;
        });
        // Both simulated boards must be listening before their ports are handed to the dialog at
        // SetBoardPorts; an ASSERT here ends the test before any dialog is made.
        ASSERT_TRUE(inputBoard.Start());
        ASSERT_TRUE(displayBoard.Start());

        // The tables are filled before the dialog exists, so the ApplyLanguage call at the end of
        // SetUp lists these slots.
        inputs.AllocInputTable(3);
        inputs.SetInputPortInfo({kHdmi, 0, 3, {}});
        inputs.SetInputPortInfo({kEth1, 1, 3, {}});
        inputs.SetInputPortInfo({kEth2, 2, 3, {}});
        outputs.AllocOutputTable(3);
        outputs.SetOutputPortInfo({kEthOut, 0, 3, {}});
        outputs.SetOutputPortInfo({MakePortId(1, 2, PortType::OutEthernet), 1, 3, {}});
        outputs.SetOutputPortInfo({kDviOut, 2, 3, {}});
        // Only the three Ethernet ports get an address. Tests that change this map later (the
        // bad-address and version tests) are seen by the dialog because the lookup below reads it
        // through `this`.
        addresses = {{kEth1, "127.0.0.1"}, {kEth2, "127.0.0.1"}, {kEthOut, "127.0.0.1"}};

        dialog = std::make_unique<CUpdateDlg>();
        dialog->SetTables(&inputs, &outputs);
        // count() is checked first so a port without an address yields an empty QString, and
        // operator[] never inserts it into the map.
        auto lookup = [this](PortId port) { return addresses.count(port) ? addresses[port] : QString(); };
        dialog->SetBoardAddresses(lookup, lookup);
        dialog->SetBoardPorts(inputBoard.Port(), displayBoard.Port());
        // A 30 ms receive timeout and 1 ms pauses keep each simulated exchange short. The closing
        // test raises receiveTimeout to 10 s to show that destroying the dialog does not wait it
        // out.
        FirmwareTiming timing;
        timing.receiveTimeout = 30ms;
        timing.afterStart = timing.beforeEndInput = timing.beforeEndDisplay = 1ms;
        dialog->SetTiming(timing);
        // The picker returns whatever `picked` holds when OnPickFile runs, so each test sets
        // `picked` before picking.
        dialog->SetFilePicker([this](BoardKind) { return picked; });
        dialog->ApplyLanguage(); // refills both lists from the tables
    }

    void TearDown() override
    {
        // The dialog is destroyed before the fixture tears down, which joins any upload thread
        // still running, as ClosingDuringAnUploadJoinsItsThread checks.
        dialog.reset();
        ShellFixture::TearDown();
    }

    // Writes `size` bytes of 'x' under path(name). With gzip set and at least two bytes, the first
    // two become the gzip magic 0x1F 0x8B. package("a", 10, false) gives ten plain 'x' bytes (the
    // "not a gzip package" case), and size 0 gives the empty-file case.
    QString package(const QString &name, int size = 6000, bool gzip = true)
    {
        QByteArray bytes(size, 'x');
        if (gzip && size >= 2) {
            bytes[0] = char(0x1F);
            bytes[1] = char(0x8B);
        }
        const QString file = path(name);
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return file;
    }

    // Runs the window thread until the dialog has no job left.
    bool waitIdle()
    {
        // qWaitFor keeps the event loop running for up to 10 s, so queued results from job threads
        // reach the dialog. It returns false on timeout, and callers ASSERT on that.
        return QTest::qWaitFor([this] { return dialog->ActiveJobs() == 0; }, 10000);
    }
    QString cell(BoardKind kind, int row, int column) const { return dialog->CellText(kind, row, column); }
};

TEST_F(UpdateDialogTest, ListsTheSlotsWithTheirColumns)
{
    QTableWidget *inputs = dialog->List(BoardKind::Input);
    ASSERT_EQ(inputs->rowCount(), 3);
    // Slots are numbered from 1 in the first column, followed by the port type.
    EXPECT_EQ(cell(BoardKind::Input, 0, 0), QStringLiteral("Slot-1    Type:HDMI"));
    EXPECT_EQ(inputs->horizontalHeaderItem(0)->text(), QStringLiteral("Input List"));
    EXPECT_EQ(inputs->horizontalHeaderItem(3)->text(), QStringLiteral("Rate of progress"));
    QTableWidget *outputs = dialog->List(BoardKind::Display);
    ASSERT_EQ(outputs->rowCount(), 2); // one row for the pair of Ethernet outputs
    EXPECT_EQ(outputs->horizontalHeaderItem(0)->text(), QStringLiteral("Output List"));
    EXPECT_EQ(cell(BoardKind::Display, 0, 0), QStringLiteral("Slot-1    Type:ETH"));
}

TEST_F(UpdateDialogTest, EnabledButtonsLookEnabled)
{
    dialog->show();
    int looked = 0;
    // Only buttons that are enabled, drawn with the enabled look and carry a caption are measured,
    // and at least six must be found, so an empty search cannot pass.
    for (CGdipButton *button : dialog->findChildren<CGdipButton *>()) {
        if (!button->isEnabled() || button->IsDisabledLook() || button->text().isEmpty())
            continue;
        ++looked;
        EXPECT_GE(test::CaptionContrast(*button), test::kEnabledCaptionContrast) << button->text().toStdString();
    }
    EXPECT_GE(looked, 6); // Get Version and Update twice, the two multimedia targets
}

TEST_F(UpdateDialogTest, TickingAPortThatIsNoNetworkBoardIsRefused)
{
    // Ticking a non-network row shows a tip and leaves the box unticked. Input and display rows
    // each have their own text; an Ethernet row is ticked without any message.
    dialog->SetRowChecked(BoardKind::Input, 0, true); // HDMI
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("Select the EthIp Port"));
    EXPECT_EQ(messages[0].caption, QStringLiteral("Tips"));
    EXPECT_FALSE(dialog->IsRowChecked(BoardKind::Input, 0));

    dialog->SetRowChecked(BoardKind::Display, 1, true); // DVI
    EXPECT_EQ(messages.back().text, QStringLiteral("Select the Eth Display Board"));
    EXPECT_FALSE(dialog->IsRowChecked(BoardKind::Display, 1));

    messages.clear();
    dialog->SetRowChecked(BoardKind::Input, 1, true);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dialog->IsRowChecked(BoardKind::Input, 1));
}

TEST_F(UpdateDialogTest, ChosenFileGoesToEveryTickedRowWhenItIsTheRightPackage)
{
    dialog->SetRowChecked(BoardKind::Input, 1, true);
    dialog->SetRowChecked(BoardKind::Input, 2, true);

    // The right name in upper case is rejected without a message, so the name match is
    // case-sensitive; only wrong content (not gzip, empty) is reported.
    picked = package(QStringLiteral("NETVDOINPUT_MAIN.TAR.GZ"));
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    EXPECT_TRUE(cell(BoardKind::Input, 1, 1).isEmpty()); // silently not taken
    EXPECT_TRUE(messages.empty());

    picked = package(QStringLiteral("netVdoInput_main.tar.gz"), 10, false);
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    EXPECT_TRUE(cell(BoardKind::Input, 1, 1).isEmpty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.contains(QStringLiteral("not a gzip package"))) << messages[0].text.toStdString();

    picked = package(QStringLiteral("netVdoInput_main.tar.gz"), 0);
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    EXPECT_TRUE(messages.back().text.contains(QStringLiteral("empty")));

    picked = package(QStringLiteral("netVdoInput_main.tar.gz"));
    // A click outside the file column picks nothing. In the file column the file goes to both
    // ticked rows but not to the unticked HDMI row.
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColSlot); // not the file column
    EXPECT_TRUE(cell(BoardKind::Input, 1, 1).isEmpty());
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    EXPECT_EQ(cell(BoardKind::Input, 1, 1), picked);
    EXPECT_EQ(cell(BoardKind::Input, 2, 1), picked);
    EXPECT_TRUE(cell(BoardKind::Input, 0, 1).isEmpty()); // not ticked
}

TEST_F(UpdateDialogTest, UploadIsConfirmedWithSizeHashAndTargetsThenRuns)
{
    // A 70000-byte package; its digest is computed separately through InspectPackage so the
    // confirmation text can be checked against it.
    picked = package(QStringLiteral("netVdoInput_main.tar.gz"), 70000);
    dialog->SetRowChecked(BoardKind::Input, 1, true);
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    const PackageDigest digest = InspectPackage(picked).digest;
    // Installing the command log makes the dialog record the confirmed upload. Further down, the
    // pointer is exchanged for null before the delete, so the global never points at the freed
    // log.
    g_pCmdLog = new QuarnLog(QStringLiteral(" Command"), path(QStringLiteral("log")));

    dialog->OnUpdateBoards(BoardKind::Input);
    // The dialog is disabled while the package is checked off the window thread, and it is enabled
    // again once no job is left.
    EXPECT_FALSE(dialog->isEnabled()); // the package is being checked
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(messages.size(), 1u);
    const QString &confirmation = messages[0].text;
    EXPECT_TRUE(confirmation.contains(QStringLiteral("70000 bytes")));
    EXPECT_TRUE(confirmation.contains(digest.Sha256Hex()));
    EXPECT_TRUE(confirmation.contains(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(confirmation.contains(cell(BoardKind::Input, 1, 0)));
    EXPECT_EQ(cell(BoardKind::Input, 1, 3), QStringLiteral("Update Success,Restart The Destination Machine"));
    EXPECT_TRUE(dialog->isEnabled());
    // Exactly one session of 70000 bytes shows the whole package reached the simulated board.
    ASSERT_EQ(inputBoard.Sessions().size(), 1u);
    EXPECT_EQ(inputBoard.Sessions()[0].package.size(), 70000u);

    // The log keeps what was confirmed.
    const QString logPath = g_pCmdLog.load()->currentPath();
    delete g_pCmdLog.exchange(nullptr);
    QFile logFile(logPath);
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
    // The log file is read as UTF-16LE.
    const QString log = QStringDecoder(QStringConverter::Utf16LE)(logFile.readAll());
    EXPECT_TRUE(log.contains(digest.Sha256Hex()));
    EXPECT_TRUE(log.contains(QStringLiteral("70000 bytes")));
}

TEST_F(UpdateDialogTest, FailureAndCancelledConfirmation)
{
    // The display board fails every upload. First pass: okAnswers = 0 cancels the confirmation, so
    // there is no status and no session. Second pass: okAnswers = 1 lets the upload run, and the
    // board's failure shows as "Update Failed".
    displayBoard.SetBehaviour(SimFirmwareBoard::Behaviour::Fail);
    picked = package(QStringLiteral("vantrel_venc.tar.gz"));
    dialog->SetRowChecked(BoardKind::Display, 0, true);
    dialog->OnPickFile(BoardKind::Display, 0, CUpdateDlg::kColFile);

    okAnswers = 0;
    dialog->OnUpdateBoards(BoardKind::Display);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(cell(BoardKind::Display, 0, 3).isEmpty());
    EXPECT_TRUE(displayBoard.Sessions().empty()); // nothing was sent

    okAnswers = 1;
    dialog->OnUpdateBoards(BoardKind::Display);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(cell(BoardKind::Display, 0, 3), QStringLiteral("Update Failed"));
}

TEST_F(UpdateDialogTest, SecondTickedRowWithoutFileStopsTheWalkAfterTheFirstStarted)
{
    picked = package(QStringLiteral("netVdoInput_main.tar.gz"));
    dialog->SetRowChecked(BoardKind::Input, 1, true);
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    dialog->SetRowChecked(BoardKind::Input, 2, true);

    dialog->OnUpdateBoards(BoardKind::Input);
    ASSERT_TRUE(waitIdle());
    // Two messages: row 1's confirmation, then the missing-file message for row 2. Row 1 still
    // succeeds, so the walk stops at row 2 only after row 1's upload has started.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(messages[0].text.contains(picked)); // the first row's confirmation
    EXPECT_EQ(messages[1].text, QStringLiteral("Please Select the Update File"));
    EXPECT_EQ(cell(BoardKind::Input, 1, 3), QStringLiteral("Update Success,Restart The Destination Machine"));
}

TEST_F(UpdateDialogTest, AnAddressTheProcessorDidNotReportIsNeverUsed)
{
    // An empty address, the any-address, a host name and the broadcast address are each refused by
    // both the upload and the version query. No session opens and no confirmation is asked for.
    // The row is ticked and a file is picked again on each round.
    for (const char *bad : {"", "0.0.0.0", "board.local", "255.255.255.255"}) {
        addresses[kEth1] = QString::fromLatin1(bad);
        picked = package(QStringLiteral("netVdoInput_main.tar.gz"));
        dialog->SetRowChecked(BoardKind::Input, 1, true);
        dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
        dialog->OnUpdateBoards(BoardKind::Input);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(cell(BoardKind::Input, 1, 3), QStringLiteral("No board address")) << bad;
        dialog->QueryBoardVersions(BoardKind::Input);
        EXPECT_EQ(cell(BoardKind::Input, 1, 2), QStringLiteral("Get Version Failed")) << bad;
    }
    EXPECT_TRUE(inputBoard.Sessions().empty());
    EXPECT_TRUE(messages.empty()); // no confirmation: nothing to upload
}

TEST_F(UpdateDialogTest, VersionsArriveWithoutBlockingTheWindow)
{
    // Version 2 and 0x0A show as "2.a". Both rows point at the same board, so both show it. Row 1
    // is still empty right after the call, so the query does not block the window thread.
    inputBoard.SetVersion(2, 0x0A);
    dialog->SetRowChecked(BoardKind::Input, 1, true);
    dialog->SetRowChecked(BoardKind::Input, 2, true);
    addresses[kEth2] = QStringLiteral("127.0.0.1");
    dialog->QueryBoardVersions(BoardKind::Input);
    EXPECT_TRUE(cell(BoardKind::Input, 1, 2).isEmpty()); // still asking
    EXPECT_TRUE(QTest::qWaitFor([this] { return !cell(BoardKind::Input, 2, 2).isEmpty(); }, 10000));
    EXPECT_EQ(cell(BoardKind::Input, 1, 2), QStringLiteral("2.a"));
    EXPECT_EQ(cell(BoardKind::Input, 2, 2), QStringLiteral("2.a"));
}

TEST_F(UpdateDialogTest, ProgressForARowThatIsGoneIsDropped)
{
    // A silent board takes the upload but never answers. Once a session is open, the lists are
    // emptied under the running job; the job's late progress must find no row, and the dialog must
    // still go idle and re-enabled.
    inputBoard.SetBehaviour(SimFirmwareBoard::Behaviour::Silent);
    picked = package(QStringLiteral("netVdoInput_main.tar.gz"));
    dialog->SetRowChecked(BoardKind::Input, 1, true);
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    dialog->OnUpdateBoards(BoardKind::Input);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !inputBoard.Sessions().empty(); }, 10000));
    dialog->ResetSlotLists(); // a new port report empties the lists
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(dialog->List(BoardKind::Input)->rowCount(), 0);
    EXPECT_TRUE(dialog->isEnabled());
}

TEST_F(UpdateDialogTest, ClosingDuringAnUploadJoinsItsThread)
{
    // A 3 MiB package and a 10 s receive timeout. Destroying the dialog must return within 3 s, so
    // the upload thread is stopped rather than left to time out.
    inputBoard.SetBehaviour(SimFirmwareBoard::Behaviour::Silent);
    FirmwareTiming slow;
    slow.receiveTimeout = 10s;
    slow.afterStart = slow.beforeEndInput = 1ms;
    dialog->SetTiming(slow);
    picked = package(QStringLiteral("netVdoInput_main.tar.gz"), 3 * 1024 * 1024);
    dialog->SetRowChecked(BoardKind::Input, 1, true);
    dialog->OnPickFile(BoardKind::Input, 1, CUpdateDlg::kColFile);
    dialog->OnUpdateBoards(BoardKind::Input);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !inputBoard.Sessions().empty(); }, 10000));
    const auto asked = std::chrono::steady_clock::now();
    dialog.reset(); // joins the upload thread
    EXPECT_LT(std::chrono::steady_clock::now() - asked, 3s);
}

} // namespace

namespace {

// Everything a slot list shows or keeps per row.
std::vector<QString> ListDump(QTableWidget *list)
{
    std::vector<QString> dump;
    for (int c = 0; c < list->columnCount(); ++c)
        dump.push_back(list->horizontalHeaderItem(c)->text());
    for (int r = 0; r < list->rowCount(); ++r)
        for (int c = 0; c < list->columnCount(); ++c) {
            const QTableWidgetItem *item = list->item(r, c);
            dump.push_back(item ? QStringLiteral("%1|%2|%3|%4")
                                      .arg(item->text())
                                      .arg(int(item->flags()))
                                      .arg(int(item->checkState()))
                                      .arg(item->data(Qt::UserRole).toInt())
                                : QStringLiteral("<none>"));
        }
    return dump;
}

} // namespace

// The dialog builds its lists on first show; the port reports that reach it
// while hidden (a reset, then each table's slots, a language switch) leave it
// with the lists of a dialog built at start.
TEST_F(UpdateDialogTest, ListsReportedWhileHiddenEqualThoseOfADialogBuiltAtStart)
{
    // `built` has its lists made at once by calling List(); `hidden` is never shown until the end,
    // so both must end up the same from the same reports.
    CUpdateDlg built;
    built.SetTables(&inputs, &outputs);
    built.List(BoardKind::Input); // built now
    CUpdateDlg hidden;
    hidden.SetTables(&inputs, &outputs);
    ASSERT_TRUE(built.IsBuilt());
    ASSERT_FALSE(hidden.IsBuilt());

    const auto report = [](CUpdateDlg &d) {
        d.ApplyLanguage();
        d.ResetSlotLists();
        d.FillOutputSlots();
    };
    report(built);
    report(hidden);
    // The input report arrives after the tables change.
    inputs.SetInputPortInfo({MakePortId(1, 0, PortType::Hdmi), 2, 3, {}});
    built.FillInputSlots();
    hidden.FillInputSlots();
    // After the switch to Chinese, both dialogs are refilled through the full report sequence.
    // `hidden` must still not be built.
    InitLanguage(QStringLiteral("Chinese"));
    for (CUpdateDlg *d : {&built, &hidden}) {
        d->ApplyLanguage();
        d->ResetSlotLists();
        d->FillInputSlots();
        d->FillOutputSlots();
    }
    EXPECT_FALSE(hidden.IsBuilt());
    // A table change not yet reported is not listed by either.
    inputs.SetInputPortInfo({MakePortId(2, 0, PortType::Hdmi), 1, 3, {}});

    hidden.show();
    ASSERT_TRUE(hidden.IsBuilt());
    for (BoardKind kind : {BoardKind::Input, BoardKind::Display}) {
        EXPECT_GT(hidden.List(kind)->rowCount(), 0);
        EXPECT_EQ(ListDump(hidden.List(kind)), ListDump(built.List(kind)));
        EXPECT_TRUE(hidden.List(kind)->isVisible());
    }
    EXPECT_EQ(hidden.windowTitle(), built.windowTitle());
    // Besides the lists, the title and these controls' captions must match after the language
    // switch.
    for (int id : {CUpdateDlg::kTargetMediaIn, CUpdateDlg::kUpdateOut, CUpdateDlg::kGetVersionIn})
        EXPECT_EQ(hidden.control(id)->property("text"), built.control(id)->property("text")) << id;
    InitLanguage(QStringLiteral("English"));
}
