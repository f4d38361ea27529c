// Replies about status, uploads, captions, the external matrix and the
// Ethernet input boards: frame bytes in, (key, record) list out.
#include "ReplyTestSupport.h"

#include "device/protocol/AckPayload.h"
#include "device/protocol/ReplyIds.h"

#include <gtest/gtest.h>

#include <set>

using namespace slate;
using namespace slate::test;

namespace {

// The expected device-list record: port 0x3001 from P[0..1], packet from P[2], camera count from
// P[3] and prefix from P[4..6]. It keeps only the camera bytes that belong to this packet.
_ETHPORT_INFO CameraPacket(int packet, int count, std::vector<std::uint8_t> cameras)
{
    _ETHPORT_INFO port;
    port.addressPrefix = {192, 168, 1};
    port.cameraCount = count;
    port.lastPacket = packet;
    port.portId = 0x3001;
    port.cameraBytes = std::move(cameras);
    return port;
}

// P[7..31] hold 100 plus their position, so an expected slice shows which positions were copied.
CommandFrame CameraFrame(int packet, int count)
{
    CommandFrame::Params params{};
    params[0] = 0x01;
    params[1] = 0x30;
    params[2] = std::uint8_t(packet);
    params[3] = std::uint8_t(count);
    params[4] = 192;
    params[5] = 168;
    params[6] = 1;
    for (std::size_t k = 7; k < params.size(); ++k)
        params[k] = std::uint8_t(100 + k);
    return CommandFrame::build(RPL_ETH_DEVICE_LIST, params);
}

// A packet holds up to 25 camera bytes (P[7..31]). Packet 1 of 30 keeps the remaining 30 - 25 = 5
// bytes, taken from P[7]. Packet 1 of 20 keeps none but is still delivered, and packet 0 of 255
// keeps all 25.
TEST(ReplyDecoderNetwork, CameraListPackets)
{
    RunCases({
        {"second packet of thirty", CameraFrame(1, 30),
         {Delivered(RPL_ETH_DEVICE_LIST, CameraPacket(1, 30, {107, 108, 109, 110, 111}))}},
        {"packet past the list", CameraFrame(1, 20),
         {Delivered(RPL_ETH_DEVICE_LIST, CameraPacket(1, 20, {}))}},
        {"full packet", CameraFrame(0, 255),
         {Delivered(RPL_ETH_DEVICE_LIST, CameraPacket(0, 255, [] {
             std::vector<std::uint8_t> bytes;
             for (int k = 7; k < 32; ++k)
                 bytes.push_back(std::uint8_t(100 + k));
             return bytes;
         }()))}},
    });
}

// The port id comes from P[0..1], the type from P[3] and the cell count from P[4], capped at
// kEthPortTypeCells. Each cell takes one camera byte from P[5], so P[9]=5 falls outside four
// cells.
TEST(ReplyDecoderNetwork, PortStatusAddressAndLayout)
{
    EthPortTypeReply layout;
    layout.portId = 0x3001;
    layout.type = 3;
    layout.count = kEthPortTypeCells;
    for (int k = 0; k < kEthPortTypeCells; ++k)
        layout.cellCameras[std::size_t(k)] = std::uint8_t(5 + k);
    CommandFrame::Params layoutBytes{};
    layoutBytes[0] = 0x01;
    layoutBytes[1] = 0x30;
    layoutBytes[3] = 3;
    layoutBytes[4] = 30; // more cells than a reply can carry
    for (std::size_t k = 5; k < layoutBytes.size(); ++k)
        layoutBytes[k] = std::uint8_t(k);

    EthPortTypeReply four;
    four.portId = 0x3002;
    four.type = 1;
    four.count = 4;
    four.cellCameras = {9, 8, 7, 6};

    // A zero-filled frame still yields the full number of entries, all zero.
    std::vector<DeliveredReply> sevenEntries;
    for (int k = 0; k < kEthStatusEntriesPerReply; ++k)
        sevenEntries.push_back(Delivered(RPL_ETH_PORT_STATUS, EthPortStatusReply{0, 0, 0}));

    // Status entries are four bytes each from P[2]: the id low byte first, then two bytes
    // delivered in reverse order. The entry count is P[0] minus P[1], capped at
    // kEthStatusEntriesPerReply, and there are none when P[1] is larger. The address reply skips
    // P[2] and reads the address from P[3..6] and the mask from P[7..10].
    RunCases({
        {"two status entries",
         ReplyFrame(RPL_ETH_PORT_STATUS, {{0, 3}, {1, 1}, {2, 0x01}, {3, 0x30}, {4, 77}, {5, 12}, {6, 0x02},
                                          {7, 0x30}, {8, 0}, {9, 14}}),
         {Delivered(RPL_ETH_PORT_STATUS, EthPortStatusReply{0x3001, 12, 77}),
          Delivered(RPL_ETH_PORT_STATUS, EthPortStatusReply{0x3002, 14, 0})}},
        {"no entries when the second count is larger", ReplyFrame(RPL_ETH_PORT_STATUS, {{0, 1}, {1, 3}}), {}},
        {"at most seven entries", ReplyFrame(RPL_ETH_PORT_STATUS, {{0, 200}, {1, 0}}), sevenEntries},
        {"port address",
         ReplyFrame(RPL_ETH_PORT_ADDRESS, {{0, 0x01}, {1, 0x30}, {2, 9}, {3, 192}, {4, 168}, {5, 1}, {6, 50},
                                           {7, 255}, {8, 255}, {9, 255}, {10, 0}}),
         {Delivered(RPL_ETH_PORT_ADDRESS, EthPortAddressReply{0x3001, {192, 168, 1, 50}, {255, 255, 255, 0}})}},
        {"layout capped at 18 cells", CommandFrame::build(RPL_ETH_PORT_TYPE, layoutBytes),
         {Delivered(RPL_ETH_PORT_TYPE, layout)}},
        {"layout of four cells",
         ReplyFrame(RPL_ETH_PORT_TYPE, {{0, 0x02}, {1, 0x30}, {3, 1}, {4, 4}, {5, 9}, {6, 8}, {7, 7}, {8, 6}, {9, 5}}),
         {Delivered(RPL_ETH_PORT_TYPE, four)}},
    });
}

// P[k] = 3k + 1 is copied to the acknowledgement at kDeviceStateOffset, so both paths must give
// equal records. The checks tie fields to positions: P[0], P[2], P[3..5], P[7..10], P[17] and
// P[18].
TEST(ReplyDecoderStatus, DeviceStateFromReplyAndAcknowledgementAgree)
{
    CommandFrame::Params reply{};
    // blankParams rather than zeros, so only the state bytes are overwritten.
    CommandFrame::Params ack = CommandFrame::blankParams();
    for (std::size_t k = 0; k < kDeviceStateBytes; ++k) {
        reply[k] = std::uint8_t(k * 3 + 1);
        ack[AckPayload::kDeviceStateOffset + k] = reply[k];
    }
    const auto decoded = DecodeReply(CommandFrame::build(RPL_DEVICE_STATE, reply));
    ASSERT_EQ(decoded.size(), 1u);
    const auto &state = std::get<DeviceStateReply>(decoded[0].record);
    EXPECT_EQ(state, DeviceStateFromBytes(AckPayload::parse(ack).deviceState));
    EXPECT_EQ(state.backgroundLoading, 1);
    EXPECT_EQ(state.poweredUp, 7);
    EXPECT_EQ(state.fans, (std::array<std::int32_t, 3>{10, 13, 16}));
    EXPECT_EQ(state.time, (std::array<std::int32_t, 4>{22, 25, 28, 31}));
    EXPECT_EQ(state.p17, 52);
    EXPECT_EQ(state.deviceState, 55);
}

// 32 letters with no zero give 32 characters. With P[0]=2 the text starts at P[1] and stops at the
// zero in P[5], dropping P[6]; filled to the end it gives 31 letters.
TEST(ReplyDecoderStatus, TextsStopAtZeroAndNeverReadPastTheirBytes)
{
    CommandFrame::Params letters{};
    letters.fill('M');
    const auto matrix = DecodeReply(CommandFrame::build(RPL_MATRIX, letters));
    ASSERT_EQ(matrix.size(), 1u);
    EXPECT_EQ(std::get<MatrixTextReply>(matrix[0].record).text, QString(32, QLatin1Char('M')));

    const auto version = DecodeReply(ReplyFrame(RPL_BOARD_VERSIONS, {{0, 2}, {1, 0x56}, {2, 0x31}, {3, 0x2E}, {4, 0x32}, {5, 0}, {6, 0x39}}));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(std::get<BoardVersionsReply>(version[0].record).text, QStringLiteral("V1.2"));

    letters[0] = 2;
    const auto longVersion = DecodeReply(CommandFrame::build(RPL_BOARD_VERSIONS, letters));
    EXPECT_EQ(std::get<BoardVersionsReply>(longVersion[0].record).text, QString(31, QLatin1Char('M')));
}

// P[0] selects the layout. Kind 0 reads P[31] and three low-first values from P[1..6]; kind 1
// reads P[31], P[30] and two values from P[1..4]. Kind 7 still delivers a record, left at its
// defaults.
TEST(ReplyDecoderStatus, BoardVersionsByKind)
{
    BoardVersionsReply output;
    output.a = 9;
    output.b = 0x0201;
    output.c = 0x0403;
    output.d = 0x0605;
    BoardVersionsReply input;
    input.kind = 1;
    input.e = 9;
    input.f = 8;
    input.g = 0x0201;
    input.h = 0x0403;
    const std::initializer_list<std::pair<int, int>> bytes = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {30, 8}, {31, 9}};
    auto frame = [&](int kind) {
        CommandFrame::Params params{};
        for (const auto &[at, value] : bytes)
            params[std::size_t(at)] = std::uint8_t(value);
        params[0] = std::uint8_t(kind);
        return CommandFrame::build(RPL_BOARD_VERSIONS, params);
    };
    RunCases({
        {"output slot", frame(0), {Delivered(RPL_BOARD_VERSIONS, output)}},
        {"input slot", frame(1), {Delivered(RPL_BOARD_VERSIONS, input)}},
        {"unknown kind", frame(7), {Delivered(RPL_BOARD_VERSIONS, BoardVersionsReply{})}},
    });
}

TEST(ReplyDecoderStatus, SmallRecords)
{
    // The idle reply needs P[0] zero. Its values are P[1..31] followed by the frame checksum, and
    // P[0]=1 drops it.
    IdleReply idle;
    for (int k = 0; k < 31; ++k)
        idle.values[std::size_t(k)] = k + 1;
    CommandFrame::Params idleBytes{};
    for (std::size_t k = 1; k < idleBytes.size(); ++k)
        idleBytes[k] = std::uint8_t(k);
    const CommandFrame idleFrame = CommandFrame::build(RPL_IDLE, idleBytes);
    // Reading the checksum from the built frame keeps the expectation tied to CommandFrame::build.
    idle.values[31] = idleFrame.checksum();

    // Byte orders differ between these records. Voltage reads its id low byte first but 500 and
    // 512 high byte first, from P[5..6] and P[7..8]. Upload status places the low-first P[4..5]
    // before the high-first P[0..1] and skips P[2]. Ids 0x0400 and 0x8081 yield nothing.
    RunCases({
        {"idle", idleFrame, {Delivered(RPL_IDLE, idle)}},
        {"idle with P[0] = 1", ReplyFrame(RPL_IDLE, {{0, 1}}), {}},
        {"data exchange", ReplyFrame(RPL_DATA_EXCHANGE, {{0, 5}, {1, 2}, {2, 7}}),
         {Delivered(RPL_DATA_EXCHANGE, DataExchangeReply{{5, 2, 7}})}},
        {"load background", ReplyFrame(RPL_LOAD_BACKGROUND, {{0, 3}}),
         {Delivered(RPL_LOAD_BACKGROUND, LoadBackgroundReply{3})}},
        {"device status", ReplyFrame(RPL_DEVICE_STATUS, {{0, 255}, {1, 0x01}, {2, 0x10}, {3, 0}, {4, 0x02}, {5, 0x18}}),
         {Delivered(RPL_DEVICE_STATUS, DeviceStatusReply{255, 0x1001, 0, 0x1802})}},
        {"temperature", ReplyFrame(RPL_TEMPERATURE, {{0, 40}, {1, 41}, {2, 1}, {3, 42}, {4, 43}, {5, 1}}),
         {Delivered(RPL_TEMPERATURE, TemperatureReply{40, 41, 1, 42, 43, 1})}},
        {"voltage", ReplyFrame(RPL_VOLTAGE, {{0, 0x01}, {1, 0x08}, {3, 2}, {4, 9}, {5, 0x01}, {6, 0xF4}, {7, 0x02}, {8, 0x00}}),
         {Delivered(RPL_VOLTAGE, SupplyReply{0x0801, 9, 500, 512, 2})}},
        {"current", ReplyFrame(RPL_CURRENT, {{4, 1}}), {Delivered(RPL_CURRENT, SupplyReply{0, 1, 0, 0, 0})}},
        {"preset mask", ReplyFrame(RPL_PRESET, {{0, 0x05}, {1, 0x80}}), {Delivered(RPL_PRESET, PresetReply{0x8005})}},
        {"upload status", ReplyFrame(RPL_UPLOAD_STATUS, {{0, 0x01}, {1, 0x02}, {2, 9}, {3, 4}, {4, 0x40}, {5, 0x05}}),
         {Delivered(RPL_UPLOAD_STATUS, UploadStatusReply{0x0540, 0x0102, 4})}},
        {"erase done", ReplyFrame(RPL_ERASE_DONE, {{1, 3}, {2, 1}, {10, 2}, {11, 1}}),
         {Delivered(RPL_ERASE_DONE, EraseDoneReply{{1, 2, 3, 1}})}},
        {"bitmap acknowledgement", ReplyFrame(RPL_BITMAP_ACK, {{0, 1}, {1, 0x40}, {2, 0x05}, {5, 7}}),
         {Delivered(RPL_BITMAP_ACK, BitmapAckReply{0x0540, 1, 7})}},
        {"bitmap upload", ReplyFrame(RPL_BITMAP_UPLOAD, {{0, 1}, {1, 2}}),
         {Delivered(RPL_BITMAP_UPLOAD, BitmapUploadReply{1, 2})}},
        {"logo slots", ReplyFrame(RPL_LOGO_SLOTS), {Delivered(RPL_LOGO_SLOTS, std::monostate{})}},
        {"job done", ReplyFrame(RPL_JOB_DONE), {Delivered(RPL_JOB_DONE, std::monostate{})}},
        {"job done with a byte", ReplyFrame(RPL_JOB_DONE_EX, {{0, 6}}), {Delivered(RPL_JOB_DONE_EX, ByteReply{6})}},
        {"caption state", ReplyFrame(RPL_CAPTION_STATE, {{0, 0}}), {Delivered(RPL_CAPTION_STATE, ByteReply{0})}},
        {"matrix present", ReplyFrame(RPL_MATRIX_PRESENT, {{0, 4}}), {Delivered(RPL_MATRIX_PRESENT, ByteReply{4})}},
        {"an acknowledgement is the link's", ReplyFrame(0x0400, {{0, 1}}), {}},
        {"a search answer is the link's", ReplyFrame(0x8081, {{0, 1}}), {}},
    });
}

// Bytes 0xA0 + k make any shift visible. Five ids copy all 32 bytes, device info keeps 20 and
// network config keeps 18.
TEST(ReplyDecoderStatus, RawCopies)
{
    CommandFrame::Params bytes{};
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = std::uint8_t(0xA0 + k);
    RawReply32 all;
    all.bytes = bytes;
    RawReply20 twenty;
    std::copy_n(bytes.begin(), 20, twenty.bytes.begin());
    RawReply18 eighteen;
    std::copy_n(bytes.begin(), 18, eighteen.bytes.begin());

    for (std::uint16_t id : {RPL_LAYER_GROUPS, RPL_CAPTION_CHANNEL, RPL_MATRIX_LINKS, RPL_MATRIX_SOURCES,
                             RPL_ETH_DEVICE_REMOVED})
        EXPECT_EQ(DecodeReply(CommandFrame::build(id, bytes)), (std::vector{Delivered(id, all)})) << id;
    EXPECT_EQ(DecodeReply(CommandFrame::build(RPL_DEVICE_INFO, bytes)), (std::vector{Delivered(RPL_DEVICE_INFO, twenty)}));
    EXPECT_EQ(DecodeReply(CommandFrame::build(RPL_NETWORK_CONFIG, bytes)),
              (std::vector{Delivered(RPL_NETWORK_CONFIG, eighteen)}));
}

// Width 600 and the start values are low byte first. Each colour is three bytes, lowest first,
// placed after its alpha: 0x0000FF from P[12..14] and 0x332211 from P[16..18]. Channel 2 in P[0]
// yields nothing.
TEST(ReplyDecoderCaptions, SettingsOfTheTwoChannels)
{
    _CAPTION_SETTING lower;
    lower.width = 600;
    lower.height = 60;
    lower.hStart = 0x0102;
    lower.vStart = 0x0304;
    lower.direction = 1;
    lower.speed = 5;
    lower.on = 1;
    lower.backAlpha = 2;
    lower.foreAlpha = 3;
    lower.channel = 1;
    lower.foreColor = 0x0000FF;
    lower.backColor = 0x332211;
    auto frame = [](int channel) {
        return ReplyFrame(RPL_CAPTION_SETTINGS, {{0, channel}, {1, 1}, {2, 1}, {3, 5}, {4, 0x58}, {5, 0x02}, {6, 60},
                                                 {7, 0x02}, {8, 0x01}, {9, 0x04}, {10, 0x03}, {11, 3}, {12, 0xFF},
                                                 {13, 0}, {14, 0}, {15, 2}, {16, 0x11}, {17, 0x22}, {18, 0x33}});
    };
    RunCases({
        {"lower channel", frame(1), {Delivered(RPL_CAPTION_SETTINGS, lower)}},
        {"channel without storage", frame(2), {}},
    });
}

// The sets must match exactly, so adding or removing a decoder means editing this list.
TEST(ReplyDecoder, EveryIdOfTheReplyTableHasADecoder)
{
    const std::set<std::uint16_t> expected = {
        0x0102, 0x0103, 0x0105, 0x0107, 0x0109, 0x010A, 0x010B, 0x010C, 0x010D, 0x010E, 0x010F, 0x0114, 0x0120,
        0x0121, 0x012C, 0x012E, 0x0130, 0x0131, 0x0132, 0x0133, 0x0134, 0x0136, 0x0137, 0x0139, 0x013F, 0x0150,
        0x0151, 0x0156, 0x0157, 0x0170, 0x0171, 0x0173, 0x0174, 0x0177, 0x0180, 0x0202, 0x0205, 0x0221, 0x0222,
        0x0223, 0x0224, 0x0225, 0x0240, 0x0241, 0x0242, 0x0243, 0x0250, 0x043B, 0x043E, 0x0440};
    const auto ids = DecodedReplyIds();
    EXPECT_EQ(std::set<std::uint16_t>(ids.begin(), ids.end()), expected);
}

} // namespace
