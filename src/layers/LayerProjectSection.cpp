#include "layers/LayerProjectSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/tables/LayerTable.h"
#include "device/tables/LayerZoom.h"

#include <algorithm>
#include <memory>

namespace slate {
namespace {

const QString kLayerFamily = QStringLiteral("LAYER");

QString Num(int value)
{
    return QString::number(value);
}

int Byte(int value)
{
    return std::clamp(value, 0, 255);
}

} // namespace

void SaveLayersToProject(IniDoc *doc, std::span<const _LAYER_INFO> layers)
{
    if (!doc)
        return;
    for (const _LAYER_INFO &l : layers) {
        const QString section = QStringLiteral("LAYER-%1").arg(l.id);
        const std::pair<const char *, int> keys[] = {
            {"LAYERID", l.id},
            {"LAYERONOFF", l.onOff},
            {"LAYERSRC", l.source},
            {"LAYERHS", l.HS},
            {"LAYERVS", l.VS},
            {"LAYERHACTIVE", l.HACTIVE},
            {"LAYERVACTIVE", l.VACTIVE},
            {"LAYERZOOMHS", l.ZOOMHS},
            {"LAYERZOOMVS", l.ZOOMVS},
            {"LAYERZOOMHACTIVE", l.ZOOMHACTIVE},
            {"LAYERZOOMVACTIVE", l.ZOOMVACTIVE},
            {"LAYERBORDERONOFF", l.borderOn},
            {"LAYERBORDERRED", l.borderRed},
            {"LAYERBORDERGREEN", l.borderGreen},
            {"LAYERBORDERBLUE", l.borderBlue},
            {"LAYERTRANSPARENCY", l.transparency},
            {"INPUT4KAREASLOT", l.area4k},
        };
        for (const auto &[key, value] : keys)
            doc->SetValue(section, QString::fromLatin1(key), Num(value));
    }
}

LayerSectionsReader::LayerSectionsReader(Applier apply) : m_apply(std::move(apply))
{
    for (int i = 0; i < kLayerCount; ++i)
        m_records[std::size_t(i)].id = i;
}

QStringList LayerSectionsReader::Families()
{
    return {kLayerFamily};
}

void LayerSectionsReader::Entry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    if (entry.family != kLayerFamily || !entry.section.startsWith(kLayerFamily + u'-'))
        return;
    if (!ProjectIndexInRange(entry.number, kLayerCount)) {
        if (entry.key == QLatin1String("LAYERID"))
            report.Skip(entry.section, QStringLiteral("no such layer slot"));
        return;
    }
    _LAYER_INFO &l = m_records[std::size_t(entry.number)];
    const int v = LeadingInt(entry.value);
    const QString &k = entry.key;
    if (k == QLatin1String("LAYERONOFF"))
        l.onOff = v != 0 ? 1 : 0;
    else if (k == QLatin1String("LAYERSRC"))
        l.source = v & 0xFFFF;
    else if (k == QLatin1String("LAYERHS"))
        l.HS = v;
    else if (k == QLatin1String("LAYERVS"))
        l.VS = v;
    else if (k == QLatin1String("LAYERHACTIVE"))
        l.HACTIVE = v;
    else if (k == QLatin1String("LAYERVACTIVE"))
        l.VACTIVE = v;
    else if (k == QLatin1String("LAYERZOOMHS"))
        l.ZOOMHS = std::uint16_t(std::clamp(v, 0, int(kLayerZoomFull)));
    else if (k == QLatin1String("LAYERZOOMVS"))
        l.ZOOMVS = std::uint16_t(std::clamp(v, 0, int(kLayerZoomFull)));
    else if (k == QLatin1String("LAYERZOOMHACTIVE"))
        l.ZOOMHACTIVE = ClampedLayerZoomSize(v);
    else if (k == QLatin1String("LAYERZOOMVACTIVE"))
        l.ZOOMVACTIVE = ClampedLayerZoomSize(v);
    else if (k == QLatin1String("LAYERBORDERONOFF"))
        l.borderOn = v != 0 ? 1 : 0;
    else if (k == QLatin1String("LAYERBORDERRED"))
        l.borderRed = Byte(v);
    else if (k == QLatin1String("LAYERBORDERGREEN"))
        l.borderGreen = Byte(v);
    else if (k == QLatin1String("LAYERBORDERBLUE"))
        l.borderBlue = Byte(v);
    else if (k == QLatin1String("LAYERTRANSPARENCY"))
        l.transparency = Byte(v);
    else if (k == QLatin1String("INPUT4KAREASLOT"))
        l.area4k = std::uint8_t(Byte(v));
    // LAYERID: the section's number names the slot.
}

void LayerSectionsReader::Apply(ProjectLoadReport &)
{
    // The zoom positions keep the shown part inside the source.
    for (_LAYER_INFO &l : m_records) {
        l.ZOOMHS = ClampedLayerZoomPosition(l.ZOOMHS, l.ZOOMHACTIVE);
        l.ZOOMVS = ClampedLayerZoomPosition(l.ZOOMVS, l.ZOOMVACTIVE);
        l.area4k = NormalisedLayerArea(l.source, l.area4k);
    }
    if (m_apply)
        m_apply(m_records);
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
