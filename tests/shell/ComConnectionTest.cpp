/*
 * Tests that a ComConnection loads the stored COM port and time-out, checks the typed rate and
 * time-out, opens through injected link operations and stores the port and time-out but never the
 * rate. Later tests drive the same connection through the CComDlg dialog and through the main
 * window's connection label. The fixture's FakeLink records each call made through the operations
 * it hands out, and the port list is read through a lambda over the fixture. That lets a test
 * change the ports or the link's answer before it builds a connection.
 */
#include "ModalDriver.h"
#include "ShellFixture.h"

#include "controls/CDropButton.h"
#include "controls/CMyEdit.h"
#include "device/files/SettingsFile.h"
#include "shell/CComDlg.h"
#include "shell/ComConnection.h"
#include "shell/StatusHandlers.h"

#include <QSignalSpy>

using namespace slate;
using namespace slate::testing_support;

namespace {

// For example, 3 gives the entry "COM3" with number 3 and an empty device path unless one is
// passed.
platform::SerialPortEntry SerialPortAt(int number, const QString &device = {})
{
    return {QStringLiteral("COM%1").arg(number), number, device};
}

// A link that records what the COM connection asked of it.
struct FakeLink {
    QStringList calls;
    // What openSerial reports back, so a test can make the opening fail.
    bool opens = true;
    // Both stay -1 until openSerial runs, so a test can tell that no opening happened.
    int lastBaud = -1;
    int lastPort = -1;

    // The lambdas capture this, so the FakeLink must stay at the same address for as long as any
    // connection holds these operations.
    ComLinkOps ops()
    {
        ComLinkOps o;
        o.openSerial = [this](const platform::SerialPortEntry &port, int baud) {
            calls << "open";
            lastPort = port.number;
            lastBaud = baud;
            return opens;
        };
        o.closeSerial = [this] { calls << "closeSerial"; };
        return o;
    }
};

struct ComConnectionTest : ShellFixture {
    FakeLink link;
    // Port numbers 3 and 12 sit at list indices 0 and 1, which is what Selection reports.
    QList<platform::SerialPortEntry> ports{SerialPortAt(3), SerialPortAt(12)};

    void SetUp() override
    {
        ShellFixture::SetUp();
        prepare();
    }
    ComConnection connection()
    {
        // The source captures this rather than a copy of the list, so a test that clears `ports`
        // first gives the connection no ports.
        return ComConnection(link.ops(), [this] { return ports; });
    }
    void storeCom(const QString &port, const QString &timeout)
    {
        EXPECT_TRUE(Settings().Write("COM", "port", port));
        EXPECT_TRUE(Settings().Write("COM", "timeout", timeout));
    }
    QString stored(const QString &key) { return Settings().Read(u"COM", key); }
};

TEST_F(ComConnectionTest, StoredPortIsChosenAndTheRateStartsAtTheDefault)
{
    // The stored "12" matches the second entry, so the selection is index 1, not the port number.
    storeCom("12", "500");
    ComConnection com = connection();
    com.Load();
    ASSERT_EQ(com.Selection(), 1);
    EXPECT_EQ(com.StoredTimeout(), "500");
    EXPECT_EQ(ComConnection::InitialBaudText(), "115200");
}

TEST_F(ComConnectionTest, PortThatIsGoneChoosesTheFirstAndLongTimeoutIsCut)
{
    // Port 7 is not in the list, so the first entry is chosen; the five-character time-out is cut
    // to its first four characters, "1234".
    storeCom("7", "12345");
    ComConnection com = connection();
    com.Load();
    EXPECT_EQ(com.Selection(), 0);
    EXPECT_EQ(com.StoredTimeout(), "1234");
}

TEST_F(ComConnectionTest, NoPortMeansConnectDoesNothing)
{
    // With no ports the selection is -1, so Connect opens nothing and leaves the stored time-out
    // "9" as it was.
    ports.clear();
    storeCom("3", "9");
    ComConnection com = connection();
    com.Load();
    EXPECT_EQ(com.Selection(), -1);
    EXPECT_EQ(com.Connect("115200", "77"), ComConnection::Outcome::NothingSelected);
    EXPECT_TRUE(link.calls.isEmpty());
    EXPECT_EQ(stored("timeout"), "9");
}

TEST_F(ComConnectionTest, ConnectOpensAtTheTypedRateAndStoresNoRate)
{
    struct Case {
        const char *baud;
        bool opens;
        int expectedBaud;
        ComConnection::Outcome outcome;
    };
    const Case cases[] = {
        {"9600", true, 9600, ComConnection::Outcome::Opened},
        {"250000", true, 250000, ComConnection::Outcome::Opened}, // a rate with no constant of its own
        {"115200", false, 115200, ComConnection::Outcome::OpenFailed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baud);
        storeCom("3", "1");
        // Reset by assignment, so the fixture's link keeps the address the operations' lambdas
        // capture.
        link = FakeLink{};
        link.opens = c.opens;
        ComConnection com = connection();
        com.Load();
        // Choosing index 1 overrides the stored port 3, so the opening goes to port 12 and "12" is
        // stored.
        com.Select(1);
        EXPECT_EQ(com.Connect(c.baud, "42"), c.outcome);
        EXPECT_EQ(link.calls, QStringList({"open"}));
        EXPECT_EQ(link.lastPort, 12);
        EXPECT_EQ(link.lastBaud, c.expectedBaud);
        // Stored whether or not the port opened; the rate never is.
        EXPECT_EQ(stored("port"), "12");
        EXPECT_EQ(stored("timeout"), "42");
        // The "none" default comes back only if no baud key was ever written.
        EXPECT_TRUE(Settings().Read(u"COM", u"baud", "none") == "none");
    }
}

TEST_F(ComConnectionTest, ARateOrTimeOutItCannotUseIsRefusedWithoutOpeningOrStoring)
{
    struct Case {
        const char *baud;
        const char *timeout;
        ComConnection::Outcome outcome;
    };
    // Non-numbers, zero, a negative, trailing letters, an empty text and an eleven-digit value are
    // refused as rates; six characters are too many for the time-out.
    const Case cases[] = {
        {"fast", "1", ComConnection::Outcome::BadBaud},        {"0", "1", ComConnection::Outcome::BadBaud},
        {"-9600", "1", ComConnection::Outcome::BadBaud},       {"9600x", "1", ComConnection::Outcome::BadBaud},
        {"", "1", ComConnection::Outcome::BadBaud},            {"99999999999", "1", ComConnection::Outcome::BadBaud},
        {"9600", "123456", ComConnection::Outcome::TimeoutTooLong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.baud);
        storeCom("3", "7");
        link = FakeLink{};
        ComConnection com = connection();
        com.Load();
        EXPECT_EQ(com.Connect(c.baud, c.timeout), c.outcome);
        EXPECT_TRUE(link.calls.isEmpty());
        EXPECT_EQ(stored("timeout"), "7");
    }
    // Spaces around the number are dropped before parsing.
    EXPECT_EQ(ComConnection::ParseBaud(" 9600 "), 9600);
}

TEST_F(ComConnectionTest, DialogSaysWhyItRefusesAndStaysOpen)
{
    ComConnection com = connection();
    bool notified = false;
    // The first handler receives whether the opening succeeded; the second, empty here, is the one
    // a disconnect calls.
    CComDlg dialog(com, {[&](bool) { notified = true; }, {}});
    dialog.show();
    dialog.BaudEdit()->setText("0");
    dialog.OnConnect();
    dialog.BaudEdit()->setText("9600");
    dialog.TimeoutEdit()->setText("123456");
    EXPECT_EQ(dialog.TimeoutEdit()->text(), "123456"); // nothing cut without a sign
    dialog.OnConnect();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].text, "The baud rate must be a whole number above 0.");
    EXPECT_EQ(messages[1].text, "The time-out holds at most 4 characters.");
    EXPECT_EQ(messages[1].icon, QMessageBox::Warning);
    EXPECT_FALSE(notified);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(link.calls.isEmpty());
}

TEST_F(ComConnectionTest, DialogShowsThePortsAndReportsTheOpening)
{
    storeCom("12", "300");
    ComConnection com = connection();
    std::vector<bool> opened;
    CComDlg dialog(com, {[&](bool ok) { opened.push_back(ok); }, {}});
    // The list shows the stored port, and the rate field starts at the default rather than any
    // stored rate.
    EXPECT_EQ(dialog.PortList()->text(), "COM12");
    EXPECT_EQ(dialog.BaudEdit()->text(), "115200");
    EXPECT_EQ(dialog.TimeoutEdit()->text(), "300");
    EXPECT_EQ(dialog.windowTitle(), "COM Connect");

    dialog.BaudEdit()->setText("9600");
    dialog.OnConnect();
    EXPECT_EQ(opened, std::vector<bool>{true});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(link.lastBaud, 9600);

    // Next time the rate is back at the default.
    CComDlg again(com, {});
    EXPECT_EQ(again.BaudEdit()->text(), "115200");
}

TEST_F(ComConnectionTest, DialogWithoutPortsShowsNotAvailableAndStaysOpen)
{
    ports.clear();
    ComConnection com = connection();
    bool notified = false;
    CComDlg dialog(com, {[&](bool) { notified = true; }, {}});
    dialog.show();
    EXPECT_EQ(dialog.PortList()->text(), "N/A");
    dialog.OnConnect();
    EXPECT_FALSE(notified);
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ComConnectionTest, EnterClosesWithoutConnectingAndDisconnectClosesThePort)
{
    ComConnection com = connection();
    {
        CComDlg dialog(com, {});
        dialog.show();
        // Return in the time-out field accepts the dialog without a call to Connect.
        QTest::keyClick(dialog.TimeoutEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_TRUE(link.calls.isEmpty());
    }
    bool down = false;
    CComDlg dialog(com, {{}, [&] { down = true; }});
    // The port is closed, the down handler runs and the dialog ends rejected.
    dialog.OnDisconnect();
    EXPECT_EQ(link.calls, QStringList({"closeSerial"}));
    EXPECT_TRUE(down);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

// The main window: a click on the connection label of a serial link runs the
// COM dialog after the login; an opening reads back, and the processor's
// answer shows the link up.
TEST_F(ComConnectionTest, ClickOnConnectionLabelOfSerialLinkOpensTheComDialog)
{
    startWindow();
    // The fake link and the port source are installed before the click, so the dialog opened from
    // the label uses them.
    window->SetComLink(link.ops());
    window->SetSerialPortSource([this] { return ports; });
    services->link().SetLinkType(CFXSocket::Serial);
    QSignalSpy readBack(window.get(), &COrrin_SlateDlg::readBackRequested);

    bool ran = false;
    // The handler records that the dialog ran and presses Connect in it.
    WhenModal<CComDlg>([&](CComDlg &dialog) {
        ran = true;
        dialog.OnConnect();
    });
    QWidget *label = window->control(COrrin_SlateDlg::kLabelConnection);
    // The label passes the click on to the status area.
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    EXPECT_TRUE(ran);
    EXPECT_EQ(link.calls, QStringList({"open"}));
    EXPECT_EQ(readBack.count(), 1);
    // An open port is not yet a processor: the lamp waits for its answer.
    EXPECT_FALSE(window->IsConnected());
    // Any reply from the processor, a temperature here, brings the lamp up, and it starts no
    // second read-back.
    window->StatusReplies().OnReplyTemperature(TemperatureReply{});
    EXPECT_TRUE(window->IsConnected());
    EXPECT_EQ(readBack.count(), 1);

    // A failed opening shows the link down.
    link.opens = false;
    WhenModal<CComDlg>([](CComDlg &dialog) { dialog.OnConnect(); });
    // Called directly, without the label, to run the dialog once more with an opening that fails.
    window->OnComConnect();
    EXPECT_FALSE(window->IsConnected());
}

TEST_F(ComConnectionTest, RefusedLoginOpensNoComDialog)
{
    startWindow();
    // The login is refused, so the dialog never runs and the link is never asked to open.
    window->SetLoginPrompt([] { return false; });
    window->SetComLink(link.ops());
    window->SetSerialPortSource([this] { return ports; });
    window->OnComConnect();
    EXPECT_TRUE(link.calls.isEmpty());
}

} // namespace
