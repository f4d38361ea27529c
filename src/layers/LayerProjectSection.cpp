#include "layers/LayerProjectSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/ProjectKeyIndex.h"
#include "device/tables/LayerTable.h"
#include "device/tables/LayerZoom.h"

#include <algorithm>
#include <memory>

namespace slate {
namespace {

const QString kLayerFamily = QStringLiteral("LAYER");
const QString kNoSuchLayerSlot = QStringLiteral("no such layer slot");

int Byte(int value)
{
    return std::clamp(value, 0, 255);
}

// The keys of a layer section in the order they are written.
const QString kLayerKeys[] = {
    QStringLiteral("LAYERID"),           QStringLiteral("LAYERONOFF"),       QStringLiteral("LAYERSRC"),
    QStringLiteral("LAYERHS"),           QStringLiteral("LAYERVS"),          QStringLiteral("LAYERHACTIVE"),
    QStringLiteral("LAYERVACTIVE"),      QStringLiteral("LAYERZOOMHS"),      QStringLiteral("LAYERZOOMVS"),
    QStringLiteral("LAYERZOOMHACTIVE"),  QStringLiteral("LAYERZOOMVACTIVE"), QStringLiteral("LAYERBORDERONOFF"),
    QStringLiteral("LAYERBORDERRED"),    QStringLiteral("LAYERBORDERGREEN"), QStringLiteral("LAYERBORDERBLUE"),
    QStringLiteral("LAYERTRANSPARENCY"), QStringLiteral("INPUT4KAREASLOT"),
};

// The places of the keys in kLayerKeys.
const ProjectKeyIndex &LayerKeys()
{
    static const ProjectKeyIndex index = [] {
        ProjectKeyIndex m;
        for (int k = 0; k < int(std::size(kLayerKeys)); ++k)
            m.Add(kLayerKeys[k], k);
        return m;
    }();
    return index;
}

} // namespace

void SaveLayersToProject(IniDoc *doc, std::span<const _LAYER_INFO> layers)
{
    if (!doc)
        return;
    // Static texts: the 432 runs of a save share them, one run per layer.
    for (const _LAYER_INFO &l : layers) {
        const qint64 values[] = {l.id,          l.onOff,       l.source,      l.HS,          l.VS,
                                 l.HACTIVE,     l.VACTIVE,     l.ZOOMHS,      l.ZOOMVS,      l.ZOOMHACTIVE,
                                 l.ZOOMVACTIVE, l.borderOn,    l.borderRed,   l.borderGreen, l.borderBlue,
                                 l.transparency, l.area4k};
        static_assert(std::size(values) == std::size(kLayerKeys));
        doc->SetNumbers(QStringLiteral("LAYER-") + QString::number(l.id), kLayerKeys, values);
    }
}

LayerSectionsReader::LayerSectionsReader(Applier apply) : m_apply(std::move(apply)) {}

void LayerSectionsReader::makeRecords() const
{
    m_records = std::make_unique<LayerRecords>();
    for (int i = 0; i < kLayerCount; ++i)
        (*m_records)[std::size_t(i)].id = i;
}

QStringList LayerSectionsReader::Families()
{
    return {kLayerFamily};
}

bool LayerSectionsReader::NumberedFamily(QStringView family) const
{
    return SameName(family, kLayerFamily);
}

_LAYER_INFO *LayerSectionsReader::SectionRecord(const ProjectEntry &entry, const QString **skip)
{
    *skip = nullptr;
    if (!entry.ownHeader || !SameName(entry.family, kLayerFamily))
        return nullptr;
    if (!ProjectIndexInRange(entry.number, kLayerCount)) {
        *skip = &kNoSuchLayerSlot;
        return nullptr;
    }
    return &records()[std::size_t(entry.number)];
}

[[gnu::always_inline]] inline bool LayerSectionsReader::setValue(int key, int v)
{
    _LAYER_INFO &l = *m_record;
    // A window beyond what the processor's canvas spans is brought to its edge.
    int window = v;
    switch (key) {
    case 1: l.onOff = v != 0 ? 1 : 0; return true;
    case 2: l.source = v & 0xFFFF; return true;
    case 3: l.HS = window = std::clamp(v, -kLayerWindowLimit, kLayerWindowLimit); break;
    case 4: l.VS = window = std::clamp(v, -kLayerWindowLimit, kLayerWindowLimit); break;
    case 5: l.HACTIVE = window = std::clamp(v, 1, kLayerWindowLimit); break;
    case 6: l.VACTIVE = window = std::clamp(v, 1, kLayerWindowLimit); break;
    case 7: l.ZOOMHS = std::uint16_t(std::clamp(v, 0, int(kLayerZoomFull))); return true;
    case 8: l.ZOOMVS = std::uint16_t(std::clamp(v, 0, int(kLayerZoomFull))); return true;
    case 9: l.ZOOMHACTIVE = ClampedLayerZoomSize(v); return true;
    case 10: l.ZOOMVACTIVE = ClampedLayerZoomSize(v); return true;
    case 11: l.borderOn = v != 0 ? 1 : 0; return true;
    case 12: l.borderRed = Byte(v); return true;
    case 13: l.borderGreen = Byte(v); return true;
    case 14: l.borderBlue = Byte(v); return true;
    case 15: l.transparency = Byte(v); return true;
    case 16: l.area4k = std::uint8_t(Byte(v)); return true;
    default: return true; // LAYERID: the section's number names the slot.
    }
    return window == v;
}

void LayerSectionsReader::Entry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    // What the section names is the same for all its entries; a key met in
    // its place before costs no lookup. This path calls nothing but the last
    // thing it does, so it saves no registers.
    const int key = m_keys.Known(entry);
    if (entry.sectionId == 0 || entry.sectionId != m_section || !m_record || key == ProjectKeyMemo::kNotKnown)
        [[unlikely]] return slowEntry(entry, report);
    set(key, entry, report);
}

void LayerSectionsReader::slowEntry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    if (entry.sectionId == 0 || entry.sectionId != m_section) {
        m_section = entry.sectionId;
        m_record = SectionRecord(entry, &m_skip);
    }
    if (!m_record) {
        if (m_skip && entry.key == QLatin1String("LAYERID"))
            report.Skip(entry.section, *m_skip);
        return;
    }
    set(m_keys.Find(LayerKeys(), entry), entry, report);
}

void LayerSectionsReader::Run(const ProjectRun &run, ProjectLoadReport &report)
{
    // A saved section's keys in their places, known since the family's
    // second section: no lookup, no call, one switch a key.
    const ProjectEntry &shared = run.Shared();
    if (shared.sectionId == 0) [[unlikely]]
        return ProjectSectionReader::Run(run, report);
    if (shared.sectionId != m_section) {
        m_section = shared.sectionId;
        m_record = SectionRecord(shared, &m_skip);
    }
    const int *known = m_keys.KnownUpTo(shared.keyRun, std::size_t(run.FirstPlace()) + run.Size());
    if (!known || !m_record) [[unlikely]]
        return ProjectSectionReader::Run(run, report);
    known += run.FirstPlace();
    constexpr int kKeyCount = int(std::size(kLayerKeys));
    if (run.FirstPlace() == 0 && run.Size() == std::size_t(kKeyCount) && savedOrder(shared.keyRun, known)) {
        // Every key of a section in the order a save writes them: each
        // value goes straight to its field.
#pragma GCC unroll 17
        for (int k = 0; k < kKeyCount; ++k) {
            if (!setValue(k, run.At(std::size_t(k)).Int())) [[unlikely]]
                report.Clamped(shared.section, run.Key(std::size_t(k)));
        }
        return;
    }
    for (std::size_t i = 0; i < run.Size(); ++i) {
        if (!setValue(known[i], run.At(i).Int())) [[unlikely]]
            report.Clamped(shared.section, run.Key(i));
    }
}

bool LayerSectionsReader::savedOrder(std::uint64_t keyRun, const int *known)
{
    if (keyRun != m_savedOrderRun) {
        m_savedOrderRun = 0;
        for (int k = 0; k < int(std::size(kLayerKeys)); ++k) {
            if (known[k] != k)
                return false;
        }
        m_savedOrderRun = keyRun;
    }
    return true;
}

inline void LayerSectionsReader::set(int key, const ProjectEntry &entry, ProjectLoadReport &report)
{
    if (!setValue(key, entry.Int())) [[unlikely]]
        report.Clamped(entry.section, entry.key);
}

void LayerSectionsReader::normalise()
{
    // The zoom positions keep the shown part inside the source.
    for (_LAYER_INFO &l : records()) {
        l.ZOOMHS = ClampedLayerZoomPosition(l.ZOOMHS, l.ZOOMHACTIVE);
        l.ZOOMVS = ClampedLayerZoomPosition(l.ZOOMVS, l.ZOOMVACTIVE);
        l.area4k = NormalisedLayerArea(l.source, l.area4k);
    }
    m_normalised = true;
}

void LayerSectionsReader::Finish(ProjectLoadReport &)
{
    // On the worker: the window thread only hands the records on.
    normalise();
}

void LayerSectionsReader::Apply(ProjectLoadReport &)
{
    if (!m_normalised)
        normalise();
    if (m_apply)
        m_apply(records());
}

ProjectSectionWrite LayerProjectSection::CaptureSave(const ProjectSaveOptions &)
{
    auto copy = std::make_shared<LayerRecords>();
    std::copy(m_table.records().begin(), m_table.records().end(), copy->begin());
    return [copy](IniDoc &doc) { SaveLayersToProject(&doc, *copy); };
}

std::unique_ptr<ProjectSectionReader> LayerProjectSection::NewReader(const ProjectLoadOptions &)
{
    return std::make_unique<LayerSectionsReader>(m_apply);
}

} // namespace slate
