#include "workarea/ScreenProjectSections.h"

#include "device/files/CommandLog.h"
#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"

#include <QHash>

#include <map>

namespace slate {
namespace {

const QString kPortNumberSection = QStringLiteral("OUTPUTPORTNUMBER");
const QString kPortFamily = QStringLiteral("OUTPUTPORT");
const QString kScreenFamily = QStringLiteral("SCREEN");
const QString kLastScreenKey = QStringLiteral("UY2_P-3");

constexpr std::int32_t kMaxTimeAdjust = 2000;
constexpr std::int32_t kMaxLevel = 255;

QString Num(std::int64_t v) { return QString::number(v); }

const char *const kZoneNames[kEdgeBlendZoneCount] = {"H1", "H2", "V1", "V2"};

// The width and start keys of a zone: HACT/HS for H zones, VACT/VS for V zones.
QString ZoneKey(int zone, const char *field)
{
    return QStringLiteral("EDGE%1%2").arg(QLatin1String(kZoneNames[zone]), QLatin1String(field));
}
const char *WidthField(int zone) { return zone < 2 ? "HACT" : "VACT"; }
const char *StartField(int zone) { return zone < 2 ? "HS" : "VS"; }

QString TableKey(const char *point, int table) { return QStringLiteral("%1_P-%2").arg(QLatin1String(point)).arg(table); }

// The integer fields of a screen by their key, for reading.
using Setter = void (*)(_SCREEN_INFO &, int);
const QHash<QString, Setter> &ScreenSetters()
{
    static const QHash<QString, Setter> setters = [] {
        QHash<QString, Setter> m;
        m.insert(QStringLiteral("SCREENID"), [](_SCREEN_INFO &s, int v) { s.id = std::uint16_t(v); });
        m.insert(QStringLiteral("SCREENSRC"), [](_SCREEN_INFO &s, int v) { s.outputPort = v; });
        m.insert(QStringLiteral("SCREENRESO"), [](_SCREEN_INFO &s, int v) { s.resolutionIndex = v; });
        m.insert(QStringLiteral("SCREENRESOHACT"), [](_SCREEN_INFO &s, int v) { s.outputWidth = v; });
        m.insert(QStringLiteral("SCREENRESOVACT"), [](_SCREEN_INFO &s, int v) { s.outputHeight = v; });
        m.insert(QStringLiteral("SCREENWNDHS"), [](_SCREEN_INFO &s, int v) { s.windowLeft = v; });
        m.insert(QStringLiteral("SCREENWNDVS"), [](_SCREEN_INFO &s, int v) { s.windowTop = v; });
        m.insert(QStringLiteral("SCREENWNDWIDTH"), [](_SCREEN_INFO &s, int v) { s.windowWidth = v; });
        m.insert(QStringLiteral("SCREENWNDHEIGHT"), [](_SCREEN_INFO &s, int v) { s.windowHeight = v; });
        m.insert(QStringLiteral("SCREENMOSICHS"), [](_SCREEN_INFO &s, int v) { s.mosaicLeft = v; });
        m.insert(QStringLiteral("SCREENMOSICVS"), [](_SCREEN_INFO &s, int v) { s.mosaicTop = v; });
        m.insert(QStringLiteral("SCREENMOSICWIDTH"), [](_SCREEN_INFO &s, int v) { s.mosaicWidth = v; });
        m.insert(QStringLiteral("SCREENMOSICHEIGHT"), [](_SCREEN_INFO &s, int v) { s.mosaicHeight = v; });
        m.insert(QStringLiteral("SCREENSTATUS"), [](_SCREEN_INFO &s, int v) { s.onOff = v; });
        m.insert(QStringLiteral("SCREENBRIGHTNESS"), [](_SCREEN_INFO &s, int v) { s.brightness = v; });
        m.insert(QStringLiteral("SCREENCONTRAST"), [](_SCREEN_INFO &s, int v) { s.contrast = v; });
        m.insert(QStringLiteral("SCREENTIMEADJ"), [](_SCREEN_INFO &s, int v) { s.timeAdjust = v; });
        return m;
    }();
    return setters;
}

// Zone fields: (zone, field) by key.
struct ZoneField {
    int zone;
    int field; // 0 enable, 1 direction, 2 gamma code, 3 user table, 4 width, 5 start
};
const QHash<QString, ZoneField> &ZoneFields()
{
    static const QHash<QString, ZoneField> fields = [] {
        QHash<QString, ZoneField> m;
        for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
            m.insert(ZoneKey(z, "ENABLE"), {z, 0});
            m.insert(ZoneKey(z, "DIRECT"), {z, 1});
            m.insert(ZoneKey(z, "TABLE"), {z, 2});
            m.insert(ZoneKey(z, "TABLEOTHERS"), {z, 3});
            m.insert(ZoneKey(z, WidthField(z)), {z, 4});
            m.insert(ZoneKey(z, StartField(z)), {z, 5});
        }
        return m;
    }();
    return fields;
}

void SetZoneField(EdgeBlendSetting &zone, int field, int v)
{
    switch (field) {
    case 0: zone.enable = std::uint8_t(v); break;
    case 1: zone.direction = std::uint8_t(v); break;
    case 2: zone.gammaCode = std::uint8_t(v); break;
    case 3: zone.userTable = std::uint8_t(v); break;
    case 4: zone.width = std::uint16_t(v); break;
    default: zone.start = std::uint16_t(v); break;
    }
}

// User-table points: (table, point) by key; point 0 x1, 1 y1, 2 x2, 3 y2.
const QHash<QString, std::pair<int, int>> &TableFields()
{
    static const QHash<QString, std::pair<int, int>> fields = [] {
        QHash<QString, std::pair<int, int>> m;
        const char *const points[] = {"UX1", "UY1", "UX2", "UY2"};
        for (int t = 0; t < kUserGammaTableCount; ++t)
            for (int p = 0; p < 4; ++p)
                m.insert(TableKey(points[p], t), {t, p});
        return m;
    }();
    return fields;
}

void WriteScreen(IniDoc &doc, const _SCREEN_INFO &s)
{
    const QString section = QStringLiteral("SCREEN-%1").arg(s.id);
    auto put = [&](const char *key, std::int64_t v) { doc.SetValue(section, QLatin1String(key), Num(v)); };
    put("SCREENID", s.id);
    doc.SetValue(section, QStringLiteral("SCREENNAME"), OneLineText(s.name));
    put("SCREENSRC", s.outputPort);
    put("SCREENRESO", s.resolutionIndex);
    put("SCREENRESOHACT", s.outputWidth);
    put("SCREENRESOVACT", s.outputHeight);
    put("SCREENWNDHS", s.windowLeft);
    put("SCREENWNDVS", s.windowTop);
    put("SCREENWNDWIDTH", s.windowWidth);
    put("SCREENWNDHEIGHT", s.windowHeight);
    put("SCREENMOSICHS", s.mosaicLeft);
    put("SCREENMOSICVS", s.mosaicTop);
    put("SCREENMOSICWIDTH", s.mosaicWidth);
    put("SCREENMOSICHEIGHT", s.mosaicHeight);
    put("SCREENSTATUS", s.onOff);
    put("SCREENBRIGHTNESS", s.brightness);
    put("SCREENCONTRAST", s.contrast);
    put("SCREENTIMEADJ", s.timeAdjust);
    for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
        const EdgeBlendSetting &zone = s.edgeBlend[std::size_t(z)];
        doc.SetValue(section, ZoneKey(z, "ENABLE"), Num(zone.enable));
        doc.SetValue(section, ZoneKey(z, "DIRECT"), Num(zone.direction));
        doc.SetValue(section, ZoneKey(z, "TABLE"), Num(zone.gammaCode));
        doc.SetValue(section, ZoneKey(z, "TABLEOTHERS"), Num(zone.userTable));
        doc.SetValue(section, ZoneKey(z, WidthField(z)), Num(zone.width));
        doc.SetValue(section, ZoneKey(z, StartField(z)), Num(zone.start));
    }
    for (int t = 0; t < kUserGammaTableCount; ++t) {
        const UserTablePoints &points = s.userTables[std::size_t(t)];
        doc.SetValue(section, TableKey("UX1", t), Num(points.x1));
        doc.SetValue(section, TableKey("UY1", t), Num(points.y1));
        doc.SetValue(section, TableKey("UX2", t), Num(points.x2));
        doc.SetValue(section, TableKey("UY2", t), Num(points.y2));
    }
}

QString PortSection(std::int32_t outputPort) { return Num(std::uint16_t(outputPort)); }

} // namespace

void SaveOutputPortsToProject(IniDoc *doc, const OutputTable &outputs)
{
    if (!doc)
        return;
    doc->SetValue(kPortNumberSection, QStringLiteral("NUMBER"), Num(std::int64_t(outputs.count())));
    for (const _OUTPUT_INFO &output : outputs.entries()) {
        if (!output.port)
            continue;
        doc->SetValue(QStringLiteral("OUTPUTPORT-%1").arg(output.port->index), QStringLiteral("OUTPUTPORT"),
                      Num(output.port->id));
    }
}

void RepairScreenLevels(OutputTable &outputs)
{
    for (_OUTPUT_INFO &output : outputs.entries()) {
        if (!output.screen)
            continue;
        _SCREEN_INFO &s = *output.screen;
        if (s.brightness < 0 || s.brightness > kMaxLevel)
            s.brightness = kDefaultOutputLevel;
        if (s.contrast < 0 || s.contrast > kMaxLevel)
            s.contrast = kDefaultOutputLevel;
        if (s.timeAdjust < 0 || s.timeAdjust > kMaxTimeAdjust)
            s.timeAdjust = 0;
    }
}

void SaveScreensToProject(IniDoc *doc, OutputTable &outputs)
{
    if (!doc)
        return;
    RepairScreenLevels(outputs);
    // The seams a port's section ends up with: those of its last screen.
    std::map<std::uint16_t, const _SCREEN_INFO *> lastOfPort;
    for (const _OUTPUT_INFO &output : outputs.entries())
        if (output.port && output.screen)
            lastOfPort[std::uint16_t(output.screen->outputPort)] = &*output.screen;
    std::map<std::uint16_t, bool> seamsWritten;
    for (const _OUTPUT_INFO &output : outputs.entries()) {
        if (!output.port || !output.screen)
            continue;
        const _SCREEN_INFO &s = *output.screen;
        WriteScreen(*doc, s);
        const auto port = std::uint16_t(s.outputPort);
        if (seamsWritten[port])
            continue;
        seamsWritten[port] = true;
        const _SCREEN_INFO &seams = *lastOfPort[port];
        const QString section = PortSection(s.outputPort);
        doc->SetValue(section, QStringLiteral("LEFTSEAM"), Num(seams.leftSeam));
        doc->SetValue(section, QStringLiteral("RIGHTSEAM"), Num(seams.rightSeam));
        doc->SetValue(section, QStringLiteral("TOPSEAM"), Num(seams.topSeam));
        doc->SetValue(section, QStringLiteral("BOTTOMSEAM"), Num(seams.bottomSeam));
    }
}

void SaveSplitTypesToProject(IniDoc *doc, std::span<const std::pair<PortId, int>> splitTypes)
{
    if (!doc)
        return;
    for (const auto &[port, type] : splitTypes)
        doc->SetValue(Num(port), QStringLiteral("WNDSPLITTYPE"), Num(type));
}

bool WriteSplitTypes(const QString &projectFile, std::span<const PortId> ports, int type)
{
    bool ok = true;
    for (PortId port : ports)
        ok = WriteProfileString(projectFile, Num(port), QStringLiteral("WNDSPLITTYPE"), Num(type)) && ok;
    return ok;
}

std::function<void(const QString &, std::vector<PortId>, int)>
QueuedSplitTypeWriter(std::function<bool(std::function<void()>)> post,
                      std::function<void(const QString &)> failed)
{
    return [post = std::move(post), failed = std::move(failed)](const QString &file, std::vector<PortId> ports,
                                                                 int type) {
        auto write = [file, ports = std::move(ports), type, failed] {
            if (WriteSplitTypes(file, ports, type))
                return;
            LogCommandText(QStringLiteral("Split type not written: ") + file + QLatin1Char('\n'));
            if (failed)
                failed(file);
        };
        if (!post || !post(write))
            write();
    };
}

QStringList ScreenSectionsReader::Families()
{
    return {kPortNumberSection, kPortFamily, kScreenFamily};
}

void ScreenSectionsReader::Entry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    if (entry.family == kPortNumberSection) {
        if (entry.key == QLatin1String("NUMBER"))
            result_.outputCount = ProjectCount(LeadingInt(entry.value));
        return;
    }
    // A section without "-" after a port or screen section (a seam section)
    // arrives under that family too; it is looked up by name instead.
    if (!entry.section.startsWith(entry.family + u'-'))
        return;
    if (entry.family == kPortFamily) {
        if (entry.key == QLatin1String("OUTPUTPORT") && ProjectIndexInRange(entry.number, kProjectMaxCount))
            result_.ports.emplace_back(entry.number, PortId(LeadingInt(entry.value)));
        return;
    }
    ScreenEntry(entry);
    if (result_.screens.size() > std::size_t(kProjectMaxCount)) {
        result_.screens.pop_back();
        report.Skip(entry.section, QStringLiteral("more screens than any processor has"));
    }
}

void ScreenSectionsReader::ScreenEntry(const ProjectEntry &entry)
{
    if (entry.key == QLatin1String("SCREENNAME")) {
        current_.name = entry.value;
        return;
    }
    const int value = LeadingInt(entry.value);
    if (const Setter set = ScreenSetters().value(entry.key)) {
        set(current_, value);
    } else if (const auto zone = ZoneFields().find(entry.key); zone != ZoneFields().end()) {
        SetZoneField(current_.edgeBlend[std::size_t(zone->zone)], zone->field, value);
    } else if (const auto table = TableFields().find(entry.key); table != TableFields().end()) {
        UserTablePoints &points = current_.userTables[std::size_t(table->first)];
        std::int32_t *fields[] = {&points.x1, &points.y1, &points.x2, &points.y2};
        *fields[table->second] = value;
    }
    if (entry.key == kLastScreenKey)
        result_.screens.push_back(current_);
}

void ScreenSectionsReader::Finish(const ProfileIndex &file, ProjectLoadReport &)
{
    auto number = [&file](const QString &section, QStringView key) {
        const auto value = file.Value(section, key);
        return value ? LeadingInt(QStringView(*value).left(9)) : 0;
    };
    for (_SCREEN_INFO &s : result_.screens) {
        const QString section = PortSection(s.outputPort);
        s.leftSeam = number(section, u"LEFTSEAM");
        s.topSeam = number(section, u"TOPSEAM");
        s.rightSeam = number(section, u"RIGHTSEAM");
        s.bottomSeam = number(section, u"BOTTOMSEAM");
        const int split = number(section, u"WNDSPLITTYPE");
        s.splitType = split >= 0 && split <= 12 ? split : 0;
    }
}

} // namespace slate
