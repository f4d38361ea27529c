// The Ethernet input boards without a window: the frames the panel sends, the
// camera lists, layouts and status reports it takes, and what it refuses.
#include "device/files/CommandLog.h"
#include "device/protocol/CommandIds.h"
#include "inputs/EthAddressText.h"
#include "inputs/EthBoardCommands.h"
#include "inputs/EthInputBoards.h"
#include "inputs/EthStatusText.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace slate;

namespace {

// Port identifiers go out low byte first: kPortA (0x3000) starts a frame with 0x00 0x30 and kPortB
// with 0x01 0x30. Written as decimals in a camera list, they are 12288 and 12289.
constexpr PortId kPortA = 0x3000;
constexpr PortId kPortB = 0x3001;

// A read camera list: row 1 first, column A first; "" is an empty cell.
CameraListCells ImportedCells(const std::vector<std::vector<QString>> &rows)
{
    // Builds cells the way a workbook read would hand them over. Set is one-based, so rows[0][0]
    // lands at row 1, column 1.
    CameraListCells cells;
    cells.cells = platform::WorkbookCells(5);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            cells.cells.Set(int(r) + 1, int(c) + 1, rows[r][c]);
    // Every given row is counted, short or junk ones too, so the boards see them and must decide
    // what to drop.
    cells.rows = int(rows.size());
    return cells;
}

// One call of the send hook: the command id and its parameter block, kept in the order sent.
struct Sent {
    std::uint16_t id;
    CommandFrame::Params params;
};

// The boards with every hook recorded; "later" steps run when the test says.
struct Boards : testing::Test {
    std::vector<Sent> sent;
    // Steps handed to the after hook wait here until runLater. A test can check the state between
    // a list arriving and its delayed layout ask.
    std::vector<std::function<void()>> later;
    std::vector<QString> log;
    int waits = 0;
    int leaves = 0;
    int exports = 0;
    // Returned by projectLayout for every port. It stays empty unless a test sets it before the
    // reply that asks for it.
    std::optional<EthLayoutRecord> saved;
    // Read on every call of the language hook, so a test can switch it mid-way and see the next
    // texts change.
    QString language = QStringLiteral("English");
    std::unique_ptr<EthInputBoards> boards;

    // Each test builds fresh boards whose hooks write into this fixture's fields. The fixture owns
    // the boards, so no hook outlives what it captures.
    void SetUp() override
    {
        EthInputBoards::Hooks hooks;
        hooks.send = [this](std::uint16_t id, const CommandFrame::Params &p) { sent.push_back({id, p}); };
        hooks.enterWait = [this] { ++waits; };
        hooks.leaveWait = [this] { ++leaves; };
        hooks.accountsChanged = [this] { ++exports; };
        hooks.after = [this](int ms, std::function<void()> step) {
            // Every delay the boards ask for must be 200 ms. Any other value fails the test, but
            // the step is still queued.
            EXPECT_EQ(ms, 200);
            later.push_back(std::move(step));
        };
        hooks.projectLayout = [this](PortId) { return saved; };
        // Port names come from the low seven bits plus one: 0x3000 gives "1-Eth", 0x3001 gives
        // "2-Eth". These match the names the status texts expect.
        hooks.portName = [](PortId id) { return QStringLiteral("%1-Eth").arg((id & 0x7F) + 1); };
        hooks.language = [this] { return language; };
        hooks.logLine = [this](const QString &line) { log.push_back(line); };
        // These defaults become the account of every camera that no imported row claims.
        boards = std::make_unique<EthInputBoards>(hooks, EthInputBoards::CameraDefaults{"admin", "secret"});
    }

    void runLater()
    {
        // The queue is moved out before running. Steps that ask for new delays then fill a fresh
        // list and wait for the next runLater. The clear makes the moved-from vector surely empty.
        auto steps = std::move(later);
        later.clear();
        for (auto &step : steps)
            step();
    }

    // Ports known, addressed and ready.
    void readyPorts(int count = 2)
    {
        // Ids run consecutively from kPortA, so port index i is kPortA + i.
        std::vector<PortId> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(PortId(kPortA + i));
        boards->SetPortCount(count, ids);
        for (int i = 0; i < count; ++i) {
            // A ready report and then an address on 192.168.1.x with x from 200, under a /24 mask.
            // Both replies make the boards send asks.
            boards->OnPortStatus({PortId(kPortA + i), kEthStatusReady, 0});
            boards->OnPortAddress({PortId(kPortA + i), {192, 168, 1, std::uint8_t(200 + i)}, {255, 255, 255, 0}});
        }
        // The asks made while getting ready are dropped, so each test sees only its own frames.
        sent.clear();
    }

    // Splits `count` cameras into packets of up to 25. The packet count is max(1, ceil(count /
    // 25)): 0 gives one empty packet, 25 gives one, 26 gives two, 60 gives three (25, 25, 10).
    // Every packet carries the total, and lastPacket holds its own index b. Camera bytes run from
    // `first` on, so with the prefix 192.168.1 byte 10 is 192.168.1.10.
    static std::vector<_ETHPORT_INFO> Packets(PortId port, int count, int first = 10)
    {
        std::vector<_ETHPORT_INFO> packets;
        const int number = std::max(1, (count + 24) / 25);
        for (int b = 0; b < number; ++b) {
            _ETHPORT_INFO p;
            p.portId = port;
            p.cameraCount = count;
            p.lastPacket = b;
            p.addressPrefix = {192, 168, 1};
            for (int k = 0; k < 25 && b * 25 + k < count; ++k)
                p.cameraBytes.push_back(std::uint8_t(first + b * 25 + k));
            packets.push_back(p);
        }
        return packets;
    }

    int sentWith(std::uint16_t id) const
    {
        // Counts recorded frames with this command id, however many were sent.
        return int(std::count_if(sent.begin(), sent.end(), [&](const Sent &s) { return s.id == id; }));
    }
};

CommandFrame::Params Params(std::initializer_list<std::uint8_t> first)
{
    // The leading bytes are overwritten and the rest stay as blankParams gives them. `first` must
    // not be longer than the block.
    CommandFrame::Params p = CommandFrame::blankParams();
    std::copy(first.begin(), first.end(), p.begin());
    return p;
}

TEST(EthBoardCommands, EachFormIsByteExact)
{
    // Sixteen cell bytes. In the set-layout form they follow the layout number 1 and 0x10, which
    // is sixteen.
    const std::array<std::uint8_t, 16> cells{5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    struct Case {
        const char *name;
        CommandFrame::Params params;
        CommandFrame::Params expected;
    };
    const Case cases[] = {
        {"0x0170 ask list", EthAskCameraList(kPortB), Params({0x01, 0x30, 0x01})},
        {"0x0171 set address", EthSetPortAddress(kPortA, {10, 1, 2, 3}, {255, 255, 0, 0}),
         Params({0x00, 0x30, 0x00, 10, 1, 2, 3, 255, 255, 0, 0})},
        {"0x0171 ask address", EthAskPortAddress(kPortA), Params({0x00, 0x30, 0x01})},
        {"0x0171/0x0177 every port", EthAskAllPorts(), Params({0xFF, 0x55, 0x01})},
        {"0x0173 set layout", EthSetPortLayout(kPortA, 1, cells),
         Params({0x00, 0x30, 0x00, 0x01, 0x10, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9})},
        {"0x0173 ask layout", EthAskPortLayout(kPortA), Params({0x00, 0x30, 0x01})},
        {"0x0177 camera off", EthSwitchCamera(kPortA, 23, false), Params({0x00, 0x30, 0x00, 23, 0})},
        {"0x0176 status", EthStatusQuery(), Params({0x55, 0x55, 0x00})},
        {"0x0175 ports", EthPortQuery(), Params({})},
    };
    // Every per-port form starts with the port low byte first, then 0x00 to set or 0x01 to ask.
    // The every-port form puts 0xFF 0x55 in the port's place.
    for (const Case &c : cases)
        EXPECT_EQ(c.params, c.expected) << c.name;

    // 0x0172: user in 12 bytes, password in 16, both zero-padded.
    const CommandFrame::Params account = EthCameraAccount(kPortA, 42, "admin", "12345");
    // Port (two bytes), 0x00, camera 42, then the user name in bytes 4 to 15 and the password from
    // byte 16 on.
    CommandFrame::Params expected = Params({0x00, 0x30, 0x00, 42, 'a', 'd', 'm', 'i', 'n', 0, 0, 0, 0, 0, 0, 0,
                                            '1', '2', '3', '4', '5'});
    // Every byte after "12345" (bytes 21 on) must be zero, whatever Params left there.
    std::fill(expected.begin() + 21, expected.end(), 0);
    EXPECT_EQ(account, expected);
}

TEST(EthBoardCommands, TheLogOfAnAccountShowsNoPasswordByte)
{
    // The dump has one token per frame byte, 39 in all. The indices below take the parameters to
    // start at frame byte 6.
    const CommandFrame frame =
        CommandFrame::build(CMD_CAMERA_ACCOUNT, EthCameraAccount(kPortA, 42, "operator", "Zq9Zq9Zq9Zq9Zq9Z"));
    const QString logged = FormatHexDump(frame.bytes());
    const QStringList bytes = logged.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(bytes.size(), 39);
    // Parameter bytes 4 to 31, both the user name and the password fields, are masked as "**".
    for (int k = 6 + 4; k < 6 + 32; ++k)
        EXPECT_EQ(bytes[k], QStringLiteral("**")) << "byte " << k;
    EXPECT_EQ(bytes[6 + 3], QStringLiteral("2A")); // the camera byte stays
}

TEST(EthBoardCommands, TextsAreCutBeforeACharacterThatWouldNotFit)
{
    // Twenty bytes of UTF-8: "ab" and six three-byte characters.
    const QString name = QStringLiteral("ab") + QString(6, QChar(0x6444));
    // Twenty UTF-8 bytes: 2 for "ab" and 3 for each of the six characters. Within 12 bytes, 2 + 3
    // × 3 = 11 fit, and a fourth character would need 14.
    bool cut = false;
    EXPECT_EQ(Utf8Prefix(name, 12, &cut).size(), 11);
    EXPECT_TRUE(cut);
    EXPECT_EQ(FitUtf8(name, 12), QStringLiteral("ab") + QString(3, QChar(0x6444)));
    const CommandFrame::Params p = EthCameraAccount(kPortA, 1, name, QString());
    // The twelfth byte of the user field stays zero rather than holding the first byte of a cut
    // character.
    EXPECT_EQ(p[4 + 11], 0); // the cut character is not half sent
    EXPECT_TRUE(QString::fromUtf8(reinterpret_cast<const char *>(p.data() + 4), 11).endsWith(QChar(0x6444)));
}

TEST(EthAddressText, OnlyFourDecimalPartsAndContiguousMasks)
{
    EXPECT_TRUE(ParseIpv4Text(u"192.168.1.20"));
    // Refused: a part above 255, three or five parts, a letter, an empty part, a four-digit part
    // and a leading space.
    for (const char *bad : {"300.1.1.1", "1.2.3", "1.2.3.4.5", "1.2.3.a", "1..2.3", "1.2.3.0256", " 1.2.3.4"})
        EXPECT_FALSE(ParseIpv4Text(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(IsContiguousMask({255, 255, 255, 0}));
    // A run of ones then zeros is contiguous, including no ones at all and all ones.
    EXPECT_TRUE(IsContiguousMask({0, 0, 0, 0}));
    EXPECT_TRUE(IsContiguousMask({255, 255, 255, 255}));
    EXPECT_FALSE(IsContiguousMask({255, 0, 255, 0}));
    EXPECT_FALSE(IsContiguousMask({255, 255, 254, 1}));
}

TEST(EthStatusText, OneTextPerCodeInEachLanguage)
{
    // The camera address is the prefix plus the camera byte: with 23 it reads 192.168.1.23.
    const std::array<std::uint8_t, 3> prefix{192, 168, 1};
    struct Case {
        std::uint8_t code;
        const char *language;
        const char *text;
    };
    const Case cases[] = {
        {4, "English", "Eth Port:1-Eth,IP:192.168.1.23,User name or password error"},
        {4, "Chinese", "Eth Port:1-Eth,IP:192.168.1.23,网络设备的用户名或密码错误"},
        {0, "English", "Eth Port:1-Eth,State OK"},
        {0, "Chinese", "Eth Port:1-Eth,IP:192.168.1.23,状态正常"},
        {9, "English", "Eth Port:1-Eth,Unknown Error"},
        {13, "English", "Eth Port:1-Eth,IP:192.168.1.23,Network data interrupt"},
        {7, "English", ""},
        {255, "English", ""},
        {12, "English", ""},
        {4, "German", ""},
    };
    // Code 0 in English leaves out the address, while in Chinese it keeps it. Codes 7, 12 and 255,
    // and the German language, give an empty text.
    for (const Case &c : cases)
        EXPECT_EQ(EthStatusText(c.code, 23, "1-Eth", prefix, c.language), QString::fromUtf8(c.text))
            << int(c.code) << " " << c.language;
    // A name that looks like a placeholder is shown as it is.
    EXPECT_EQ(EthStatusText(4, 23, "%2", prefix, "English"), "Eth Port:%2,IP:192.168.1.23,User name or password error");
    EXPECT_FALSE(EthStatusText(4, 23, "1-Eth", prefix, "Russian").isEmpty());
}

TEST_F(Boards, CameraListsOfEveryLengthCompleteOnceAndAskForTheLayoutOnce)
{
    readyPorts(1);
    for (int count : {0, 3, 24, 25, 26, 60}) {
        // Before each count the port is set up again, so each list is the first one for its port.
        // The address report sends a list ask, which the clear drops.
        boards->ResetPorts();
        boards->SetPortCount(1, {kPortA});
        boards->OnPortAddress({kPortA, {192, 168, 1, 200}, {255, 255, 255, 0}});
        sent.clear();
        const auto packets = Packets(kPortA, count);
        for (std::size_t b = 0; b < packets.size(); ++b) {
            if (b + 1 < packets.size()) {
                // A list only shows once every packet has come. With 60 cameras nothing appears
                // after packets 0 and 1.
                EXPECT_TRUE(boards->Ports()[0].cameraBytes.empty()) << count << " completed early";
            }
            boards->OnCameraList(packets[b]);
        }
        const _ETHPORT_INFO &port = boards->Ports()[0];
        ASSERT_EQ(int(port.cameraBytes.size()), count) << count;
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(port.cameraBytes[std::size_t(k)], 10 + k);
        // No row was imported, so each camera takes the default account and starts switched on
        // (1).
        if (count > 0) {
            EXPECT_EQ(port.userNames.front(), "admin");
            EXPECT_EQ(port.passwords.back(), "secret");
            EXPECT_EQ(port.onOff.front(), 1);
        }
        // Each completed first list queues exactly one delayed step. Running it sends a single
        // layout ask for the port.
        ASSERT_EQ(later.size(), 1u) << count;
        runLater();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].id, CMD_ETH_PORT_TYPE);
        EXPECT_EQ(sent[0].params, EthAskPortLayout(kPortA));
    }
}

TEST_F(Boards, PacketsInAnyOrderAndRepeatsMakeOneList)
{
    readyPorts(1);
    auto packets = Packets(kPortA, 60);
    // Packet 2 comes twice and packet 1 not yet. The repeat does not stand in for the missing
    // packet, so the list stays empty.
    boards->OnCameraList(packets[2]);
    boards->OnCameraList(packets[0]);
    boards->OnCameraList(packets[2]);
    EXPECT_TRUE(boards->Ports()[0].cameraBytes.empty());
    boards->OnCameraList(packets[1]);
    ASSERT_EQ(boards->Ports()[0].cameraBytes.size(), 60u);
    // Cameras are placed by packet index, not arrival order: index 25 is the first byte of packet
    // 1, 10 + 25 = 35.
    EXPECT_EQ(boards->Ports()[0].cameraBytes[25], 35);
    EXPECT_EQ(later.size(), 1u);
}

TEST_F(Boards, AKnownListKeepsEachCamerasAccountInTheProcessorsOrder)
{
    readyPorts(1);
    boards->OnCameraList(Packets(kPortA, 4).front()); // 10 11 12 13
    boards->SetUserName(12, "twelve");
    _ETHPORT_INFO again = Packets(kPortA, 4).front();
    // A second list for the same port with the order changed. Accounts follow the camera byte, not
    // its position: "twelve" moves to index 1, and the new 99 gets the defaults.
    again.cameraBytes = {13, 12, 99, 10}; // 11 gone, 99 new
    // Drops the layout ask queued by the first list, so the last check sees only what the second
    // list asked for.
    later.clear();
    boards->OnCameraList(again);
    const _ETHPORT_INFO &port = boards->Ports()[0];
    ASSERT_EQ(port.cameraBytes, (std::vector<std::uint8_t>{13, 12, 99, 10}));
    EXPECT_EQ(port.userNames, (QStringList{"admin", "twelve", "admin", "admin"}));
    EXPECT_EQ(port.onOff.size(), 4u);
    EXPECT_TRUE(later.empty()); // a known list asks for nothing
}

TEST_F(Boards, ImportedAccountsGoToTheirCamerasOnTheirPort)
{
    readyPorts(2);
    boards->SetImportedCells(ImportedCells({{"192.168.1.10", "cam10", "pw10", "", "12288"},
                                            {"192.168.1.11", "other", "x", "", "12289"},
                                            {"not an address", "bad"}}));
    boards->OnCameraList(Packets(kPortA, 2).front());
    const _ETHPORT_INFO &port = boards->Ports()[0];
    EXPECT_EQ(port.userNames, (QStringList{"cam10", "admin"}));
    EXPECT_EQ(port.passwords, (QStringList{"pw10", "secret"}));
}

// What the camera-list workbook gets: a port whose list came whole gives its
// cameras; every other imported row is written back as read, so a port not
// heard from yet, or cleared by Refresh, keeps its accounts.
TEST_F(Boards, AnExportKeepsTheImportedRowsOfEveryPortWithoutAWholeList)
{
    readyPorts(2);
    boards->SetImportedCells(ImportedCells({{"192.168.1.10", "oldA", "pwA", "1", "12288"},
                                            {"192.168.1.20", "camB", "0042", "0", "12289"},
                                            {"10.0.0.7", "gone", "pwGone", "", "30000"},
                                            {"192.168.1.11", "noPort", "pwNoPort"},
                                            {"junk", "x"}}));
    // Port A's list is whole with cameras 10 and 11, and port B has sent none.
    boards->OnCameraList(Packets(kPortA, 2).front()); // 10 and 11 on port A; port B not heard from
    boards->SetUserName(10, "newA");
    ASSERT_TRUE(boards->ListComplete(0));
    ASSERT_FALSE(boards->ListComplete(1));

    auto texts = [](const std::vector<std::vector<platform::WorkbookValue>> &rows) {
        std::vector<std::string> out;
        for (const auto &row : rows) {
            QStringList line;
            for (const auto &value : row)
                line << (value.number ? QString::number(*value.number) : value.text);
            out.push_back(line.join(QLatin1Char('|')).toStdString());
        }
        return out;
    };
    // Port A's cameras come first, with their current accounts. The row with no port value fills
    // camera 11 and is written with port A's number and on state. Port B's and port 30000's rows
    // follow as read, and the junk row is gone.
    const std::vector<std::string> expected{
        "192.168.1.10|newA|pwA|1|12288",
        "192.168.1.11|noPort|pwNoPort|1|12288",
        "192.168.1.20|camB|0042|0|12289",
        "10.0.0.7|gone|pwGone||30000",
    };
    const auto rows = boards->CameraListRows();
    ASSERT_EQ(texts(rows), expected);
    // The password of digits stays a text.
    EXPECT_FALSE(rows[2][2].number);

    // What is written is read back and used when port B's list arrives.
    boards->SetImportedCells(EthInputBoards::CellsOfRows(boards->CameraListRows()));
    _ETHPORT_INFO listB = Packets(kPortB, 1, 20).front();
    boards->OnCameraList(listB);
    EXPECT_EQ(boards->Ports()[1].userNames, QStringList{"camB"});
    EXPECT_EQ(boards->Ports()[1].passwords, QStringList{"0042"});

    // Refresh clears the lists: nothing known is dropped until they come again.
    boards->SetImportedCells(EthInputBoards::CellsOfRows(boards->CameraListRows()));
    // Refresh empties the lists, yet all four rows survive because no port's list is whole any
    // more.
    boards->Refresh();
    EXPECT_EQ(texts(boards->CameraListRows()).size(), 4u);
}

// A stray packet (beyond its list, or the first of a list that never
// completes) leaves the cameras a port shows as they are.
TEST_F(Boards, AStrayPacketNeverHidesKnownCameras)
{
    readyPorts(1);
    // A complete three-camera list. The packets after it must not replace what it shows.
    boards->OnCameraList(Packets(kPortA, 3).front());
    _ETHPORT_INFO stray = Packets(kPortA, 2).front();
    // Index 7 cannot belong to a two-camera list, which has only packet 0.
    stray.lastPacket = 7;
    boards->OnCameraList(stray);
    // The first of two packets of a 40-camera list; packet 1 never comes.
    _ETHPORT_INFO first = Packets(kPortA, 40).front();
    boards->OnCameraList(first);
    EXPECT_EQ(boards->Ports()[0].cameraCount, 3);
    EXPECT_EQ(boards->CameraListRows().size(), 3u);
}

TEST_F(Boards, LayoutsTakeTheProjectsCamerasWhereTheBoardSaysNone)
{
    readyPorts(1);
    EthPortTypeReply reply;
    reply.portId = kPortA;
    reply.type = 1;
    reply.count = 16;
    // The board reports camera 40 in cell 1 only. Cells 0, 2 and 3 come from the project record
    // saved for the port.
    reply.cellCameras[1] = 40;
    saved = EthLayoutRecord{kPortA, {5, 6, 7, 8}, 1};
    boards->OnPortType(reply);
    const auto &cells = boards->Ports()[0].cellCameras;
    EXPECT_EQ((std::vector<int>{cells[0], cells[1], cells[2], cells[3]}), (std::vector<int>{5, 40, 7, 8}));
    // Layout type 1 gives four cells here, though the reply's count says 16.
    EXPECT_EQ(boards->CellCount(), 4);
    EXPECT_EQ(boards->LayoutButton(), 1);
}

TEST_F(Boards, TheStatusHistoryKeepsTheNewestTwentyAndActsOnReadyAndDone)
{
    readyPorts(2);
    for (int k = 0; k < 25; ++k)
        boards->OnPortStatus({kPortA, std::uint8_t(k % 2 ? 4 : 5), std::uint8_t(k)});
    const _ETHPORT_STATUS &status = boards->Status()[0];
    EXPECT_EQ(status.count, 20);
    EXPECT_EQ(status.details[0], 5);
    EXPECT_EQ(status.details[19], 24);
    EXPECT_EQ(log.size(), 25u); // the selected port logs each
    // A ready report on the selected port sends one address ask, and the history then holds 19
    // entries.
    boards->OnPortStatus({kPortA, kEthStatusReady, 0});
    EXPECT_EQ(boards->Status()[0].count, 19);
    EXPECT_EQ(boards->StatusHistoryLines(0).size(), 19);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params, EthAskPortAddress(kPortA));
    // Another port's report is kept without a line; done ends the wait only for the selected port.
    boards->OnPortStatus({kPortB, 4, 1});
    boards->OnPortStatus({kPortB, kEthStatusDone, 0});
    EXPECT_EQ(log.size(), 25u);
    EXPECT_EQ(leaves, 0);
    boards->OnPortStatus({kPortA, kEthStatusDone, 0});
    EXPECT_EQ(leaves, 1);
    // Russian has texts of its own (see the status-text test), so port B's one kept report still
    // gives a line.
    language = "Russian";
    EXPECT_EQ(boards->StatusHistoryLines(1).size(), 1);
}

TEST_F(Boards, OffCamerasAndTheRefreshWait)
{
    readyPorts(1);
    boards->OnCameraList(Packets(kPortA, 3).front());
    boards->Refresh();
    EXPECT_TRUE(boards->Ports()[0].cameraBytes.empty());
    // Refresh asks every port at once through the address command id.
    ASSERT_EQ(sent.back().id, CMD_ETH_PORT_ADDRESS);
    EXPECT_EQ(sent.back().params, EthAskAllPorts());
    boards->OnCameraList(Packets(kPortA, 3).front());
    RawReply32 off;
    off.bytes.fill(0);
    // Bytes 0 and 1 carry port A low byte first, and byte 5 the camera, 11. Only that camera turns
    // off: {1, 0, 1}.
    off.bytes[0] = 0x00;
    off.bytes[1] = 0x30;
    off.bytes[5] = 11;
    boards->OnCamerasRemoved(off);
    EXPECT_EQ(boards->Ports()[0].onOff, (std::vector<std::int32_t>{1, 0, 1}));
    // By this point the refresh's wait has been left once and the boards no longer report
    // refreshing.
    EXPECT_EQ(leaves, 1);
    EXPECT_FALSE(boards->Refreshing());
}

TEST_F(Boards, OperatorActionsSendTheirFrames)
{
    readyPorts(1);
    boards->OnCameraList(Packets(kPortA, 3).front());
    sent.clear();
    EXPECT_TRUE(boards->ClickLayoutButton(1));
    EXPECT_FALSE(boards->ClickLayoutButton(4)); // the board's own layout
    EXPECT_TRUE(boards->AssignCellCamera(11));
    EXPECT_EQ(boards->SelectedCell(), 1);
    ASSERT_EQ(sent.size(), 2u);
    // Camera 11 is the first cell byte of the set-layout frame (parameter 5, as the set-layout
    // form shows), and the selection then moves to cell 1.
    EXPECT_EQ(sent[1].params[5], 11);
    boards->ToggleCamera(12);
    EXPECT_EQ(sent.back().params, EthSwitchCamera(kPortA, 12, false));
    boards->SetUserName(10, "");
    // Camera 10 now has no user name, so only camera 11's account goes out, with the defaults.
    EXPECT_EQ(boards->SendAccounts({10, 11}), 1); // no user name, no account sent
    EXPECT_EQ(sent.back().params, EthCameraAccount(kPortA, 11, "admin", "secret"));
    // Three of these operator actions entered the wait.
    EXPECT_EQ(waits, 3);
}

// Bad input from the processor or the operator: no crash, no frame sent.
TEST_F(Boards, FaultTable)
{
    // 33 ports: the panel keeps 32.
    std::vector<PortId> ids;
    for (int i = 0; i < 33; ++i)
        ids.push_back(PortId(kPortA + i));
    boards->SetPortCount(33, ids);
    // The status table is cut to 32 as well, so both tables keep the same length.
    EXPECT_EQ(boards->Ports().size(), 32u);
    EXPECT_EQ(boards->Status().size(), 32u);
    // A second, larger count makes the tables anew.
    boards->SetPortCount(2, ids);
    boards->SetPortCount(5, ids);
    EXPECT_EQ(boards->Ports().size(), 5u);
    boards->OnPortStatus({kPortA, kEthStatusReady, 0});
    boards->OnPortAddress({kPortA, {10, 0, 0, 1}, {255, 255, 255, 0}});
    sent.clear();

    // 255 cameras announced, one short packet: no list, nothing asked.
    _ETHPORT_INFO packet = Packets(kPortA, 3).front();
    // 255 cameras need ceil(255 / 25) = 11 packets. One packet can never complete the list, so no
    // layout ask is queued.
    packet.cameraCount = 255;
    boards->OnCameraList(packet);
    EXPECT_TRUE(boards->Ports()[0].cameraBytes.empty());
    EXPECT_TRUE(later.empty());
    // A packet number beyond its list.
    packet.cameraCount = 3;
    packet.lastPacket = 7;
    boards->OnCameraList(packet);
    EXPECT_TRUE(boards->Ports()[0].cameraBytes.empty());

    // Addresses and masks the operator types.
    for (const char *bad : {"300.1.1.1", "1.2.3", "a.b.c.d"})
        EXPECT_EQ(boards->CommitPortAddress(0, bad, false), EthInputBoards::EditOutcome::BadAddress) << bad;
    EXPECT_EQ(boards->CommitPortAddress(0, "255.0.255.0", true), EthInputBoards::EditOutcome::BadMask);
    EXPECT_EQ(boards->CommitPortAddress(0, "10.0.0.1", false), EthInputBoards::EditOutcome::Unchanged);
    // Index 9 is past the five ports the tables now hold.
    EXPECT_EQ(boards->CommitPortAddress(9, "10.0.0.2", false), EthInputBoards::EditOutcome::NoPort);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(boards->CommitPortAddress(0, "10.0.0.2", false), EthInputBoards::EditOutcome::Sent);
    // Only the address changes; the mask sent is the one the port last reported.
    EXPECT_EQ(sent.back().params, EthSetPortAddress(kPortA, {10, 0, 0, 2}, {255, 255, 255, 0}));

    // A 20-byte UTF-8 name is cut at a character's start.
    boards->OnCameraList(Packets(kPortA, 1).front());
    EXPECT_TRUE(boards->SetUserName(10, QStringLiteral("ab") + QString(6, QChar(0x6444))));
    // The same 20-byte name as above: 11 bytes are kept, so no character is cut in half.
    EXPECT_EQ(boards->Ports()[0].userNames[0].toUtf8().size(), 11);

    // Without tables every reply is ignored.
    boards->ResetPorts();
    // After ResetPorts there are no tables, so these replies, empty ones included, change nothing
    // and send nothing.
    boards->OnPortStatus({kPortA, 4, 1});
    boards->OnCameraList(packet);
    boards->OnPortType({});
    boards->OnCamerasRemoved({});
    EXPECT_TRUE(boards->GetPortIpText(kPortA).isEmpty());
}

// A camera list that comes while its port's address is not known (it came
// before the ports were set up again) names its cameras 0.0.0.x: it is not
// whole, so an export keeps the rows read for the port, until the list comes
// again after the address.
TEST_F(Boards, AListBeforeItsPortsAddressIsNotWhole)
{
    readyPorts(1);
    boards->SetImportedCells(ImportedCells({{"192.168.1.10", "stored", "pw10", "1", "12288"}}));
    // Set up again: the address reported before is gone with the prefix.
    boards->SetPortCount(1, {kPortA});
    EXPECT_TRUE(boards->GetPortIpText(kPortA).isEmpty());
    boards->OnCameraList(Packets(kPortA, 2).front());
    ASSERT_EQ(boards->Ports()[0].cameraBytes.size(), 2u);
    // The cameras read as 0.0.0.x and match no imported row, so the list does not count as whole.
    EXPECT_FALSE(boards->ListComplete(0));
    const auto kept = boards->CameraListRows();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0][0].text, "192.168.1.10");
    EXPECT_EQ(kept[0][1].text, "stored");

    sent.clear();
    boards->OnPortAddress({kPortA, {192, 168, 1, 200}, {255, 255, 255, 0}});
    // An address report sends exactly one fresh list ask for the port.
    ASSERT_EQ(sentWith(CMD_ETH_DEVICE_LIST), 1);
    EXPECT_EQ(sent.back().params, EthAskCameraList(kPortA));
    boards->OnCameraList(Packets(kPortA, 2).front());
    EXPECT_TRUE(boards->ListComplete(0));
    const auto rows = boards->CameraListRows();
    ASSERT_EQ(rows.size(), 2u);
    // Camera 10 takes the stored row again, and camera 11, which no row claims, has the defaults.
    EXPECT_EQ(rows[0][0].text, "192.168.1.10");
    EXPECT_EQ(rows[0][1].text, "stored");
    EXPECT_EQ(rows[1][0].text, "192.168.1.11");
    EXPECT_EQ(rows[1][1].text, "admin");
}

TEST_F(Boards, APortsAddressIsKnownOnlyOnceReported)
{
    // No ready report here: the address is known from the address report alone, and only for the
    // port it names.
    boards->SetPortCount(1, {kPortA});
    EXPECT_TRUE(boards->GetPortIpText(kPortA).isEmpty());
    boards->OnPortAddress({kPortA, {192, 168, 1, 200}, {255, 255, 255, 0}});
    EXPECT_EQ(boards->GetPortIpText(kPortA), "192.168.1.200");
    EXPECT_TRUE(boards->GetPortIpText(kPortB).isEmpty());
}

} // namespace
