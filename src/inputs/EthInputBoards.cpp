/*
 * Keeps the panel's picture of the processor's Ethernet input ports and turns replies and operator
 * actions into board commands sent through the hooks. SetPortCount sizes the port records, status
 * histories and parallel flag and staging vectors, which the rest index by port index while
 * matching replies by port id. A ready status asks for the address, the address reply asks for the
 * camera list, and a list arriving for a port with no cameras later asks for its layout. Operator
 * actions mostly edit the selected port, send, and enter a wait that a done status or a refresh's
 * removed-cameras reply leaves. Imported workbook rows fill in accounts; CameraListRows builds the
 * rows to write back.
 */
#include "inputs/EthInputBoards.h"

#include "device/files/CommandLog.h"
#include "device/protocol/CommandIds.h"
#include "inputs/EthAddressText.h"
#include "inputs/EthBoardCommands.h"
#include "inputs/EthStatusText.h"

#include <algorithm>

namespace slate {

namespace {

// Port id each record gets in SetPortCount before the caller's input list is copied in; records
// past the end of that list keep it.
constexpr PortId kUnfilledPort = 0x00FF;

// Ceiling division: a list filling whole packets plus one camera needs one packet more, and zero
// cameras need zero packets.
int PacketsOf(int cameras) { return (cameras + kEthCamerasPerPacket - 1) / kEthCamerasPerPacket; }

// The camera lists stay parallel, whatever a list was given.
int CameraRows(const _ETHPORT_INFO &port)
{
    // The smallest of the four list sizes and the count, with a negative count taken as 0: any k
    // below it indexes all four lists in range.
    const std::size_t lists = std::min({port.cameraBytes.size(), std::size_t(port.userNames.size()),
                                        std::size_t(port.passwords.size()), port.onOff.size()});
    return int(std::min<std::size_t>(lists, std::size_t(std::max(0, port.cameraCount))));
}

} // namespace

EthInputBoards::EthInputBoards(Hooks hooks, CameraDefaults defaults)
    : m_hooks(std::move(hooks)), m_defaults(std::move(defaults))
{
}

// ---------------------------------------------------------------- ports

void EthInputBoards::SetPortCount(int count, const std::vector<PortId> &ethernetInputs)
{
    if (count > kMaxPorts)
        LogCommandText(QStringLiteral("Ethernet inputs: %1 ports reported, the panel shows the first %2")
                           .arg(count)
                           .arg(kMaxPorts));
    // Counts below zero become 0; a count of 0 sets m_nPortCount and returns without touching the
    // tables.
    const int kept = std::clamp(count, 0, kMaxPorts);
    m_nPortCount = kept;
    if (kept == 0)
        return;
    // A table of another size is made anew; one of this size is reused.
    if (int(m_ports.size()) != kept)
        m_ports.assign(std::size_t(kept), _ETHPORT_INFO{});
    if (int(m_status.size()) != kept)
        m_status.assign(std::size_t(kept), _ETHPORT_STATUS{});
    // Staging is always cleared, so a camera list half received before the recount never completes
    // into the new table.
    m_staging.assign(std::size_t(kept), Staging{});
    // The address prefixes start again at 0.0.0: the addresses are unknown
    // until reported again.
    m_addressKnown.assign(std::size_t(kept), false);
    m_listComplete.assign(std::size_t(kept), false);
    m_layoutKnown.assign(std::size_t(kept), false);
    // cameraCount 0 makes CameraRows 0 for a reused record, so its old camera lists are not read
    // until a new list arrives.
    for (_ETHPORT_INFO &port : m_ports) {
        port.type = 0;
        port.addressPrefix = {};
        port.ready = 0;
        port.cameraCount = 0;
        port.lastPacket = 0;
        port.cellCameras = {};
        port.portId = kUnfilledPort;
        port.portCount = kept;
    }
    m_selectedPort = 0;
    // Entries beyond kept are ignored; with fewer entries than ports, the remaining records keep
    // kUnfilledPort.
    for (int i = 0; i < kept && i < int(ethernetInputs.size()); ++i) {
        m_ports[std::size_t(i)].portId = ethernetInputs[std::size_t(i)];
        m_status[std::size_t(i)].portId = ethernetInputs[std::size_t(i)];
    }
}

void EthInputBoards::ResetPorts()
{
    for (_ETHPORT_INFO &port : m_ports)
        ClearEthDeviceList(port);
    m_ports.clear();
    m_status.clear();
    m_staging.clear();
    m_addressKnown.clear();
    m_listComplete.clear();
    m_layoutKnown.clear();
    // Selections at -1 make Selected return null, so the operator actions return early until
    // SetPortCount and SelectPort run again.
    m_layoutButton = -1;
    m_selectedCell = -1;
    m_selectedPort = -1;
}

QString EthInputBoards::GetPortIpText(PortId port) const
{
    // First record with this id; an empty string until OnPortAddress has filled that record's
    // address.
    for (std::size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].portId == port)
            return m_addressKnown[i] ? FormatIpv4(m_ports[i].ip) : QString();
    return {};
}

// ---------------------------------------------------------------- selection and layout

const _ETHPORT_INFO *EthInputBoards::Selected() const
{
    return m_selectedPort >= 0 && m_selectedPort < int(m_ports.size()) ? &m_ports[std::size_t(m_selectedPort)]
                                                                        : nullptr;
}

_ETHPORT_INFO *EthInputBoards::SelectedPortRecord() { return const_cast<_ETHPORT_INFO *>(Selected()); }

void EthInputBoards::SelectPort(int index)
{
    // An index outside the table is ignored; a valid one brings the layout button and the cell
    // grid in line with the port's stored type.
    if (index < 0 || index >= int(m_ports.size()))
        return;
    m_selectedPort = index;
    SelectLayoutButton(m_ports[std::size_t(index)].type);
    SetCellLayout(m_ports[std::size_t(index)].type);
}

// Anything outside the current grid clears the selection to -1.
void EthInputBoards::SelectCell(int index) { m_selectedCell = index >= 0 && index < m_cellCount ? index : -1; }

void EthInputBoards::SetCellLayout(int type)
{
    // Grid side by type: 1 gives 2×2 = 4 cells, 2 gives 9, 3 gives 16, any other type a single
    // cell.
    const int n = type == 1 ? 2 : type == 2 ? 3 : type == 3 ? 4 : 1;
    m_cellCount = n * n;
    // A selected cell the smaller grid no longer has is dropped, e.g. cell 8 after going from 9
    // cells to 4.
    if (m_selectedCell >= m_cellCount)
        m_selectedCell = -1;
}

void EthInputBoards::SelectLayoutButton(int type)
{
    // A type outside the buttons leaves the current button lit.
    if (type >= 0 && type < kLayoutButtons)
        m_layoutButton = type;
}

std::uint8_t EthInputBoards::CellCamera(int cell) const
{
    const _ETHPORT_INFO *port = Selected();
    // 0 when no port is selected or the cell is outside kEthLayoutCells.
    return port && cell >= 0 && cell < kEthLayoutCells ? port->cellCameras[std::size_t(cell)] : 0;
}

bool EthInputBoards::CameraOff(std::uint8_t camera) const
{
    const _ETHPORT_INFO *port = Selected();
    if (!port)
        return false;
    const int k = CameraIndex(*port, camera);
    // A camera not in the selected port's list counts as on.
    return k >= 0 && port->onOff[std::size_t(k)] == 0;
}

QString EthInputBoards::StatusLine(int port, int slot) const
{
    // No range check here: port must be below m_status.size() and slot below kEthStatusHistory.
    // Missing hooks fall back to "N/A" and "English", and a port beyond m_ports to a zero prefix.
    const _ETHPORT_STATUS &status = m_status[std::size_t(port)];
    const PortId id = status.portId;
    return EthStatusText(status.codes[std::size_t(slot)], status.details[std::size_t(slot)],
                         m_hooks.portName ? m_hooks.portName(id) : QStringLiteral("N/A"),
                         port < int(m_ports.size()) ? m_ports[std::size_t(port)].addressPrefix
                                                    : std::array<std::uint8_t, 3>{},
                         m_hooks.language ? m_hooks.language() : QStringLiteral("English"));
}

QStringList EthInputBoards::StatusHistoryLines(int port) const
{
    QStringList lines;
    if (port < 0 || port >= int(m_status.size()))
        return lines;
    // Slots whose text comes out empty are skipped.
    for (int slot = 0; slot < kEthStatusHistory; ++slot)
        if (const QString line = StatusLine(port, slot); !line.isEmpty())
            lines << line;
    return lines;
}

int EthInputBoards::CameraIndex(const _ETHPORT_INFO &port, std::uint8_t camera) const
{
    // First row with this camera byte, or -1; only rows below CameraRows are searched.
    const int rows = CameraRows(port);
    for (int k = 0; k < rows; ++k)
        if (port.cameraBytes[std::size_t(k)] == camera)
            return k;
    return -1;
}

// ---------------------------------------------------------------- replies

void EthInputBoards::OnPortAddress(const EthPortAddressReply &reply)
{
    // Every record with the reply's id is updated and asks for its list. The prefix is what camera
    // addresses and workbook rows are matched against, and setting m_addressKnown lets the next
    // complete list count as complete.
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        _ETHPORT_INFO &port = m_ports[i];
        if (port.portId != reply.portId)
            continue;
        port.ip = reply.ip;
        port.mask = reply.mask;
        port.addressPrefix = {reply.ip[0], reply.ip[1], reply.ip[2]};
        m_addressKnown[i] = true;
        Send(CMD_ETH_DEVICE_LIST, EthAskCameraList(port.portId));
    }
}

void EthInputBoards::OnCameraList(const _ETHPORT_INFO &packet)
{
    // A negative count is taken as 0; lastPacket is the number of this packet within the list.
    const int count = std::max(0, packet.cameraCount);
    const int number = packet.lastPacket;
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        _ETHPORT_INFO &port = m_ports[i];
        if (port.portId != packet.portId)
            continue;
        Staging &staging = m_staging[i];
        // A list of another length starts over.
        if (staging.count != count)
            staging = Staging{count, std::vector<int>(std::size_t(count), -1), 0};
        const int packets = PacketsOf(count);
        // Valid numbers run from 0 to packets−1; an empty list still arrives as packet 0, which is
        // let through and completes at once below with no cameras.
        if (number < 0 || (number >= packets && !(count == 0 && number == 0))) {
            LogCommandText(QStringLiteral("Ethernet inputs: camera packet %1 of a list of %2 ignored").arg(number).arg(count));
            continue;
        }
        // The count a port shows changes only with a whole list: a stray
        // packet never hides cameras, nor their accounts from an export.
        port.lastPacket = number;
        for (std::size_t k = 0; k < packet.cameraBytes.size(); ++k) {
            // Packet n fills positions from n×kEthCamerasPerPacket on; bytes past the list's
            // length are dropped.
            const std::size_t at = std::size_t(number) * kEthCamerasPerPacket + k;
            if (at < staging.positions.size())
                staging.positions[at] = packet.cameraBytes[k];
        }
        // Numbers 31 and up share bit 31, so the shift never passes the word. Example: a list of 3
        // packets needs the mask 0b111, met once packets 0, 1 and 2 have come in any order,
        // repeats included.
        staging.packetsSeen |= 1u << std::min(number, 31);
        const std::uint32_t all = packets >= 32 ? ~0u : (1u << packets) - 1u;
        if (count > 0 && (staging.packetsSeen & all) != all)
            continue;
        std::vector<std::uint8_t> cameras;
        cameras.reserve(staging.positions.size());
        // Positions no packet filled stay -1 and are left out, so the taken list can be shorter
        // than count.
        for (int byte : staging.positions)
            if (byte >= 0)
                cameras.push_back(std::uint8_t(byte));
        // Staging is emptied before the list is taken, so the next packet starts a new list.
        staging = Staging{};
        TakeCameraList(int(i), cameras);
    }
}

// A complete list: each known camera keeps its account and state, new ones
// get the defaults; the list takes the processor's order. A port that had
// no cameras asks for its layout next.
void EthInputBoards::TakeCameraList(int index, const std::vector<std::uint8_t> &cameras)
{
    _ETHPORT_INFO &port = m_ports[std::size_t(index)];
    // Taken before the lists are cleared: only a port that had no cameras asks for its layout
    // below.
    const bool wasEmpty = port.cameraBytes.empty();
    _ETHPORT_INFO before = port;
    const int known = CameraRows(before);
    // used stops one old row from lending its account to two cameras: with byte 7 twice in both
    // lists, the first new 7 takes the first old row and the second the second.
    std::vector<bool> used(std::size_t(known), false);
    ClearEthDeviceList(port);
    for (std::uint8_t camera : cameras) {
        int match = -1;
        for (int k = 0; k < known && match < 0; ++k)
            if (!used[std::size_t(k)] && before.cameraBytes[std::size_t(k)] == camera)
                match = k;
        port.cameraBytes.push_back(camera);
        if (match >= 0) {
            used[std::size_t(match)] = true;
            port.userNames << before.userNames[match];
            port.passwords << before.passwords[match];
            port.onOff.push_back(before.onOff[std::size_t(match)]);
        } else {
            port.userNames << m_defaults.user;
            port.passwords << m_defaults.password;
            // New cameras start on, with the default account.
            port.onOff.push_back(1);
        }
    }
    port.cameraCount = int(cameras.size());
    // Without the port's address its cameras' addresses are not known: an
    // export must not put them in place of the rows read for the port.
    m_listComplete[std::size_t(index)] = m_addressKnown[std::size_t(index)];
    // Imported workbook rows for this port may then overwrite the accounts just merged.
    ApplyImportedCredentials(index);
    if (wasEmpty && m_hooks.after) {
        const PortId id = port.portId;
        // The delayed ask carries the port id captured now, not the record.
        m_hooks.after(kLayoutRequestDelayMs, [this, id] { Send(CMD_ETH_PORT_TYPE, EthAskPortLayout(id)); });
    }
}

void EthInputBoards::OnPortType(const EthPortTypeReply &reply)
{
    // Only the first record with this id takes the reply; m_layoutKnown is marked even when the
    // reply reports no cells.
    const auto it = std::find_if(m_ports.begin(), m_ports.end(),
                                 [&](const _ETHPORT_INFO &p) { return p.portId == reply.portId; });
    if (it == m_ports.end())
        return;
    it->type = reply.type;
    m_layoutKnown[std::size_t(it - m_ports.begin())] = true;
    const std::optional<EthLayoutRecord> saved =
        m_hooks.projectLayout ? m_hooks.projectLayout(reply.portId) : std::nullopt;
    // At most kEthLayoutCells cells are read; cells beyond reply.count keep their previous
    // cameras.
    const int cells = std::clamp(reply.count, 0, kEthLayoutCells);
    for (int j = 0; j < cells; ++j) {
        const std::uint8_t reported = reply.cellCameras[std::size_t(j)];
        // A reported 0 is an empty cell, filled from the project's saved layout when one exists:
        // reported [5, 0] with saved [7, 8] gives [5, 8].
        it->cellCameras[std::size_t(j)] = reported != 0 || !saved ? reported : saved->cells[std::size_t(j)];
    }
    // Only the selected port redraws its button and grid.
    if (int(it - m_ports.begin()) == m_selectedPort) {
        SelectLayoutButton(it->type);
        SetCellLayout(it->type);
    }
}

void EthInputBoards::OnPortStatus(const EthPortStatusReply &reply)
{
    const auto it = std::find_if(m_status.begin(), m_status.end(),
                                 [&](const _ETHPORT_STATUS &s) { return s.portId == reply.portId; });
    if (it == m_status.end())
        return;
    const int index = int(it - m_status.begin());
    _ETHPORT_STATUS &status = *it;
    // A full history drops its oldest entry: codes and details move down one, the last slot is
    // emptied, and count becomes the last index so the next code is stored there.
    if (status.count >= kEthStatusHistory) {
        std::move(status.codes.begin() + 1, status.codes.end(), status.codes.begin());
        std::move(status.details.begin() + 1, status.details.end(), status.details.begin());
        status.codes.back() = kEthStatusEmpty;
        status.count = kEthStatusHistory - 1;
    }
    switch (reply.code) {
    // Ready starts the port's chain: address, then camera list, then layout. Ready and done codes
    // are not stored in the history.
    case kEthStatusReady:
        if (index < int(m_ports.size()))
            m_ports[std::size_t(index)].ready = 1;
        Send(CMD_ETH_PORT_ADDRESS, EthAskPortAddress(reply.portId));
        break;
    case kEthStatusDone:
        // Only a done status for the selected port ends the wait.
        if (index == m_selectedPort)
            LeaveWait();
        break;
    default:
        status.codes[std::size_t(status.count)] = reply.code;
        status.details[std::size_t(status.count)] = reply.detail;
        // Every other code is recorded; only the selected port's lines go to the log hook.
        if (index == m_selectedPort && m_hooks.logLine)
            if (const QString line = StatusLine(index, status.count); !line.isEmpty())
                m_hooks.logLine(line);
        ++status.count;
        break;
    }
}

void EthInputBoards::OnCamerasRemoved(const RawReply32 &reply)
{
    // Bytes 0 and 1 hold the port id, low byte first; each later nonzero byte names a camera
    // switched off. Cameras not named keep their state, and none is turned on here.
    const PortId id = PortId(reply.bytes[0] | reply.bytes[1] << 8);
    for (_ETHPORT_INFO &port : m_ports) {
        if (port.portId != id)
            continue;
        const int rows = CameraRows(port);
        for (std::size_t b = 2; b < reply.bytes.size(); ++b) {
            if (reply.bytes[b] == 0)
                continue;
            for (int k = 0; k < rows; ++k)
                if (port.cameraBytes[std::size_t(k)] == reply.bytes[b])
                    port.onOff[std::size_t(k)] = 0;
        }
    }
    // A refresh waits for this reply; the first one after Refresh, for any port, ends that wait.
    if (m_bRefreshing) {
        LeaveWait();
        m_bRefreshing = false;
    }
}

// ---------------------------------------------------------------- the operator's actions

bool EthInputBoards::ClickLayoutButton(int button)
{
    _ETHPORT_INFO *port = SelectedPortRecord();
    // The fifth layout is the board's own: it cannot be chosen here.
    if (!port || !port->ready || button < 0 || button >= kLayoutButtons - 1)
        return false;
    m_layoutButton = button;
    // The type is set locally and sent at once; the board's done status ends the wait. Cell 0 is
    // then selected for assigning cameras.
    port->type = button;
    m_layoutKnown[std::size_t(m_selectedPort)] = true;
    SetCellLayout(button);
    SendSelection();
    m_selectedCell = 0;
    EnterWait();
    return true;
}

bool EthInputBoards::AssignCellCamera(std::uint8_t camera)
{
    _ETHPORT_INFO *port = SelectedPortRecord();
    if (!port || !port->ready || m_selectedCell < 0 || m_selectedCell >= m_cellCount)
        return false;
    port->cellCameras[std::size_t(m_selectedCell)] = camera;
    m_layoutKnown[std::size_t(m_selectedPort)] = true;
    SendSelection();
    EnterWait();
    // The selection moves on cyclically: in a 4-cell grid, cell 3 is followed by cell 0.
    m_selectedCell = (m_selectedCell + 1) % m_cellCount;
    return true;
}

void EthInputBoards::SendSelection()
{
    // Sends the whole layout, the type and all kEthLayoutCells cells, not only the changed one.
    if (const _ETHPORT_INFO *port = Selected())
        Send(CMD_ETH_PORT_TYPE, EthSetPortLayout(port->portId, port->type, port->cellCameras));
}

EthInputBoards::EditOutcome EthInputBoards::CommitPortAddress(int index, const QString &text, bool mask)
{
    if (index < 0 || index >= int(m_ports.size()))
        return EditOutcome::NoPort;
    _ETHPORT_INFO &port = m_ports[std::size_t(index)];
    const std::optional<EthAddress> parsed = ParseIpv4Text(text);
    // Unparsable mask text also reports BadMask; address text is not checked for contiguity.
    if (!parsed || (mask && !IsContiguousMask(*parsed)))
        return mask ? EditOutcome::BadMask : EditOutcome::BadAddress;
    EthAddress &field = mask ? port.mask : port.ip;
    if (*parsed == field)
        return EditOutcome::Unchanged;
    field = *parsed;
    // Both addresses are sent whichever was edited. addressPrefix and m_addressKnown stay as they
    // were until the board's reply arrives in OnPortAddress.
    Send(CMD_ETH_PORT_ADDRESS, EthSetPortAddress(port.portId, port.ip, port.mask));
    return EditOutcome::Sent;
}

bool EthInputBoards::SetUserName(std::uint8_t camera, const QString &text)
{
    bool cut = false;
    // Text is cut to what fits in 12 UTF-8 bytes before comparing, and cut is returned even when
    // no port or camera matches, so the caller can warn. Only a real change is recorded as an
    // edit.
    const QString fitted = FitUtf8(text, kCameraUserBytes, &cut);
    _ETHPORT_INFO *port = SelectedPortRecord();
    const int k = port ? CameraIndex(*port, camera) : -1;
    if (k >= 0 && port->userNames[k] != fitted) {
        port->userNames[k] = fitted;
        AccountEdited(port->portId, camera);
        AccountsChanged();
    }
    return cut;
}

bool EthInputBoards::SetPassword(std::uint8_t camera, const QString &text)
{
    bool cut = false;
    // As SetUserName, with the 16-byte password field.
    const QString fitted = FitUtf8(text, kCameraPasswordBytes, &cut);
    _ETHPORT_INFO *port = SelectedPortRecord();
    const int k = port ? CameraIndex(*port, camera) : -1;
    if (k >= 0 && port->passwords[k] != fitted) {
        port->passwords[k] = fitted;
        AccountEdited(port->portId, camera);
        AccountsChanged();
    }
    return cut;
}

QString EthInputBoards::PasswordOf(std::uint8_t camera) const
{
    const _ETHPORT_INFO *port = Selected();
    const int k = port ? CameraIndex(*port, camera) : -1;
    return k >= 0 ? port->passwords[k] : QString();
}

void EthInputBoards::ToggleCamera(std::uint8_t camera)
{
    _ETHPORT_INFO *port = SelectedPortRecord();
    const int k = port ? CameraIndex(*port, camera) : -1;
    if (k < 0)
        return;
    std::int32_t &on = port->onOff[std::size_t(k)];
    // The state is flipped locally before the command, and the new state is what is sent.
    on = on ? 0 : 1;
    Send(CMD_ETH_DEVICE_REMOVE, EthSwitchCamera(port->portId, camera, on != 0));
    EnterWait();
    AccountsChanged();
}

// A camera without a user name has no account to send.
bool EthInputBoards::SendAccount(const _ETHPORT_INFO &port, int camera)
{
    // camera is a row index here, not a camera byte; it must stay below CameraRows.
    if (port.userNames[camera].isEmpty())
        return false;
    Send(CMD_CAMERA_ACCOUNT, EthCameraAccount(port.portId, port.cameraBytes[std::size_t(camera)],
                                              port.userNames[camera], port.passwords[camera]));
    return true;
}

int EthInputBoards::SendAccounts(const std::vector<std::uint8_t> &cameras)
{
    const _ETHPORT_INFO *port = Selected();
    if (!port)
        return 0;
    int sent = 0;
    const int rows = CameraRows(*port);
    // Each requested byte is matched against every row, so a byte on two rows sends twice; bytes
    // not in the list and rows without a user send nothing. The return counts frames sent.
    for (std::uint8_t camera : cameras)
        for (int k = 0; k < rows; ++k)
            if (port->cameraBytes[std::size_t(k)] == camera && SendAccount(*port, k))
                ++sent;
    return sent;
}

int EthInputBoards::SaveAccounts(const std::vector<std::uint8_t> &cameras)
{
    const int sent = SendAccounts(cameras);
    // The change notice and the wait follow only when something was sent.
    if (sent > 0) {
        AccountsChanged();
        EnterWait();
    }
    return sent;
}

void EthInputBoards::ConnectCamera(int cell)
{
    const _ETHPORT_INFO *port = Selected();
    if (!port || cell < 0 || cell >= m_cellCount)
        return;
    const std::uint8_t camera = port->cellCameras[std::size_t(cell)];
    // A cell holding 0 is empty and sends nothing.
    if (camera != 0 && SendAccounts({camera}) > 0) {
        AccountsChanged();
        EnterWait();
    }
}

void EthInputBoards::SetSameData(std::uint8_t camera)
{
    _ETHPORT_INFO *port = SelectedPortRecord();
    const int from = port ? CameraIndex(*port, camera) : -1;
    if (from < 0)
        return;
    const QString user = port->userNames[from];
    const QString password = port->passwords[from];
    const int rows = CameraRows(*port);
    // Every row gets the chosen camera's account, its own row included, and each is marked edited,
    // so a later import that keeps edits leaves them alone.
    for (int k = 0; k < rows; ++k) {
        port->userNames[k] = user;
        port->passwords[k] = password;
        AccountEdited(port->portId, port->cameraBytes[std::size_t(k)]);
    }
    AccountsChanged();
}

void EthInputBoards::Refresh()
{
    // Clearing lists, staging and completeness makes CameraListRows keep the imported rows until
    // the lists come back. The wait set here ends in OnCamerasRemoved.
    m_bRefreshing = true;
    EnterWait();
    for (_ETHPORT_INFO &port : m_ports)
        ClearEthDeviceList(port);
    for (Staging &staging : m_staging)
        staging = Staging{};
    std::fill(m_listComplete.begin(), m_listComplete.end(), false);
    if (m_hooks.importCameraList)
        m_hooks.importCameraList();
    Send(CMD_ETH_PORT_ADDRESS, EthAskAllPorts());
}

// ---------------------------------------------------------------- the camera-list workbook

void EthInputBoards::ApplyImportedCredentials(int index, AccountEdits edits)
{
    if (index < 0 || index >= int(m_ports.size()))
        return;
    _ETHPORT_INFO &port = m_ports[std::size_t(index)];
    const int rows = CameraRows(port);
    // Columns: 1 address, 2 user name, 3 password, 5 port id; column 4 is not read here. Rows are
    // 1-based, and a later row wins for the same camera.
    for (int r = 1; r <= m_importCells.rows; ++r) {
        const std::optional<EthAddress> parsed = ParseIpv4Text(m_importCells.Text(r, 1).trimmed());
        if (!parsed)
            continue;
        const QStringView portText = m_importCells.Text(r, 5);
        // An empty port column lets the row match any port whose prefix and camera agree; a filled
        // one must equal this port's id, read as a number and truncated, so "3.0" matches port 3.
        if (!portText.isEmpty() && int(portText.toDouble()) != port.portId)
            continue;
        if ((*parsed)[0] != port.addressPrefix[0] || (*parsed)[1] != port.addressPrefix[1]
            || (*parsed)[2] != port.addressPrefix[2])
            continue;
        for (int k = 0; k < rows; ++k) {
            if (port.cameraBytes[std::size_t(k)] != (*parsed)[3])
                continue;
            // With Keep, accounts the operator edited on this port are left as they are.
            if (edits == AccountEdits::Keep && m_editedAccounts.count({port.portId, (*parsed)[3]}))
                continue;
            port.userNames[k] = m_importCells.Text(r, 2).toString();
            port.passwords[k] = m_importCells.Text(r, 3).toString();
        }
    }
}

bool EthInputBoards::ListComplete(int port) const
{
    // Out-of-range indexes, -1 included, give false.
    return port >= 0 && port < int(m_listComplete.size()) && m_listComplete[std::size_t(port)];
}

bool EthInputBoards::LayoutKnown(int port) const
{
    return port >= 0 && port < int(m_layoutKnown.size()) && m_layoutKnown[std::size_t(port)];
}

std::vector<std::vector<platform::WorkbookValue>> EthInputBoards::CameraListRows() const
{
    using platform::WorkbookValue;
    // Imported rows that no complete list replaces: by port index, the last
    // entry for rows of no port of ours.
    std::vector<std::vector<int>> kept(m_ports.size() + 1);
    for (int r = 1; r <= m_importCells.rows; ++r) {
        const std::optional<EthAddress> address = ParseIpv4Text(m_importCells.Text(r, 1).trimmed());
        if (!address)
            continue;
        const QStringView portText = m_importCells.Text(r, 5);
        int owner = -1;
        bool replaced = false;
        // A row naming a port is replaced only when that port is ours and its list is complete; a
        // port id not ours leaves owner at -1, ListComplete(-1) is false, and the row goes to the
        // last bucket.
        if (!portText.isEmpty()) {
            const PortId id = PortId(int(portText.toDouble()));
            for (std::size_t i = 0; i < m_ports.size() && owner < 0; ++i)
                if (m_ports[i].portId == id)
                    owner = int(i);
            replaced = ListComplete(owner);
        } else {
            // A row without its port: replaced where a complete list has that camera.
            for (std::size_t i = 0; i < m_ports.size() && !replaced; ++i) {
                const _ETHPORT_INFO &port = m_ports[i];
                replaced = ListComplete(int(i)) && port.addressPrefix[0] == (*address)[0]
                           && port.addressPrefix[1] == (*address)[1] && port.addressPrefix[2] == (*address)[2]
                           && CameraIndex(port, (*address)[3]) >= 0;
            }
        }
        // A row without its port that no complete list replaces always goes to the last bucket,
        // even when its prefix matches a port whose list is incomplete.
        if (!replaced)
            kept[owner < 0 ? m_ports.size() : std::size_t(owner)].push_back(r);
    }
    std::vector<std::vector<WorkbookValue>> rows;
    // Copies imported columns 1 to 5; columns 4 and 5 become numbers when their text parses, e.g.
    // "1" gives 1, and stay text otherwise.
    auto keepRows = [&](const std::vector<int> &from) {
        for (int r : from) {
            std::vector<WorkbookValue> row;
            for (int c = 1; c <= 5; ++c) {
                const QString text = m_importCells.Text(r, c).toString();
                bool number = false;
                const double value = c >= 4 ? text.toDouble(&number) : 0.0;
                row.push_back(number ? WorkbookValue::Number(value) : WorkbookValue::Text(text));
            }
            rows.push_back(std::move(row));
        }
    };
    // Output order: each port in index order gives its complete list or its kept imported rows,
    // then come the rows of no port of ours.
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        const _ETHPORT_INFO &port = m_ports[i];
        if (!ListComplete(int(i))) {
            keepRows(kept[i]);
            continue;
        }
        const int cameras = CameraRows(port);
        for (int k = 0; k < cameras; ++k)
            rows.push_back({WorkbookValue::Text(CameraAddressText(port.addressPrefix, port.cameraBytes[std::size_t(k)])),
                            WorkbookValue::Text(port.userNames[k]), WorkbookValue::Text(port.passwords[k]),
                            WorkbookValue::Number(port.onOff[std::size_t(k)]), WorkbookValue::Number(port.portId)});
    }
    keepRows(kept.back());
    return rows;
}

CameraListCells EthInputBoards::CellsOfRows(const std::vector<std::vector<platform::WorkbookValue>> &rows)
{
    // The column count is the widest row's, numbers are written in WorkbookNumberText form, and
    // cells are 1-based as Text(r, c) reads them.
    CameraListCells cells;
    std::size_t columns = 0;
    for (const std::vector<platform::WorkbookValue> &row : rows)
        columns = std::max(columns, row.size());
    cells.cells = platform::WorkbookCells(int(columns));
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            const platform::WorkbookValue &value = rows[r][c];
            cells.cells.Set(int(r) + 1, int(c) + 1,
                            value.number ? QStringView(platform::WorkbookNumberText(*value.number))
                                         : QStringView(value.text));
        }
    cells.rows = int(rows.size());
    return cells;
}

// ---------------------------------------------------------------- hooks

void EthInputBoards::Send(std::uint16_t id, const CommandFrame::Params &params)
{
    // Each hook may be unset; these wrappers then do nothing.
    if (m_hooks.send)
        m_hooks.send(id, params);
}

void EthInputBoards::EnterWait()
{
    if (m_hooks.enterWait)
        m_hooks.enterWait();
}

void EthInputBoards::LeaveWait()
{
    if (m_hooks.leaveWait)
        m_hooks.leaveWait();
}

void EthInputBoards::AccountsChanged()
{
    if (m_hooks.accountsChanged)
        m_hooks.accountsChanged();
}

} // namespace slate
