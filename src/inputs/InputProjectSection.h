#pragma once

#include "device/files/ProjectSection.h"
#include "device/tables/InputTable.h"

#include <QSet>

#include <functional>
#include <vector>

namespace slate {

class IniDoc;

// The input table in a project file: "INPUTNUMBER", then "INPUTPORT-%d" for
// every input, "4KAREASIGNALINFO-%02d%d" for the four areas of every
// four-area input and "SIGNALINFO-%d" for every input. An input without a
// port record has no "INPUTPORT" section and one without a signal record no
// "SIGNALINFO" or area sections. What the processor never reported of an
// input (its signal, its areas' timing) is marked in its "INPUTPORT"
// section, for an input that has such: the file holds defaults in their
// place. Nothing without a document.
void SaveInputsToProject(IniDoc *doc, std::span<const _INPUT_INFO> inputs);

// What a project file says about the inputs, read on the worker.
struct LoadedInputs {
    int count = -1; // -1: no "INPUTNUMBER"
    std::vector<_PORT_INFO> ports;
    std::vector<std::pair<int, std::uint8_t>> portSources; // table index, PORTSRC
    struct Area {
        PortId input = 0;
        int area = 0; // 0..3
        _AREA4K_INFO values;
    };
    std::vector<Area> areas;
    std::vector<_SIGNAL_INFO> signalRecords;
    // The marks of what the processor never reported, by the input's port.
    struct Unreported {
        PortId input = 0;
        bool signal = false;
        std::uint8_t areas = 0; // bit k: area k + 1
    };
    std::vector<Unreported> unreported;
    // The table was read whole (a project opened): the marks go with the
    // inputs. Laid over the model, a mark goes only with the signal record
    // or areas the file gave; the rest stays as the model holds it.
    bool wholeTable = false;
};

// Puts what was read into the table on the window thread: the table is made
// from the count when it is empty, ports are stored by index, areas and
// signals by the input they name; ports and signals are then handed on as
// if the processor had reported them; the marks of what the processor never
// reported go last. What names no input is skipped and reported.
struct InputLoadHooks {
    std::function<void(const _PORT_INFO &port)> portLoaded;
    std::function<void(const _SIGNAL_INFO &signal)> signalLoaded;
};
void ApplyLoadedInputs(const LoadedInputs &loaded, InputTable &inputs, const InputLoadHooks &hooks,
                       ProjectLoadReport &report);

class InputSectionsReader : public ProjectSectionReader {
public:
    InputSectionsReader(ProjectLoadKind kind, std::function<void(const LoadedInputs &, ProjectLoadReport &)> apply);

    static QStringList Families();
    bool LooksUpAny() const override { return false; }
    void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override;
    bool NumberedFamily(QStringView family) const override;
    // Signals that do not fit the input ports (one on a port the file does
    // not list, two for one port) are damage.
    void Finish(ProjectLoadReport &report) override;
    void Apply(ProjectLoadReport &report) override;
    const LoadedInputs &Result() const { return m_loaded; }

private:
    void PortEntry(const ProjectEntry &entry, ProjectLoadReport &report);
    void AreaEntry(const ProjectEntry &entry);
    void SignalEntry(const ProjectEntry &entry);

    ProjectLoadKind m_kind;
    std::function<void(const LoadedInputs &, ProjectLoadReport &)> m_apply;
    LoadedInputs m_loaded;
    PortId m_portId = 0;
    std::uint64_t m_portSection = 0; // ProjectEntry::sectionId of the last IPPORT
    std::optional<LoadedInputs::Area> m_area;
    _SIGNAL_INFO m_signal;
    QSet<std::uint16_t> m_listedPorts; // the IPPORT identities, whatever the load
};

// The input table's owner of its project sections.
class InputProjectSection : public ProjectSectionOwner {
public:
    InputProjectSection(InputTable &inputs, InputLoadHooks hooks) : m_inputs(inputs), m_hooks(std::move(hooks)) {}

    ProjectFillStep FillStep() const override { return ProjectFillStep::Inputs; }
    QStringList Families() const override { return InputSectionsReader::Families(); }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

private:
    InputTable &m_inputs;
    InputLoadHooks m_hooks;
};

} // namespace slate
