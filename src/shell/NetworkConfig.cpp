/*
 * Converts between dotted IPv4 text and bytes, and handles the byte layouts of the processor's
 * network-configuration command. It builds the parameters for setting address, mask and gateway or
 * for a reset action, and turns the 18-byte reply into display texts.
 */
#include "shell/NetworkConfig.h"

#include "device/files/PathText.h"

#include <QStringList>

namespace slate {

std::optional<Ipv4Bytes> ParseIpv4(const QString &text)
{
    if (!IsValidIPText(text))
        return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('.'));
    Ipv4Bytes bytes{};
    for (int i = 0; i < 4; ++i)
        bytes[std::size_t(i)] = std::uint8_t(parts[i].toInt());
    return bytes;
}

QString Ipv4Text(const std::uint8_t *bytes)
{
    return QString::asprintf("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

CommandFrame::Params SetAddressParams(const Ipv4Bytes &ip, const Ipv4Bytes &mask, const Ipv4Bytes &gateway)
{
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = std::uint8_t(NetworkConfigAction::SetAddress);
    // ip fills params[1..4], mask [5..8] and gateway [9..12]; every other byte keeps the value
    // blankParams gave it.
    std::copy(ip.begin(), ip.end(), params.begin() + 1);
    std::copy(mask.begin(), mask.end(), params.begin() + 5);
    std::copy(gateway.begin(), gateway.end(), params.begin() + 9);
    return params;
}

CommandFrame::Params ResetParams(NetworkConfigAction action)
{
    CommandFrame::Params params = CommandFrame::blankParams();
    params[0] = std::uint8_t(action);
    return params;
}

std::optional<NetworkConfigReply> NetworkConfigReply::parse(const QByteArray &bytes)
{
    // Any other length gives nothing; a 17-byte reply is refused before b[17] is read below.
    if (bytes.size() != 18)
        return std::nullopt;
    const auto *b = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    NetworkConfigReply reply;
    reply.ip = Ipv4Text(b);
    reply.mask = Ipv4Text(b + 4);
    reply.gateway = Ipv4Text(b + 8);
    // %2X pads to width two with a space, not a zero, so a byte 0x0A shows as " A".
    reply.macText = QString::asprintf("MAC:%2X-%2X-%2X-%2X-%2X-%2X", b[12], b[13], b[14], b[15], b[16], b[17]);
    return reply;
}

} // namespace slate
