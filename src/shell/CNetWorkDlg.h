#pragma once

#include "controls/ControlIdMap.h"
#include "device/link/LinkRecords.h"
#include "shell/LocalAddresses.h"
#include "shell/NetworkDialogModel.h"

#include <QDialog>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;

namespace slate {

class BroadcastListener;
class CDropButton;
class CGdipButton;
class CListCtrlCl;
class CMyEdit;

// The network connection dialog: lists the host's addresses, searches the
// chosen network for processors and connects to the first that answers, or
// to a typed address, and changes the connected processor's own address.
// Built on first show over a model that ran before it (NetworkDialogModel);
// closing only hides it. The dialog keeps the widgets.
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
    };

    // True when no login is needed or the operator logged in now.
    using LoginRule = std::function<bool()>;

    CNetWorkDlg(NetworkDialogModel &model, LoginRule ensureLogin, QWidget *parent);
    ~CNetWorkDlg() override;

    NetworkDialogModel &Model() const { return m_model; }
    // Where the host's addresses come from (tests give their own).
    void SetAddressSource(std::function<std::vector<LocalAddress>()> source) { m_addressSource = std::move(source); }
    void SetSearchTimeoutMs(int ms) { m_model.SetSearchTimeoutMs(ms); }

    void ApplyLanguage();
    void RefreshLocalIps();
    // Chooses the host address whose network holds the processor's; no search starts.
    void SelectLocalAddressFor(const QString &processor);

    // A host address chosen in the list: empty the results and search.
    void OnDropListSelect(int controlId, int index);
    void SearchDevices();
    // One processor of a closed search round (the main window's deviceFound).
    void OnSearchResult(const DeviceFound &found) { m_model.OnSearchResult(found); }
    // Appends an address to the results; the first one connects.
    bool AddFoundIp(const QString &ip) { return m_model.AddFoundIp(ip); }
    void OnListDblClk();
    void OnConnect();
    void OnDisconnect();
    void OnSetIp();
    void OnResetIp();
    void OnResetMac();
    // The processor's 0x0440 reply: address, mask, gateway, MAC.
    void ShowDeviceReply(const QByteArray &reply) { m_model.OnDeviceReply(reply); }

    void StopListener() { m_model.StopListener(); }
    BroadcastListener *Listener() const { return m_model.Listener(); }

    const QStringList &FoundIps() const { return m_model.FoundIps(); }
    void ClearResults() { m_model.ClearResults(); }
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
    // What the model kept: the addresses found, the destination, the
    // processor's reply.
    void ShowModel();
    void AppendFoundRow(int index, const QString &ip);
    void ShowReply();
    void OnConnected(const QString &ip);
    // The command channel could not be opened: nothing is connected.
    void ShowNoChannel();
    bool EnsureLogin();
    bool CheckAddress(const QString &text);
    void HideIfVisible();

    NetworkDialogModel &m_model;
    LoginRule m_ensureLogin;
    CDropButton *m_pLocalIpList = nullptr;
    CListCtrlCl *m_list = nullptr;
    QLabel *m_macLabel = nullptr;
    std::map<int, QRect> m_buttonRects; // the buttons' template places
    std::array<QString, 2> m_headerTexts{QStringLiteral("NO."), QStringLiteral("IP Address")};
    std::function<std::vector<LocalAddress>()> m_addressSource;
    std::vector<LocalAddress> m_localAddresses; // as listed
};

} // namespace slate
