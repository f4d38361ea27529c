#pragma once

#include "device/link/ThreadHop.h"
#include "shell/NetworkConfig.h"
#include "shell/NetworkConnection.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace slate {

class BroadcastListener;
struct DeviceFound;

// What the network dialog runs and shows, without its widgets: the search and
// its time-out, the processors' announcements (the listener runs from the
// start), the addresses found, the address to connect to and the processor's
// last reported address settings. The main window owns it from the start;
// the dialog is built on first show and draws what this kept meanwhile.
class NetworkDialogModel : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchTimeoutMs = 6000;

    // Shows the busy display with that text, or ends it.
    using ShowBusy = std::function<void(bool show, const QString *text)>;

    NetworkDialogModel(NetworkLinkOps link, ShowBusy showBusy, QObject *parent = nullptr);
    ~NetworkDialogModel() override;

    void SetSearchTimeoutMs(int ms) { m_searchTimeoutMs = ms; }

    // Starts a search from the host's address; the busy display shows until
    // an answer or the time-out.
    NetworkConnection::SearchStart StartSearch(const QString &host);
    bool IsSearching() const;
    // One processor of a closed search round (the main window's deviceFound).
    void OnSearchResult(const DeviceFound &found);
    // Lists an address once; the first one connects. False when listed before.
    bool AddFoundIp(const QString &ip);
    const QStringList &FoundIps() const { return m_connection.FoundIps(); }
    void ClearResults();

    NetworkConnection::Outcome Connect(const QString &host, const QString &typed);
    void Disconnect();
    bool AddressSaved() const { return m_connection.AddressSaved(); }
    // The address the dialog's destination field shows: the saved one, then
    // the one connected or found.
    const QString &DestIp() const { return m_destIp; }
    void LoadSavedIp();

    void SendNetworkConfig(const CommandFrame::Params &params) { m_connection.SendNetworkConfig(params); }
    // The processor's 0x0440 reply: address, mask, gateway, MAC.
    void OnDeviceReply(const QByteArray &bytes);
    const std::optional<NetworkConfigReply> &DeviceReply() const { return m_reply; }

    // The announcement listener: opened at start, opened again by the main
    // window's timer 10 when it is not running, stopped at shutdown.
    [[nodiscard]] bool OpenListener();
    void RestartListener();
    void StopListener();
    BroadcastListener *Listener() const { return m_listener.get(); }

signals:
    void foundAdded(int index, const QString &ip);
    void resultsCleared();
    void searchingChanged(bool searching);
    // The search ended without an answer.
    void nothingFound();
    // The link moved to this processor (found or typed).
    void connected(const QString &ip);
    void disconnected();
    void deviceReplyChanged();

private:
    void EndSearch();
    void OnSearchTimeout();

    ShowBusy m_showBusy;
    NetworkConnection m_connection;
    QTimer *m_searchTimer;
    ThreadHop *m_hop = new ThreadHop(this); // the listener's thread back to this one
    std::unique_ptr<BroadcastListener> m_listener;
    QString m_destIp;
    std::optional<NetworkConfigReply> m_reply;
    int m_searchTimeoutMs = kSearchTimeoutMs;
};

} // namespace slate
