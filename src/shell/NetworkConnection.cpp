#include "shell/NetworkConnection.h"

#include "device/files/PathText.h"
#include "device/files/SettingsFile.h"
#include "device/link/CFXSocket.h"

#include <utility>

namespace slate {

NetworkLinkOps NetworkLinkOps::Default(CFXSocket &socket)
{
    // The link outlives every window (the services object ends after them).
    auto with = [&socket](auto call) {
        return [&socket, call](auto &&...args) { return call(socket, args...); };
    };
    NetworkLinkOps ops;
    ops.resetSendQueues = with([](CFXSocket &link) { link.ResetSendQueues(); });
    ops.startCommandChannel = with([](CFXSocket &link, const QString &host) { return link.StartCommandChannel(host); });
    ops.startSearchChannel = with([](CFXSocket &link, const QString &host) { return link.StartSearchChannel(host); });
    ops.startSearch = with([](CFXSocket &link) { return link.StartSearch(); });
    ops.switchToNetwork = with([](CFXSocket &link) {
        // A processor on the network replaces a serial link: its port is
        // released so another program (or a later COM connection) can have
        // it. Closed while it is still the link, it is reported closed: what
        // the line brought until then is not the network link's, and a
        // connect that then fails leaves no link shown up.
        if (link.IsSerialOpen())
            link.CloseSerial();
        link.SetLinkType(CFXSocket::Network);
    });
    ops.setPeerIp = with([](CFXSocket &link, const QString &ip) { return link.SetPeerIp(ip); });
    ops.setConnected = with([](CFXSocket &link, bool connected) { link.SetConnected(connected); });
    ops.closeUdp = with([](CFXSocket &link) { link.CloseUdp(); });
    ops.sendNetworkConfig = with(
        [](CFXSocket &link, const CommandFrame::Params &params) { link.SendCommand(CMD_NETWORK_CONFIG, params); });
    ops.peerChosen = with([](CFXSocket &link) {
        return link.GetLinkType() == CFXSocket::Serial || link.CommandChannel().PeerChosen();
    });
    ops.searchPort = [&socket] { return socket.Settings().searchPort; };
    return ops;
}

NetworkConnection::NetworkConnection(NetworkLinkOps link) : m_link(std::move(link)) {}

NetworkConnection::SearchStart NetworkConnection::StartSearch(const QString &host)
{
    if (!IsValidIPText(host))
        return SearchStart::NoAddress;
    m_link.resetSendQueues();
    // A processor found without a command channel could not be connected.
    if (!m_link.startCommandChannel(host) || !m_link.startSearchChannel(host) || !m_link.startSearch())
        return SearchStart::NoChannel;
    return SearchStart::Started;
}

void NetworkConnection::SearchTimedOut()
{
    m_link.setConnected(false);
}

NetworkConnection::Found NetworkConnection::AddFound(const QString &ip)
{
    if (m_found.contains(ip))
        return Found::AlreadyListed;
    m_found.append(ip);
    if (m_found.size() > 1 || !ConnectTo(ip))
        return Found::Listed;
    return Found::Connected;
}

bool NetworkConnection::ConnectTo(const QString &ip)
{
    m_link.switchToNetwork();
    // A refused address never shows as connected to it.
    if (!m_link.setPeerIp(ip))
        return false;
    m_connected = ip;
    m_link.setConnected(true);
    return true;
}

NetworkConnection::Outcome NetworkConnection::Connect(const QString &host, const QString &typed)
{
    m_link.switchToNetwork();
    const std::optional<QString> address = NormaliseIpv4Text(typed);
    if (!address)
        return Outcome::WrongAddress;
    m_link.resetSendQueues();
    // Without a channel to send on the link must not look connected.
    if (!m_link.startCommandChannel(host))
        return Outcome::NoChannel;
    if (!m_link.setPeerIp(*address))
        return Outcome::WrongAddress;
    m_connected = *address;
    m_addressSaved = Settings().WriteNetworkIp(*address);
    m_link.setConnected(true);
    return Outcome::Connected;
}

void NetworkConnection::Disconnect()
{
    m_link.closeUdp();
}

void NetworkConnection::SendNetworkConfig(const CommandFrame::Params &params)
{
    m_link.sendNetworkConfig(params);
}

void NetworkConnection::UseSavedAddress(const QString &ip)
{
    if (const auto address = NormaliseIpv4Text(ip))
        m_link.setPeerIp(*address);
}

void NetworkConnection::FollowReportedAddress(const QString &ip)
{
    if (m_link.peerChosen())
        m_link.setPeerIp(ip);
}

std::uint16_t NetworkConnection::SearchPort() const
{
    return m_link.searchPort ? m_link.searchPort() : LinkSettings{}.searchPort;
}

} // namespace slate
