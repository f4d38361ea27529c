#pragma once

#include "device/files/ProjectKeyIndex.h"
#include "device/files/ProjectSection.h"
#include "device/tables/LayerInfo.h"

#include <array>
#include <functional>
#include <memory>
#include <span>

namespace slate {

class IniDoc;
class LayerTable;

using LayerRecords = std::array<_LAYER_INFO, kLayerCount>;

// "LAYER-%d" for every slot in slot order, open and closed alike, with the
// seventeen keys of a layer; null document: nothing.
void SaveLayersToProject(IniDoc *doc, std::span<const _LAYER_INFO> layers);

// Reads "LAYER-" sections into 432 fresh records; the section number names
// the slot (numbers outside 0..431 are skipped and reported). Values that no
// layer can hold are brought into range: on/off 0 or 1, the source to 16
// bits, zooms inside the source, colours and transparency to 0..255.
class LayerSectionsReader : public ProjectSectionReader {
public:
    using Applier = std::function<void(std::span<const _LAYER_INFO>)>;
    explicit LayerSectionsReader(Applier apply);

    static QStringList Families();
    bool LooksUpAny() const override { return false; }
    void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override;
    void Run(const ProjectRun &run, ProjectLoadReport &report) override;
    bool NumberedFamily(QStringView family) const override;
    void Finish(ProjectLoadReport &report) override;
    void Apply(ProjectLoadReport &report) override;
    const LayerRecords &Result() const { return records(); }

private:
    // The record a section's entries go to; null with what to report, if
    // anything, when they go nowhere.
    _LAYER_INFO *SectionRecord(const ProjectEntry &entry, const QString **skip);
    // An entry the hot path leaves: of a new section, of no record, or of a
    // key not met before in its place.
    [[gnu::noinline]] void slowEntry(const ProjectEntry &entry, ProjectLoadReport &report);
    void set(int key, const ProjectEntry &entry, ProjectLoadReport &report);
    // The value of key into the section's record: false when a window was
    // brought to the canvas's edge.
    bool setValue(int key, int v);
    // The run's places hold the keys as a save writes them (known: what the
    // memo found for each place).
    bool savedOrder(std::uint64_t keyRun, const int *known);
    LayerRecords &records() const
    {
        if (!m_records)
            makeRecords();
        return *m_records;
    }
    void makeRecords() const;
    void normalise();

    // Made at the first use, on the worker: a reader is made on the window
    // thread, which then need not fill 432 blank records.
    mutable std::unique_ptr<LayerRecords> m_records;
    bool m_normalised = false;
    Applier m_apply;
    ProjectKeyMemo m_keys;
    std::uint64_t m_section = 0; // ProjectEntry::sectionId of the last entry
    std::uint64_t m_savedOrderRun = 0; // the run last found in the save's order
    _LAYER_INFO *m_record = nullptr;
    const QString *m_skip = nullptr;
};

// The layer table's owner of its project sections: a save writes a copy of
// the table taken on the window thread; a load hands the records read to
// `apply` on the window thread.
class LayerProjectSection : public ProjectSectionOwner {
public:
    LayerProjectSection(const LayerTable &table, LayerSectionsReader::Applier apply)
        : m_table(table), m_apply(std::move(apply))
    {
    }

    ProjectFillStep FillStep() const override { return ProjectFillStep::Layers; }
    QStringList Families() const override { return LayerSectionsReader::Families(); }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

private:
    const LayerTable &m_table;
    LayerSectionsReader::Applier m_apply;
};

} // namespace slate
