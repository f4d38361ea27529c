#pragma once

#include "device/files/ProjectSection.h"
#include "inputs/EthInputBoards.h"

#include <functional>
#include <optional>
#include <vector>

namespace slate {

class IniDoc;

// What a save keeps of the Ethernet input ports.
struct EthProjectSnapshot {
    int portCount = 0;
    std::vector<_ETHPORT_INFO> ports;
    // Per port: whether its layout was reported or chosen since the ports
    // were set up; a port without one keeps the layout of lastProject.
    std::vector<bool> layoutKnown;
    QString lastProject;
};

// "ETHPORT" with the port count, then "ETH_INFO-%d" per port: its id,
// layout, address, mask, cameras with their accounts and states, and the
// sixteen cell cameras. Camera passwords are never written.
void SaveEthInputsToProject(IniDoc &doc, const EthProjectSnapshot &snapshot);

// The ports whose layout is not known take the one lastProject keeps for
// them, when it keeps one (a silent board must not lose its saved layout).
void KeepSavedLayouts(EthProjectSnapshot &snapshot);

// The layout saved for a port in a project file: the first "ETH_INFO-%d"
// below the file's "ETHPORTNUM" whose "ETHPORT" is the port; none when the
// file names no such port.
std::optional<EthLayoutRecord> ReadPortTypeFromProject(const QString &projectFile, PortId port);

// The Ethernet input panel's owner of its project sections. Only the layout
// is ever read back, when a board reports it (ReadPortTypeFromProject), so
// a load reads nothing here.
class EthProjectSection : public ProjectSectionOwner {
public:
    // capture runs on the window thread at each save; none: nothing is written.
    using Capture = std::function<std::optional<EthProjectSnapshot>()>;
    explicit EthProjectSection(Capture capture) : m_capture(std::move(capture)) {}

    ProjectFillStep FillStep() const override { return ProjectFillStep::EthernetInputs; }
    QStringList Families() const override { return {}; }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &) override { return nullptr; }

private:
    Capture m_capture;
};

} // namespace slate
