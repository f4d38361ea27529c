/*
 * Writes the Ethernet inputs into a project's INI data and reads one port's saved layout back. The
 * ETHPORT section holds the port count, and each ETH_INFO-n section holds a port's id, type,
 * address, mask, camera rows and layout cells. CaptureSave takes the snapshot when it is called
 * and returns a writer for the save's job. That writer first fills in, from the last project, the
 * layout of each port the processor has not reported, then writes all ports.
 */
#include "inputs/EthProjectSection.h"

#include "device/files/IniDoc.h"
#include "device/files/Profile.h"
#include "inputs/EthAddressText.h"

#include <algorithm>

namespace slate {

namespace {

// This is the longest value text read back for a key.
constexpr int kValueChars = 19;

QString Number(qint64 value) { return QString::number(value); }

int ReadNumber(const QString &file, const QString &section, const QString &key)
{
    // Empty or non-numeric text reads as 0.
    return ReadProfileString(file, section, key, {}, kValueChars).toInt();
}

} // namespace

void SaveEthInputsToProject(IniDoc &doc, const EthProjectSnapshot &snapshot)
{
    const QString head = QStringLiteral("ETHPORT");
    doc.SetValue(head, QStringLiteral("ETHPORTNUM"), Number(snapshot.portCount));
    for (std::size_t p = 0; p < snapshot.ports.size(); ++p) {
        const _ETHPORT_INFO &port = snapshot.ports[p];
        const QString section = QStringLiteral("ETH_INFO-%1").arg(p);
        doc.SetValue(section, QStringLiteral("ETHPORT"), Number(port.portId));
        doc.SetValue(section, QStringLiteral("ETHTYPE"), Number(port.type));
        doc.SetValue(section, QStringLiteral("ETHPORTIP"), FormatIpv4(port.ip));
        doc.SetValue(section, QStringLiteral("ETHPORTMASK"), FormatIpv4(port.mask));
        // The rows written are limited to the shortest of the three arrays and made non-negative.
        // Example: cameraCount 5 with 3 user names gives 3 rows and ETHIPNUM 3.
        const int cameras = std::min({std::max(0, port.cameraCount), int(port.cameraBytes.size()),
                                      int(port.userNames.size()), int(port.onOff.size())});
        doc.SetValue(section, QStringLiteral("ETHIPNUM"), Number(cameras));
        for (int k = 0; k < cameras; ++k) {
            doc.SetValue(section, QStringLiteral("ETHIPLIST-%1").arg(k),
                         CameraAddressText(port.addressPrefix, port.cameraBytes[std::size_t(k)]));
            doc.SetValue(section, QStringLiteral("ETHIPUSERNAME-%1").arg(k), port.userNames[k]);
            doc.SetValue(section, QStringLiteral("ETHIPONOFF-%1").arg(k), Number(port.onOff[std::size_t(k)]));
        }
        // Every layout cell is written, whatever the port's type.
        for (int t = 0; t < kEthLayoutCells; ++t)
            doc.SetValue(section, QStringLiteral("ETHTYPEIP-%1").arg(t), Number(port.cellCameras[std::size_t(t)]));
    }
}

void KeepSavedLayouts(EthProjectSnapshot &snapshot)
{
    for (std::size_t p = 0; p < snapshot.ports.size(); ++p) {
        // A port with no flag counts as unknown, so its saved layout is looked up.
        if (p < snapshot.layoutKnown.size() && snapshot.layoutKnown[p])
            continue;
        _ETHPORT_INFO &port = snapshot.ports[p];
        if (const std::optional<EthLayoutRecord> saved = ReadPortTypeFromProject(snapshot.lastProject, port.portId)) {
            port.type = saved->type;
            port.cellCameras = saved->cells;
        }
    }
}

std::optional<EthLayoutRecord> ReadPortTypeFromProject(const QString &projectFile, PortId port)
{
    if (projectFile.isEmpty())
        return std::nullopt;
    const int count = ProjectCount(ReadNumber(projectFile, QStringLiteral("ETHPORT"), QStringLiteral("ETHPORTNUM")));
    for (int i = 0; i < count; ++i) {
        const QString section = QStringLiteral("ETH_INFO-%1").arg(i);
        const QString id = ReadProfileString(projectFile, section, QStringLiteral("ETHPORT"), {}, kValueChars);
        // Sections with no id are skipped, so a default 0 never matches port 0. The first matching
        // section wins.
        if (id.isEmpty() || id.toInt() != port)
            continue;
        EthLayoutRecord record;
        record.portId = port;
        record.type = ReadNumber(projectFile, section, QStringLiteral("ETHTYPE"));
        for (int t = 0; t < kEthLayoutCells; ++t)
            record.cells[std::size_t(t)] =
                std::uint8_t(ReadNumber(projectFile, section, QStringLiteral("ETHTYPEIP-%1").arg(t)) & 0xFF);
        return record;
    }
    return std::nullopt;
}

ProjectSectionWrite EthProjectSection::CaptureSave(const ProjectSaveOptions &)
{
    std::optional<EthProjectSnapshot> snapshot = m_capture ? m_capture() : std::nullopt;
    if (!snapshot)
        return {};
    // The last project is read with the save's job, off the window thread.
    return [snapshot = std::move(*snapshot)](IniDoc &doc) {
        // KeepSavedLayouts changes ports, so it works on a copy and the captured snapshot stays as
        // taken.
        EthProjectSnapshot kept = snapshot;
        KeepSavedLayouts(kept);
        SaveEthInputsToProject(doc, kept);
    };
}

} // namespace slate
