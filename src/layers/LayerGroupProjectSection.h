#pragma once

#include "device/files/ProjectKeyIndex.h"
#include "device/files/ProjectSection.h"
#include "device/protocol/SceneEncoder.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace slate {

class IniDoc;
class LayerGroupSet;

// What the layer groups keep in a project file: the eight member masks
// ("Group-%d", "GroupData-%d" for bytes 0..53) and the names and fade times
// ("GROUPSTRING", "GROUPSTR-%d" and "GROUPTIME-%d" alternating).
struct LayerGroupsRecord {
    LayerGroupMasks masks{};
    std::array<QString, kLayerGroupCount> names;
    std::array<QString, kLayerGroupCount> times;
};

void SaveLayerGroupsToProject(IniDoc *doc, const LayerGroupsRecord &groups);

// Reads the group sections over the masks the program holds. A file without
// a "Group-" section leaves the masks, one without "GROUPSTRING" the names
// and times; bytes, groups and values out of range are skipped and reported.
class LayerGroupSectionsReader : public ProjectSectionReader {
public:
    using Applier = std::function<void(const LayerGroupsRecord &, bool masksRead, bool namesRead)>;
    LayerGroupSectionsReader(const LayerGroupMasks &current, Applier apply);

    static QStringList Families();
    bool LooksUpAny() const override { return false; }
    void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override;
    void Run(const ProjectRun &run, ProjectLoadReport &report) override;
    bool NumberedFamily(QStringView family) const override;
    void Apply(ProjectLoadReport &report) override;
    const LayerGroupsRecord &Result() const { return m_record; }

private:
    LayerGroupsRecord m_record;
    bool m_masksRead = false;
    bool m_namesRead = false;
    Applier m_apply;
    ProjectKeyMemo m_dataKeys;
};

// The owner of the group sections: the masks are the program's (read-back
// and write-back share them), names and times the group page's, looked up
// when a save or load runs (none before the work area exists).
class LayerGroupProjectSection : public ProjectSectionOwner {
public:
    LayerGroupProjectSection(LayerGroupMasks &masks, std::function<LayerGroupSet *()> groups)
        : m_masks(masks), m_groups(std::move(groups))
    {
    }

    ProjectFillStep FillStep() const override { return ProjectFillStep::LayerGroups; }
    QStringList Families() const override { return LayerGroupSectionsReader::Families(); }
    ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) override;
    std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) override;

private:
    LayerGroupMasks &m_masks;
    std::function<LayerGroupSet *()> m_groups;
};

} // namespace slate
