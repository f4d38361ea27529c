#pragma once

#include "controls/ControlIdMap.h"
#include "device/link/LinkRecords.h"
#include "device/link/ThreadHop.h"
#include "shell/LocalAddresses.h"
#include "shell/NetworkConnection.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QTimer;

namespace slate {

class BroadcastListener;
class CDropButton;
class CGdipButton;
class CListCtrlCl;
class CMyEdit;

// The network connection dialog: lists the host's addresses, searches the
// chosen network for processors and connects to the first that answers, or
// to a typed address, and changes the connected processor's own address.
// Created once, hidden; closing only hides it. The sequences on the link are
// NetworkConnection's; the dialog keeps the widgets.
class CNetWorkDlg : public QDialog, public ControlIdMap {
    Q_OBJECT
public:
    enum : int {
        kDialogId = 118,
        kLabelDestIp = 1079,
        kEditDestIp = 1019,
        kButtonConnect = 1201,
        kButtonDisconnect = 1205,
        kGroupConnection = 1223,
        kLabelLocalIp = 1077,
        kButtonRefresh = 1081,
        kGroupSearch = 1226,
        kResultList = 1053,
        kGroupChange = 33152,
        kLabelIp = 33156,
        kLabelMask = 33158,
        kLabelGateway = 33159,
        kEditIp = 33160,
        kEditMask = 33161,
        kEditGateway = 33162,
        kLabelMac = 33155,
        kButtonSetIp = 33157,
        kButtonResetIp = 33153,
        kButtonResetMac = 33154,
        kLocalIpList = 32835,
        kTimerSearchTimeout = 1112,
    };
    static constexpr int kSearchTimeoutMs = 6000;

    // What the dialog borrows from the main window.
    struct Hooks {
        // Shows the busy display with that text, or ends it.
        std::function<void(bool show, const QString *text)> showBusy;
        // True when no login is needed or the operator logged in now.
        std::function<bool()> ensureLogin;
    };

    CNetWorkDlg(Hooks hooks, QWidget *parent, NetworkLinkOps link);
    ~CNetWorkDlg() override;

    // Where the host's addresses come from (tests give their own).
    void SetAddressSource(std::function<std::vector<LocalAddress>()> source) { m_addressSource = std::move(source); }
    void SetSearchTimeoutMs(int ms) { m_searchTimeoutMs = ms; }

    void ApplyLanguage();
    void RefreshLocalIps();
    void LoadSavedIp();
    // Chooses the host address whose network holds the processor's; no search starts.
    void SelectLocalAddressFor(const QString &processor);

    // A host address chosen in the list: empty the results and search.
    void OnDropListSelect(int controlId, int index);
    void SearchDevices();
    // One processor of a closed search round (the main window's deviceFound).
    void OnSearchResult(const DeviceFound &found);
    // Appends an address to the results; the first one connects.
    bool AddFoundIp(const QString &ip);
    void OnDeviceFound(const QString &ip);
    void OnSearchTimeout();
    void OnListDblClk();
    void OnConnect();
    void OnDisconnect();
    void OnSetIp();
    void OnResetIp();
    void OnResetMac();
    // The processor's 0x0440 reply: address, mask, gateway, MAC.
    void ShowDeviceReply(const QByteArray &reply);

    // The announcement listener: opened at start, opened again by the main
    // window's timer 10 when it is not running, stopped at shutdown.
    [[nodiscard]] bool OpenListenSocket();
    void RestartListener();
    void StopListener();
    BroadcastListener *Listener() const { return m_listener.get(); }

    const QStringList &FoundIps() const { return m_connection.FoundIps(); }
    void ClearResults();
    CListCtrlCl *ResultList() const { return m_list; }
    CDropButton *LocalIpList() const { return m_pLocalIpList; }
    bool IsSearching() const;
    QString MacText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CMyEdit *addEdit(int id, const QRect &rect);
    QLabel *addLabel(int id, const QString &text, const QRect &rect, Qt::Alignment align = Qt::AlignLeft);
    CGdipButton *addButton(int id, const QString &text, const QRect &rect);
    QString HostAddress() const;
    void EndSearch();
    // The command channel could not be opened: nothing is connected.
    void ShowNoChannel();
    void ShowBusy(bool show, const QString *text = nullptr);
    bool EnsureLogin();
    bool CheckAddress(const QString &text);
    void HideIfVisible();

    Hooks m_hooks;
    NetworkConnection m_connection;
    CDropButton *m_pLocalIpList = nullptr;
    CListCtrlCl *m_list = nullptr;
    QLabel *m_macLabel = nullptr;
    QTimer *m_searchTimer = nullptr;
    std::map<int, QRect> m_buttonRects; // the buttons' template places
    std::array<QString, 2> m_headerTexts{QStringLiteral("NO."), QStringLiteral("IP Address")};
    ThreadHop *m_hop = new ThreadHop(this); // the listener's thread back to this one
    std::unique_ptr<BroadcastListener> m_listener;
    std::function<std::vector<LocalAddress>()> m_addressSource;
    std::vector<LocalAddress> m_localAddresses; // as listed
    int m_searchTimeoutMs = kSearchTimeoutMs;
};

} // namespace slate
