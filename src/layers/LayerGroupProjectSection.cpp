/*
 * Stores the eight layer groups in a project file and reads them back. A save takes a snapshot of
 * masks, names and times in CaptureSave and writes it later through SaveLayerGroupsToProject. A
 * load creates a LayerGroupSectionsReader seeded with the current masks, which takes single
 * entries through Entry or whole runs of one section through Run. Apply then checks the fade times
 * and hands the record to the owner's callback. The mask key texts are built once and shared by
 * every save and by the index the reader matches keys against.
 */
#include "layers/LayerGroupProjectSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/ProjectKeyIndex.h"
#include "layers/LayerGroups.h"

#include <algorithm>
#include <array>
#include <memory>

namespace slate {
namespace {

const QString kGroupFamily = QStringLiteral("Group");
const QString kNamesSection = QStringLiteral("GROUPSTRING");

// One to three plain digits are summed directly: "255" gives 255 and "256" is refused. Anything
// else, such as "+7" or "0012", goes through toInt and passes only when it reads 0..255.
bool IsDecimalByte(QStringView text, int *value)
{
    // Digits alone, as written, without a call into the library.
    if (!text.isEmpty() && text.size() <= 3
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        int v = 0;
        for (const QChar c : text)
            v = v * 10 + (c.unicode() - u'0');
        if (v > 255)
            return false;
        *value = v;
        return true;
    }
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0 || v > 255)
        return false;
    *value = v;
    return true;
}

} // namespace

namespace {

// Made once: the 432 mask keys of every save share them.
const std::array<QString, kLayerGroupMaskBytes> &GroupDataKeys()
{
    static const std::array<QString, kLayerGroupMaskBytes> keys = [] {
        std::array<QString, kLayerGroupMaskBytes> made;
        for (int j = 0; j < kLayerGroupMaskBytes; ++j)
            made[std::size_t(j)] = QStringLiteral("GroupData-%1").arg(j);
        return made;
    }();
    return keys;
}

// The mask keys as a save writes them, numbered by their byte.
const ProjectKeyIndex &GroupDataKeyIndex()
{
    // Maps each saved key text to its byte number, so a key written by a save is recognised
    // without splitting it. Both use GroupDataKeys, so the spelling always matches.
    static const ProjectKeyIndex index = [] {
        ProjectKeyIndex made;
        for (int j = 0; j < kLayerGroupMaskBytes; ++j)
            made.Add(GroupDataKeys()[std::size_t(j)], j);
        return made;
    }();
    return index;
}

} // namespace

void SaveLayerGroupsToProject(IniDoc *doc, const LayerGroupsRecord &groups)
{
    if (!doc)
        return;
    const std::array<QString, kLayerGroupMaskBytes> &kDataKeys = GroupDataKeys();
    // All Group-N sections come first, each with every mask byte as a number. After them comes the
    // GROUPSTRING section, with each group's name followed by its time.
    for (int g = 0; g < kLayerGroupCount; ++g) {
        const QString section = QStringLiteral("Group-%1").arg(g);
        for (int j = 0; j < kLayerGroupMaskBytes; ++j)
            doc->SetNumber(section, kDataKeys[std::size_t(j)], groups.masks[std::size_t(g)][std::size_t(j)]);
    }
    for (int g = 0; g < kLayerGroupCount; ++g) {
        doc->SetValue(kNamesSection, QStringLiteral("GROUPSTR-%1").arg(g),
                      GroupNameWithoutBreaks(groups.names[std::size_t(g)]));
        doc->SetValue(kNamesSection, QStringLiteral("GROUPTIME-%1").arg(g), groups.times[std::size_t(g)]);
    }
}

LayerGroupSectionsReader::LayerGroupSectionsReader(const LayerGroupMasks &current, Applier apply)
    : m_apply(std::move(apply))
{
    // Starting from the current masks means a byte missing from the file keeps its present value.
    m_record.masks = current;
}

QStringList LayerGroupSectionsReader::Families()
{
    return {kNamesSection, kGroupFamily};
}

bool LayerGroupSectionsReader::NumberedFamily(QStringView family) const
{
    return SameName(family, kGroupFamily);
}

void LayerGroupSectionsReader::Entry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    if (SameName(entry.family, kNamesSection)) {
        const ProjectKey key = SplitProjectKey(entry.key);
        // Set for any key of the names section, even one whose number is out of range. Such a
        // section therefore counts as read, while out-of-range numbers are dropped without a
        // report.
        m_namesRead = true;
        if (!ProjectIndexInRange(key.number, kLayerGroupCount))
            return;
        if (SameName(key.name, u"GROUPSTR"))
            m_record.names[std::size_t(key.number)] = GroupNameWithoutBreaks(entry.value.toString());
        else if (SameName(key.name, u"GROUPTIME"))
            m_record.times[std::size_t(key.number)] = entry.value.toString();
        return;
    }
    // Mask bytes count only from a Group section with its own header; other entries are ignored
    // without a report.
    if (!entry.ownHeader || !SameName(entry.family, kGroupFamily))
        return;
    // A key as a save writes it is found with its byte; any other is split.
    int byte = m_dataKeys.Find(GroupDataKeyIndex(), entry);
    if (byte < 0) {
        const ProjectKey key = SplitProjectKey(entry.key);
        if (!SameName(key.name, u"GroupData"))
            return;
        byte = key.number;
    }
    // entry.number is the group taken from the section name and byte is the index taken from the
    // key; either outside its count is reported and skipped.
    if (!ProjectIndexInRange(entry.number, kLayerGroupCount) || !ProjectIndexInRange(byte, kLayerGroupMaskBytes)) {
        report.Skip(entry.section, QStringLiteral("no such group byte: %1").arg(entry.key.toString()));
        return;
    }
    int value = 0;
    if (!IsDecimalByte(entry.value, &value)) {
        report.Skip(entry.section, QStringLiteral("%1 is not a byte: %2").arg(entry.key.toString(), entry.value.toString()));
        return;
    }
    // Set only when a byte is stored, so the applier replaces the program's masks only if the file
    // gave at least one valid byte.
    m_masksRead = true;
    m_record.masks[std::size_t(entry.number)][std::size_t(byte)] = std::uint8_t(value);
}

void LayerGroupSectionsReader::Run(const ProjectRun &run, ProjectLoadReport &report)
{
    // A saved group's mask bytes in their places, known since the second
    // group: no lookup a key.
    const ProjectEntry &shared = run.Shared();
    // KnownUpTo gives the byte number for each place in the shared key run once the memo knows
    // them up to the run's end. A null result, or a run that is not an own-header Group section
    // with a group in range, goes to the base Run.
    const int *known = m_dataKeys.KnownUpTo(shared.keyRun, std::size_t(run.FirstPlace()) + run.Size());
    if (!known || !shared.ownHeader || !SameName(shared.family, kGroupFamily)
        || !ProjectIndexInRange(shared.number, kLayerGroupCount)) [[unlikely]]
        return ProjectSectionReader::Run(run, report);
    known += run.FirstPlace();
    auto &mask = m_record.masks[std::size_t(shared.number)];
    for (std::size_t i = 0; i < run.Size(); ++i) {
        const int byte = known[i];
        const ProjectRun::Value &read = run.At(i);
        // Digits alone to the line's end, read on the way (no sign in front),
        // that make a byte: what IsDecimalByte takes, without reading again.
        int value = read.intValue;
        // A value already read as an integer while scanning is taken as it is when it has no
        // leading minus and lies in 0..255. Otherwise IsDecimalByte reads the text again.
        const bool plainByte = read.hasInt && read.size > 0 && read.text[0] != u'-' && value >= 0 && value <= 255;
        if (!ProjectIndexInRange(byte, kLayerGroupMaskBytes) || (!plainByte && !IsDecimalByte(read.View(), &value)))
            [[unlikely]] {
            // Told as one entry would be.
            ProjectEntry entry = shared;
            run.Fill(i, entry);
            Entry(entry, report);
            continue;
        }
        m_masksRead = true;
        mask[std::size_t(byte)] = std::uint8_t(value);
    }
}

void LayerGroupSectionsReader::Apply(ProjectLoadReport &report)
{
    for (int g = 0; g < kLayerGroupCount; ++g) {
        QString &time = m_record.times[std::size_t(g)];
        // Empty text passes, since IsFadeTimeText accepts it. Any other text that is not all
        // digits is reported and stored as "0" before the record is handed on.
        if (!IsFadeTimeText(time)) {
            report.Skip(kNamesSection, QStringLiteral("fade time of group %1 is not a number: %2").arg(g).arg(time));
            time = QStringLiteral("0");
        }
    }
    if (m_apply)
        m_apply(m_record, m_masksRead, m_namesRead);
}

ProjectSectionWrite LayerGroupProjectSection::CaptureSave(const ProjectSaveOptions &)
{
    // The snapshot is taken now and kept alive by the shared_ptr inside the returned writer, so
    // the file gets the state at capture even if the writer runs later.
    auto copy = std::make_shared<LayerGroupsRecord>();
    copy->masks = m_masks;
    LayerGroupSet *groups = m_groups ? m_groups() : nullptr;
    for (int g = 0; g < kLayerGroupCount; ++g) {
        // With no group page yet, default names and a time of "1" are saved, the same values a new
        // LayerGroupSet holds.
        copy->names[std::size_t(g)] = groups ? groups->name(g) : DefaultGroupName(g);
        copy->times[std::size_t(g)] = groups ? groups->timeText(g) : QStringLiteral("1");
    }
    return [copy](IniDoc &doc) { SaveLayerGroupsToProject(&doc, *copy); };
}

std::unique_ptr<ProjectSectionReader> LayerGroupProjectSection::NewReader(const ProjectLoadOptions &)
{
    // The callback captures this, so the section must outlive the reader's Apply. Masks are
    // replaced only when a byte was read, and names and times only when GROUPSTRING was read and a
    // group page exists.
    return std::make_unique<LayerGroupSectionsReader>(
        m_masks, [this](const LayerGroupsRecord &loaded, bool masksRead, bool namesRead) {
            if (masksRead)
                m_masks = loaded.masks;
            LayerGroupSet *groups = m_groups ? m_groups() : nullptr;
            if (namesRead && groups)
                groups->SetLayerGroups(loaded.names, loaded.times);
        });
}

} // namespace slate
