#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/protocol/InputReplies.h"
#include "device/protocol/RawReplies.h"
#include "device/tables/EthPortInfo.h"
#include "platform/Workbook.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace slate {

inline constexpr int kEthStatusHistory = 20;

// One port's last status reports, oldest first; empty slots hold 0xFF.
struct _ETHPORT_STATUS {
    PortId portId = 0;
    std::array<std::uint8_t, kEthStatusHistory> codes{};
    std::array<std::uint8_t, kEthStatusHistory> details{};
    std::int32_t count = 0;
    _ETHPORT_STATUS() { codes.fill(0xFF); }
};

// A port's layout as a project file keeps it.
struct EthLayoutRecord {
    PortId portId = 0;
    std::array<std::uint8_t, kEthLayoutCells> cells{};
    std::int32_t type = 0;
};

// The cells of the last camera-list workbook read, (row, column) from 1.
struct CameraListCells {
    platform::WorkbookCells cells;
    int rows = 0; // the last row read
    QStringView Text(int row, int column) const { return cells.Text(row, column); }
};

// The processor's Ethernet input boards as the panel knows them: the ports
// with their addresses, camera lists, layouts and status histories, and
// every exchange with the boards about them. No widgets: the panel shows it
// and forwards the operator's actions; replies arrive on the window thread.
class EthInputBoards {
public:
    static constexpr int kMaxPorts = 32;
    static constexpr int kLayoutButtons = 5;
    static constexpr int kLayoutRequestDelayMs = 200;

    struct Hooks {
        std::function<void(std::uint16_t id, const CommandFrame::Params &params)> send;
        // The wait for a slow command: panel disabled, busy shown, a time-out armed.
        std::function<void()> enterWait;
        std::function<void()> leaveWait;
        // The camera accounts changed: the camera list is written again.
        std::function<void()> accountsChanged;
        // Runs a step later on the same thread.
        std::function<void(int ms, std::function<void()> step)> after;
        // The layout of a port in the current project file, when it names one.
        std::function<std::optional<EthLayoutRecord>(PortId port)> projectLayout;
        std::function<QString(PortId port)> portName;
        std::function<QString()> language;
        // A status line for the selected port's log.
        std::function<void(const QString &line)> logLine;
        // Reads the camera-list workbook into the imported cells (Refresh).
        std::function<void()> importCameraList;
        // Something the operator should know that is not an error of theirs.
        std::function<void(const QString &text)> notice;
    };
    // The account a camera gets when it first appears.
    struct CameraDefaults {
        QString user;
        QString password;
    };
    enum class EditOutcome { Unchanged, Sent, BadAddress, BadMask, NoPort };

    explicit EthInputBoards(Hooks hooks, CameraDefaults defaults = {});

    // --- ports
    // The number of Ethernet inputs the processor reported and their ids in
    // input-table order. At most kMaxPorts are kept.
    void SetPortCount(int count, const std::vector<PortId> &ethernetInputs);
    void ResetPorts();
    int PortCount() const { return m_nPortCount; }
    bool HasPorts() const { return !m_ports.empty(); }
    const std::vector<_ETHPORT_INFO> &Ports() const { return m_ports; }
    const std::vector<_ETHPORT_STATUS> &Status() const { return m_status; }
    // "%d.%d.%d.%d" of the port's own address once reported; empty otherwise.
    QString GetPortIpText(PortId port) const;

    // --- selection and layout
    int SelectedPort() const { return m_selectedPort; }
    const _ETHPORT_INFO *Selected() const;
    void SelectPort(int index);
    int CellCount() const { return m_cellCount; }
    int SelectedCell() const { return m_selectedCell; }
    void SelectCell(int index);
    int LayoutButton() const { return m_layoutButton; }
    void SetCellLayout(int type);
    void SelectLayoutButton(int type);
    // Lines of the port's history, oldest first.
    QStringList StatusHistoryLines(int port) const;
    // The camera of the selected port shown in the cell; 0 none.
    std::uint8_t CellCamera(int cell) const;
    // Whether the selected port's first camera with that byte is off.
    bool CameraOff(std::uint8_t camera) const;

    // --- replies
    void OnPortAddress(const EthPortAddressReply &reply);
    void OnCameraList(const _ETHPORT_INFO &packet);
    void OnPortType(const EthPortTypeReply &reply);
    void OnPortStatus(const EthPortStatusReply &reply);
    void OnCamerasRemoved(const RawReply32 &reply);

    // --- the operator's actions on the selected port
    bool ClickLayoutButton(int button);
    bool AssignCellCamera(std::uint8_t camera);
    void SendSelection();
    EditOutcome CommitPortAddress(int port, const QString &text, bool mask);
    // True when the text had to be cut to fit its field.
    bool SetUserName(std::uint8_t camera, const QString &text);
    bool SetPassword(std::uint8_t camera, const QString &text);
    QString PasswordOf(std::uint8_t camera) const;
    void ToggleCamera(std::uint8_t camera);
    // SendData: the accounts of the checked cameras; the number sent.
    int SendAccounts(const std::vector<std::uint8_t> &cameras);
    // "Save accounts": the same, in the wait state, and the list written.
    int SaveAccounts(const std::vector<std::uint8_t> &cameras);
    void ConnectCamera(int cell);
    void SetSameData(std::uint8_t camera);
    void Refresh();
    // The refresh timer's tick and the time-out end the wait.
    bool Refreshing() const { return m_bRefreshing; }

    // --- the camera-list workbook
    void SetImportedCells(CameraListCells cells) { m_importCells = std::move(cells); }
    const CameraListCells &ImportedCells() const { return m_importCells; }
    // Keep: the cameras whose account the operator set since the last
    // ForgetAccountEdits keep it (it is newer than the cells).
    enum class AccountEdits { Overwrite, Keep };
    void ApplyImportedCredentials(int port, AccountEdits edits = AccountEdits::Overwrite);
    void ForgetAccountEdits() { m_editedAccounts.clear(); }
    // Whether the port's camera list came whole, with the port's address
    // known, since the ports were set up or refreshed.
    bool ListComplete(int port) const;
    // Whether the port's layout was reported or chosen since the ports were set up.
    bool LayoutKnown(int port) const;
    // The workbook's rows: address, user, password, on/off, the port's id.
    // A port whose list came whole gives its cameras; every other imported
    // row is kept as read, under its port or after the ports.
    std::vector<std::vector<platform::WorkbookValue>> CameraListRows() const;
    static CameraListCells CellsOfRows(const std::vector<std::vector<platform::WorkbookValue>> &rows);

private:
    // Packets of one camera list, gathered by list position until complete.
    struct Staging {
        int count = -1;
        std::vector<int> positions;
        std::uint32_t packetsSeen = 0;
    };
    int CameraIndex(const _ETHPORT_INFO &port, std::uint8_t camera) const;
    _ETHPORT_INFO *SelectedPortRecord();
    void Send(std::uint16_t id, const CommandFrame::Params &params);
    void EnterWait();
    void LeaveWait();
    void AccountsChanged();
    void AccountEdited(PortId port, std::uint8_t camera) { m_editedAccounts.emplace(port, camera); }
    void TakeCameraList(int index, const std::vector<std::uint8_t> &cameras);
    bool SendAccount(const _ETHPORT_INFO &port, int camera);
    QString StatusLine(int port, int slot) const;

    Hooks m_hooks;
    CameraDefaults m_defaults;
    int m_nPortCount = 0;
    std::vector<_ETHPORT_INFO> m_ports;
    std::vector<_ETHPORT_STATUS> m_status;
    std::vector<Staging> m_staging;
    std::vector<bool> m_addressKnown;
    std::vector<bool> m_listComplete;
    std::vector<bool> m_layoutKnown;
    // (port, camera) of the accounts the operator set.
    std::set<std::pair<PortId, std::uint8_t>> m_editedAccounts;
    int m_selectedPort = -1;
    int m_cellCount = 0;
    int m_selectedCell = -1;
    int m_layoutButton = -1;
    bool m_bRefreshing = false;
    CameraListCells m_importCells;
};

} // namespace slate
