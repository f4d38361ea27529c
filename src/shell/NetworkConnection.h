#pragma once

#include "device/protocol/CommandFrame.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

namespace slate {

class CFXSocket;

// What the network connection needs of the device link, so its sequences
// can run against a fake link or the simulator on loopback.
struct NetworkLinkOps {
    // Empties the send queues.
    std::function<void()> resetSendQueues;
    // Opens the command channel (and the search channel) on the host's address.
    std::function<bool(const QString &host)> startCommandChannel;
    std::function<bool(const QString &host)> startSearchChannel;
    // Sends the search request rounds; false when nothing could be sent.
    std::function<bool()> startSearch;
    // The link moves to the network; a serial port that was open is closed.
    std::function<void()> switchToNetwork;
    // False when the link refuses the address (the peer stays as it was).
    std::function<bool(const QString &ip)> setPeerIp;
    std::function<void(bool connected)> setConnected;
    // Closes the UDP channels (the link reports itself down).
    std::function<void()> closeUdp;
    std::function<void(const CommandFrame::Params &params)> sendNetworkConfig;
    // True when replies come from a chosen processor (or over the serial port).
    std::function<bool()> peerChosen;
    // The port the processors' announcements arrive on.
    std::function<std::uint16_t()> searchPort;

    // The communication object's own calls.
    static NetworkLinkOps Default(CFXSocket &link);
};

// The network connection without its window: the search from a host
// address, the list of processors that answered, the connection to the
// first of them or to a typed address, and the disconnection.
class NetworkConnection {
public:
    explicit NetworkConnection(NetworkLinkOps link);

    enum class SearchStart {
        NoAddress, // "N/A" or any other text that is no address: nothing done
        NoChannel, // the command or search channel could not be opened (another
                   // program may hold its port): nothing sent
        Started,
    };
    // Starts a search from the host's address. The command channel is opened
    // first, as the processor that answers is connected on it.
    SearchStart StartSearch(const QString &host);
    // Nobody answered in time: the link is not connected.
    void SearchTimedOut();

    enum class Found { AlreadyListed, Listed, Connected };
    // An address that answered: listed once; the first one connects (it is
    // only listed when the link refuses it).
    Found AddFound(const QString &ip);
    const QStringList &FoundIps() const { return m_found; }
    void ClearFound() { m_found.clear(); }

    enum class Outcome { WrongAddress, NoChannel, Connected };
    // Connects to the typed address from the host's address and stores it in
    // the form the link uses (NormaliseIpv4Text), which ConnectedAddress()
    // gives. The link moves to the network before the address is checked.
    Outcome Connect(const QString &host, const QString &typed);
    const QString &ConnectedAddress() const { return m_connected; }
    // False when the last connected address could not be stored for the next start.
    bool AddressSaved() const { return m_addressSaved; }
    void Disconnect();

    // The processor's own address settings (command 0x0440).
    void SendNetworkConfig(const CommandFrame::Params &params);
    // The stored address becomes the peer when it is one.
    void UseSavedAddress(const QString &ip);
    // The processor reported its address: a chosen peer follows it; before a
    // choice it names no one to follow.
    void FollowReportedAddress(const QString &ip);
    std::uint16_t SearchPort() const;

private:
    bool ConnectTo(const QString &ip);

    NetworkLinkOps m_link;
    QStringList m_found;
    QString m_connected;
    bool m_addressSaved = true;
};

} // namespace slate
