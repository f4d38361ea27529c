/*
 * Runs the network dialog's state on the window thread. A search opens the channels, shows the
 * busy display and arms a single-shot timer; a result, an announcement or the time-out ends it.
 * Announcements from the listener's thread are hopped back here before they are listed.
 * NetworkConnection lists each found address once, and the first one that connects becomes the
 * destination and stops the search. Typed connections, disconnection and the processor's reply go
 * through the same connection object and are reported by signals.
 */
#include "shell/NetworkDialogModel.h"

#include "device/files/CommandLog.h"
#include "device/files/LanguageFile.h"
#include "device/files/SettingsFile.h"
#include "device/link/LinkRecords.h"
#include "shell/BroadcastListener.h"

#include <QTimer>

namespace slate {

NetworkDialogModel::NetworkDialogModel(NetworkLinkOps link, ShowBusy showBusy, QObject *parent)
    : QObject(parent), m_showBusy(std::move(showBusy)), m_connection(std::move(link)), m_searchTimer(new QTimer(this))
{
    // Single-shot, so an active timer means exactly a search in progress, which is what
    // IsSearching reads.
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, [this] { OnSearchTimeout(); });
    // Announcements arrive on the listener's thread; the window thread takes them.
    m_listener = std::make_unique<BroadcastListener>(m_connection.SearchPort(), [this](const QString &ip) {
        // Anyone may announce: a flood is dropped by the hop, never queued without end.
        m_hop->Offer([this, ip] {
            // A search is ended before the address is listed, so its time-out cannot later report
            // that nothing was found.
            if (IsSearching())
                EndSearch();
            AddFoundIp(ip);
        });
    });
    // DestIp starts as the saved address, and the link's peer becomes that address when it is a
    // valid one.
    LoadSavedIp();
    if (!OpenListener()) // tried again by the main window's restart timer
        LogCommandText(QStringLiteral("broadcast listener bind failed\n"));
}

NetworkDialogModel::~NetworkDialogModel()
{
    StopListener();
}

void NetworkDialogModel::LoadSavedIp()
{
    m_destIp = Settings().NetworkIp();
    m_connection.UseSavedAddress(m_destIp);
}

NetworkConnection::SearchStart NetworkDialogModel::StartSearch(const QString &host)
{
    // A failed start returns before anything changes: no busy display, no timer and no accepting
    // listener.
    const NetworkConnection::SearchStart start = m_connection.StartSearch(host);
    if (start != NetworkConnection::SearchStart::Started)
        return start;
    m_listener->SetAccepting(true);
    const QString text = LoadLangString(u"IDS_SEARCH_MACHINE");
    // The search's own time-out ends this display.
    if (m_showBusy)
        m_showBusy(true, &text);
    m_searchTimer->start(m_searchTimeoutMs);
    emit searchingChanged(true);
    return start;
}

bool NetworkDialogModel::IsSearching() const
{
    return m_searchTimer->isActive();
}

void NetworkDialogModel::EndSearch()
{
    m_searchTimer->stop();
    m_listener->SetAccepting(false);
    emit searchingChanged(false);
    if (m_showBusy)
        m_showBusy(false, nullptr);
}

void NetworkDialogModel::OnSearchTimeout()
{
    EndSearch();
    m_connection.SearchTimedOut();
    emit nothingFound();
}

void NetworkDialogModel::OnSearchResult(const DeviceFound &found)
{
    EndSearch();
    AddFoundIp(found.ip);
}

bool NetworkDialogModel::AddFoundIp(const QString &ip)
{
    const NetworkConnection::Found found = m_connection.AddFound(ip);
    if (found == NetworkConnection::Found::AlreadyListed)
        return false;
    // AddFound appends, so the new address is at the last index.
    emit foundAdded(int(FoundIps().size()) - 1, ip);
    if (found == NetworkConnection::Found::Connected) {
        // The connection has moved the link to this processor.
        m_searchTimer->stop();
        m_listener->SetAccepting(false);
        m_destIp = ip;
        emit connected(ip);
    }
    return true;
}

void NetworkDialogModel::ClearResults()
{
    m_connection.ClearFound();
    emit resultsCleared();
}

NetworkConnection::Outcome NetworkDialogModel::Connect(const QString &host, const QString &typed)
{
    // The typed text is kept first, so a failed connect still shows what was typed.
    m_destIp = typed;
    const NetworkConnection::Outcome outcome = m_connection.Connect(host, typed);
    if (outcome == NetworkConnection::Outcome::WrongAddress)
        return outcome;
    // NoChannel also stops a running search; only a wrong address leaves it running.
    m_searchTimer->stop();
    if (outcome == NetworkConnection::Outcome::Connected) {
        // The address as the link took it ("127.000.000.002" is "127.0.0.2").
        m_destIp = m_connection.ConnectedAddress();
        emit connected(m_destIp);
    }
    return outcome;
}

void NetworkDialogModel::Disconnect()
{
    m_connection.Disconnect();
    emit disconnected();
}

void NetworkDialogModel::OnDeviceReply(const QByteArray &bytes)
{
    auto reply = NetworkConfigReply::parse(bytes);
    if (!reply)
        return;
    // A reply that does not parse is ignored, and the previous one stays shown.
    m_connection.FollowReportedAddress(reply->ip);
    m_reply = std::move(reply);
    emit deviceReplyChanged();
}

bool NetworkDialogModel::OpenListener()
{
    return m_listener->Open();
}

void NetworkDialogModel::RestartListener()
{
    // The found list is cleared on every restart, even when the listener is already open.
    ClearResults();
    // A listener that runs keeps listening; only one that could not bind is
    // tried again.
    if (m_listener->IsOpen())
        return;
    if (!OpenListener())
        LogCommandText(QStringLiteral("broadcast listener bind failed\n"));
}

void NetworkDialogModel::StopListener()
{
    if (m_listener)
        m_listener->Close();
}

} // namespace slate
