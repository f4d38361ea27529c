/*
 * Builds the parameter blocks of the Ethernet input board commands, each starting from a blank
 * block: bytes 0 and 1 carry the port id, byte 2 is 0x00 in the commands that set and 0x01 in the
 * port asks, and each command lays its own fields after that. Utf8Prefix and FitUtf8 cut text to a
 * byte budget without splitting a character, which the account command relies on for its fixed
 * name and password fields.
 */
#include "inputs/EthBoardCommands.h"

#include <algorithm>

namespace slate {

namespace {

CommandFrame::Params WithPort(PortId port)
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // Port id low byte first: 0x0102 gives p[0] 0x02 and p[1] 0x01.
    p[0] = std::uint8_t(port & 0xFF);
    p[1] = std::uint8_t(port >> 8);
    return p;
}

CommandFrame::Params Query(PortId port, std::uint8_t third)
{
    CommandFrame::Params p = WithPort(port);
    p[2] = third;
    return p;
}

void PutText(CommandFrame::Params &p, std::size_t at, const QString &text, int field)
{
    const QByteArray bytes = Utf8Prefix(text, field);
    // Bytes past the cut text are zeroed, so a short or empty name leaves none of the blank fill
    // in its field.
    for (int k = 0; k < field; ++k)
        p[at + std::size_t(k)] = k < bytes.size() ? std::uint8_t(bytes[k]) : 0;
}

} // namespace

QByteArray Utf8Prefix(const QString &text, int maxBytes, bool *cut)
{
    QByteArray bytes = text.toUtf8();
    if (cut)
        *cut = bytes.size() > maxBytes;
    if (bytes.size() <= maxBytes)
        return bytes;
    int end = maxBytes;
    // Back over continuation bytes (10xxxxxx) to the start of the cut character.
    while (end > 0 && (std::uint8_t(bytes[end]) & 0xC0) == 0x80)
        --end;
    bytes.truncate(end);
    return bytes;
}

QString FitUtf8(const QString &text, int maxBytes, bool *cut)
{
    return QString::fromUtf8(Utf8Prefix(text, maxBytes, cut));
}

CommandFrame::Params EthAskCameraList(PortId port) { return Query(port, 0x01); }

CommandFrame::Params EthSetPortAddress(PortId port, const EthAddress &ip, const EthAddress &mask)
{
    CommandFrame::Params p = Query(port, 0x00);
    // IP address in bytes 3 to 6, mask in bytes 7 to 10.
    std::copy(ip.begin(), ip.end(), p.begin() + 3);
    std::copy(mask.begin(), mask.end(), p.begin() + 7);
    return p;
}

CommandFrame::Params EthAskPortAddress(PortId port) { return Query(port, 0x01); }

CommandFrame::Params EthAskAllPorts()
{
    CommandFrame::Params p = CommandFrame::blankParams();
    // p[1] stays as blankParams left it.
    p[0] = kEthAllPorts;
    p[2] = 0x01;
    return p;
}

CommandFrame::Params EthCameraAccount(PortId port, std::uint8_t camera, const QString &user, const QString &password)
{
    CommandFrame::Params p = Query(port, 0x00);
    p[3] = camera;
    PutText(p, 4, user, kCameraUserBytes);
    PutText(p, 4 + kCameraUserBytes, password, kCameraPasswordBytes);
    return p;
}

CommandFrame::Params EthSetPortLayout(PortId port, int type, const std::array<std::uint8_t, kEthLayoutCells> &cells)
{
    CommandFrame::Params p = Query(port, 0x00);
    p[3] = std::uint8_t(type & 0xFF);
    p[4] = kEthLayoutCells;
    std::copy(cells.begin(), cells.end(), p.begin() + 5);
    return p;
}

CommandFrame::Params EthAskPortLayout(PortId port) { return Query(port, 0x01); }

CommandFrame::Params EthSwitchCamera(PortId port, std::uint8_t camera, bool on)
{
    CommandFrame::Params p = Query(port, 0x00);
    p[3] = camera;
    p[4] = on ? 1 : 0;
    return p;
}

CommandFrame::Params EthPortQuery() { return CommandFrame::blankParams(); }

CommandFrame::Params EthStatusQuery()
{
    CommandFrame::Params p = CommandFrame::blankParams();
    p[2] = 0x00;
    return p;
}

} // namespace slate
