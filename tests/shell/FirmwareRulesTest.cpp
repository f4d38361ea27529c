// The firmware dialog's pure rules: the frame, the progress figure, the
// slot lists, the board addresses and the package checks.
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "shell/firmware/BoardAddress.h"
#include "shell/firmware/FirmwareFrame.h"
#include "shell/firmware/FirmwarePackage.h"
#include "shell/firmware/FirmwareSession.h"
#include "shell/firmware/FirmwareSlots.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace slate {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the frame into a vector so that EXPECT_EQ can compare it with the brace lists in the
// cases below, which differ in length and type from FirmwareFrame::Bytes.
Bytes ToBytes(const FirmwareFrame::Bytes &frame)
{
    return Bytes(frame.begin(), frame.end());
}

TEST(FirmwareFrameTest, FramesToTheBoards)
{
    using O = FirmwareFrame::ByteOrder;
    struct Case {
        std::uint8_t code;
        std::uint32_t value;
        O order;
        Bytes expected;
    };
    // 5000 is 0x1388. Little-endian order puts 0x88 then 0x13 at bytes 7 and 8, and big-endian
    // order puts 0x13 then 0x88 at bytes 9 and 10. In every frame the code sits at byte 6, and
    // bytes 0 and 1 never change.
    const Case cases[] = {
        // 5000 bytes announced to an input board, little-endian.
        {FirmwareCode::Start, 5000, O::Little, {0xFF, 1, 0, 0, 0, 0, 0x6D, 0x88, 0x13, 0, 0, 0, 0, 0, 0}},
        {FirmwareCode::End, 5000, O::Little, {0xFF, 1, 0, 0, 0, 0, 0x6F, 0x88, 0x13, 0, 0, 0, 0, 0, 0}},
        // A display board hears 0 first and the count big-endian at the end.
        {FirmwareCode::Start, 0, O::Little, {0xFF, 1, 0, 0, 0, 0, 0x6D, 0, 0, 0, 0, 0, 0, 0, 0}},
        {FirmwareCode::End, 5000, O::Big, {0xFF, 1, 0, 0, 0, 0, 0x6F, 0, 0, 0x13, 0x88, 0, 0, 0, 0}},
        {FirmwareCode::Close, 0, O::Little, {0xFF, 1, 0, 0, 0, 0, 0x61, 0, 0, 0, 0, 0, 0, 0, 0}},
        {FirmwareCode::Confirm, 0, O::Little, {0xFF, 1, 0, 0, 0, 0, 0x62, 0, 0, 0, 0, 0, 0, 0, 0}},
        {FirmwareCode::GetVersion, 0, O::Little, {0xFF, 1, 0, 0, 0, 0, 0x70, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ToBytes(FirmwareFrame::Make(c.code, c.value, c.order)), c.expected) << int(c.code);
}

TEST(FirmwareFrameTest, RepliesTakenOnlyWhole)
{
    // A well-formed 15-byte result frame. Each case below changes one thing about it and states
    // whether Parse must still take it.
    const Bytes success{0xFF, 1, 0, 0, 0, 0, 0x60, 1, 0, 0, 0, 0, 0, 0, 0};
    struct Case {
        const char *name;
        Bytes bytes;
        std::uint8_t code;
        bool taken;
    };
    Bytes unchecked = success; // bytes 4, 5 and 9-14 are not looked at
    unchecked[4] = unchecked[5] = unchecked[9] = unchecked[14] = 0xEE;
    Bytes wrongMark = success;
    wrongMark[1] = 0x02;
    // Parse checks the length, byte 1 and the code at byte 6 against the code asked for. The bytes
    // altered in unchecked are not looked at, so changing them still gives a frame.
    const Case cases[] = {
        {"result", success, FirmwareCode::Result, true},
        {"other bytes ignored", unchecked, FirmwareCode::Result, true},
        {"14 bytes", Bytes(success.begin(), success.end() - 1), FirmwareCode::Result, false},
        {"16 bytes", [&] { Bytes b = success; b.push_back(0); return b; }(), FirmwareCode::Result, false},
        {"code 0x61", {0xFF, 1, 0, 0, 0, 0, 0x61, 1, 0, 0, 0, 0, 0, 0, 0}, FirmwareCode::Result, false},
        {"wrong mark", wrongMark, FirmwareCode::Result, false},
        {"display version", {0xFF, 1, 0, 0, 0, 0, 0x6E, 2, 0x0A, 0, 0, 0, 0, 0, 0}, FirmwareCode::VersionDisplay, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FirmwareFrame::Parse(c.bytes, c.code).has_value(), c.taken) << c.name;
    // cases[6] is the display-version frame. Parse gives back its bytes 7 and 8 as value7 and
    // value8.
    const auto version = FirmwareFrame::Parse(cases[6].bytes, FirmwareCode::VersionDisplay);
    EXPECT_EQ(version->value7, 2);
    EXPECT_EQ(version->value8, 0x0A);
}

TEST(FirmwareFrameTest, ProgressCountsTowardNinetyNine)
{
    struct Case {
        std::uint64_t sent, size;
        int percent;
    };
    // A finished transfer reads 99 and never 100, whatever the size. One byte of 5000 reads 0,
    // since -0 is plain 0 as an int. These are the same figures the upload test expects when it
    // sends 5000 bytes.
    const Case cases[] = {{2048, 5000, 39}, {4096, 5000, 80}, {5000, 5000, 99}, {1, 5000, -0}, {2048, 2048, 99}};
    for (const Case &c : cases)
        EXPECT_EQ(FirmwareProgressPercent(c.sent, c.size), c.percent) << c.sent << "/" << c.size;
}

TEST(FirmwareSlotsTest, InputListFollowsTheTypeRules)
{
    InputTable inputs;
    // The slot number in a row's text is the card index plus one. Card 0 reads Slot-1 here, and
    // card 3 reads Slot-4 in the output test.
    const PortId ports[] = {
        MakePortId(0, 0, PortType::Hdmi),     // card 0: a slot row
        MakePortId(1, 1, PortType::Hdmi),     // card 1: no row
        MakePortId(2, 0, PortType::Ethernet), // Eth: named row
        MakePortId(0, 0, PortType::FourK),    // 4K: named row
        MakePortId(4, 0, 0x3800),             // type 7: no row
    };
    inputs.AllocInputTable(6); // the sixth entry has no port record and ends the list
    for (std::uint32_t i = 0; i < 5; ++i)
        inputs.SetInputPortInfo({ports[i], i, 6, {}});
    const std::vector<FirmwareSlotRow> expected{
        {QStringLiteral("Slot-1    Type:HDMI"), ports[0]},
        {inputs.GetInputNameAt(2), ports[2]},
        {inputs.GetInputNameAt(3), ports[3]},
    };
    // Only three of the five records give rows, and they stay in table order. HDMI on card 0 gets
    // slot text, Ethernet and 4K reuse the table's own names, and card 1 and type 7 drop out.
    EXPECT_EQ(InputSlotRows(inputs), expected);
}

TEST(FirmwareSlotsTest, OutputListGivesOneRowPerEthernetBoard)
{
    OutputTable outputs;
    outputs.AllocOutputTable(5);
    // Two Ethernet entries, on cards 0 and 1, stand for one board, so only the first of them gives
    // a row.
    const PortId eth0 = MakePortId(0, 2, PortType::OutEthernet);
    const PortId eth1 = MakePortId(1, 2, PortType::OutEthernet);
    const PortId dvi = MakePortId(0, 0, 0);
    outputs.SetOutputPortInfo({eth0, 0, 5, {}});
    outputs.SetOutputPortInfo({eth1, 1, 5, {}});
    outputs.SetOutputPortInfo({dvi, 2, 5, {}});
    outputs.SetOutputPortInfo({MakePortId(3, 0, PortType::OutEthernet), 3, 5, {}});
    // Entry 4 has no port record.
    const std::vector<FirmwareSlotRow> rows = OutputSlotRows(outputs);
    // Five entries give three rows. Card 1's Ethernet entry adds nothing, the entry with type 0
    // keeps its port name, and entry 4 has no record at all.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (FirmwareSlotRow{QStringLiteral("Slot-1    Type:ETH"), eth0}));
    EXPECT_EQ(rows[1].text, GetOutputPortName(dvi));
    EXPECT_EQ(rows[2].text, QStringLiteral("Slot-4    Type:ETH")); // its partner, entry 4, is skipped
}

TEST(FirmwareSlotsTest, OnlyNetworkBoardsTakeAPackage)
{
    // For each board kind only its network port type qualifies. Other types and kNoPort are
    // refused.
    EXPECT_TRUE(IsFirmwareBoard(BoardKind::Input, MakePortId(0, 0, PortType::Ethernet)));
    EXPECT_FALSE(IsFirmwareBoard(BoardKind::Input, MakePortId(0, 0, PortType::Hdmi)));
    EXPECT_TRUE(IsFirmwareBoard(BoardKind::Display, MakePortId(0, 0, PortType::OutEthernet)));
    EXPECT_FALSE(IsFirmwareBoard(BoardKind::Display, MakePortId(0, 0, PortType::OutSdi)));
    EXPECT_FALSE(IsFirmwareBoard(BoardKind::Display, kNoPort));
}

TEST(BoardAddressTest, OnlyUsableIpv4AddressesAreTaken)
{
    struct Case {
        const char *text;
        bool taken;
    };
    // Loopback is taken. The unspecified, broadcast and multicast addresses are refused, as are
    // short dotted forms, octets above 255, host names, IPv6 text and anything with trailing text.
    const Case cases[] = {{"192.168.1.20", true}, {"127.0.0.5", true},   {"", false},
                          {"0.0.0.0", false},     {"255.255.255.255", false}, {"224.0.0.1", false},
                          {"192.168.1", false},   {"192.168.1.256", false},   {"board.local", false},
                          {"::1", false},         {"1.2.3.4 ; x", false}};
    for (const Case &c : cases)
        EXPECT_EQ(ParseBoardAddress(QString::fromLatin1(c.text)).has_value(), c.taken) << c.text;
}

TEST(FirmwarePackageTest, NamesMustMatchExactly)
{
    // Only the file name counts, not the folder before it, and it must match the kind's name
    // letter for letter with case. A bare name without a folder passes too.
    EXPECT_TRUE(IsExpectedPackage(BoardKind::Input, QStringLiteral("/x/netVdoInput_main.tar.gz")));
    EXPECT_FALSE(IsExpectedPackage(BoardKind::Input, QStringLiteral("/x/NETVDOINPUT_MAIN.TAR.GZ")));
    EXPECT_FALSE(IsExpectedPackage(BoardKind::Display, QStringLiteral("/x/netVdoInput_main.tar.gz")));
    EXPECT_TRUE(IsExpectedPackage(BoardKind::Display, QStringLiteral("vantrel_venc.tar.gz")));
}

TEST(FirmwarePackageTest, RefusesEmptyHugeAndNonGzipFiles)
{
    QTemporaryDir dir;
    // Writes a test file and returns its path. A non-negative size then stretches the file with
    // resize, so the oversized case needs no real data.
    auto make = [&](const char *name, const QByteArray &bytes, qint64 size = -1) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        if (size >= 0)
            file.resize(size); // sparse: no disk is used
        return path;
    };
    struct Case {
        QString path;
        PackageProblem problem;
    };
    // The length is given explicitly because the literal holds a zero byte, which would otherwise
    // end it. The first two bytes are the gzip magic number, which a one-byte file cannot hold.
    const QByteArray gzip("\x1F\x8B\x08\x00rest", 8);
    const Case cases[] = {
        {make("ok.tar.gz", gzip), PackageProblem::None},
        {make("empty.tar.gz", {}), PackageProblem::Empty},
        {make("plain.tar.gz", "hello"), PackageProblem::NotGzip},
        {make("one.tar.gz", "\x1F"), PackageProblem::NotGzip},
        {make("huge.tar.gz", gzip, qint64(kMaxPackageSize) + 1), PackageProblem::TooLarge},
        {dir.filePath("missing.tar.gz"), PackageProblem::CannotOpen},
    };
    for (const Case &c : cases) {
        // CheckPackageHead must find every problem, TooLarge included. InspectPackage must reach
        // the same verdict for the files it is given.
        EXPECT_EQ(CheckPackageHead(c.path).problem, c.problem) << c.path.toStdString();
        if (c.problem != PackageProblem::TooLarge) { // no need to read 4 GiB of holes
            EXPECT_EQ(InspectPackage(c.path).problem, c.problem) << c.path.toStdString();
        }
    }
    // "abc" has a well-known SHA-256; the inspection reports it with the size.
    const QString abc = make("abc.tar.gz", QByteArray("\x1F\x8B", 2));
    const PackageCheck check = InspectPackage(abc);
    // The digest's size is the file's byte count, which is 2 here.
    EXPECT_EQ(check.digest.size, 2u);
    // A digest built apart from any file, over the three bytes of "abc", tests Sha256 and
    // Sha256Hex on their own. Sha256Hex writes 64 lowercase hex digits.
    Sha256 hash;
    hash.Add(reinterpret_cast<const std::uint8_t *>("abc"), 3);
    PackageDigest known{3, hash.Finish()};
    EXPECT_EQ(known.Sha256Hex(), QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}

} // namespace
} // namespace slate
