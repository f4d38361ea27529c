#include "workarea/ScreenProjectSections.h"

#include "device/files/CommandLog.h"
#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/ProjectKeyIndex.h"

#include <QHash>

#include <climits>

#include <map>
#include <vector>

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

// The integer fields of a screen by their key, for reading, with the range
// of the field that carries them to the processor.
struct ScreenField {
    void (*set)(_SCREEN_INFO &, int);
    int low;
    int high;
};
constexpr int kU16 = 0xFFFF;
constexpr int kU8 = 0xFF;
const QHash<QStringView, ScreenField> &ScreenSetters()
{
    static const QHash<QStringView, ScreenField> setters = [] {
        QHash<QStringView, ScreenField> m;
        m.insert(u"SCREENID", {[](_SCREEN_INFO &s, int v) { s.id = std::uint16_t(v); }, 0, kU16});
        m.insert(u"SCREENSRC", {[](_SCREEN_INFO &s, int v) { s.outputPort = v; }, 0, kU16});
        m.insert(u"SCREENRESO", {[](_SCREEN_INFO &s, int v) { s.resolutionIndex = v; }, 0, kU8});
        m.insert(u"SCREENRESOHACT", {[](_SCREEN_INFO &s, int v) { s.outputWidth = v; }, 0, kU16});
        m.insert(u"SCREENRESOVACT", {[](_SCREEN_INFO &s, int v) { s.outputHeight = v; }, 0, kU16});
        m.insert(u"SCREENWNDHS", {[](_SCREEN_INFO &s, int v) { s.windowLeft = v; }, 0, kU16});
        m.insert(u"SCREENWNDVS", {[](_SCREEN_INFO &s, int v) { s.windowTop = v; }, 0, kU16});
        m.insert(u"SCREENWNDWIDTH", {[](_SCREEN_INFO &s, int v) { s.windowWidth = v; }, 0, kU16});
        m.insert(u"SCREENWNDHEIGHT", {[](_SCREEN_INFO &s, int v) { s.windowHeight = v; }, 0, kU16});
        // The mosaic position goes out in 32 signed bits.
        m.insert(u"SCREENMOSICHS", {[](_SCREEN_INFO &s, int v) { s.mosaicLeft = v; }, INT_MIN, INT_MAX});
        m.insert(u"SCREENMOSICVS", {[](_SCREEN_INFO &s, int v) { s.mosaicTop = v; }, INT_MIN, INT_MAX});
        m.insert(u"SCREENMOSICWIDTH", {[](_SCREEN_INFO &s, int v) { s.mosaicWidth = v; }, 0, kU16});
        m.insert(u"SCREENMOSICHEIGHT", {[](_SCREEN_INFO &s, int v) { s.mosaicHeight = v; }, 0, kU16});
        m.insert(u"SCREENSTATUS", {[](_SCREEN_INFO &s, int v) { s.onOff = v; }, 0, kU8});
        // Levels and time out of range are repaired to their defaults on save.
        m.insert(u"SCREENBRIGHTNESS", {[](_SCREEN_INFO &s, int v) { s.brightness = v; }, INT_MIN, INT_MAX});
        m.insert(u"SCREENCONTRAST", {[](_SCREEN_INFO &s, int v) { s.contrast = v; }, INT_MIN, INT_MAX});
        m.insert(u"SCREENTIMEADJ", {[](_SCREEN_INFO &s, int v) { s.timeAdjust = v; }, INT_MIN, INT_MAX});
        return m;
    }();
    return setters;
}

// Zone fields: (zone, field) by key.
struct ZoneField {
    int zone;
    int field; // 0 enable, 1 direction, 2 gamma code, 3 user table, 4 width, 5 start
};
// The names the views of the lookup tables below point into: kept for the
// program's life.
QStringView KeptName(QString name)
{
    static QStringList names;
    names.append(std::move(name));
    return names.constLast();
}

const QHash<QStringView, ZoneField> &ZoneFields()
{
    static const QHash<QStringView, ZoneField> fields = [] {
        QHash<QStringView, ZoneField> m;
        for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
            m.insert(KeptName(ZoneKey(z, "ENABLE")), {z, 0});
            m.insert(KeptName(ZoneKey(z, "DIRECT")), {z, 1});
            m.insert(KeptName(ZoneKey(z, "TABLE")), {z, 2});
            m.insert(KeptName(ZoneKey(z, "TABLEOTHERS")), {z, 3});
            m.insert(KeptName(ZoneKey(z, WidthField(z))), {z, 4});
            m.insert(KeptName(ZoneKey(z, StartField(z))), {z, 5});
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
const QHash<QStringView, std::pair<int, int>> &TableFields()
{
    static const QHash<QStringView, std::pair<int, int>> fields = [] {
        QHash<QStringView, std::pair<int, int>> m;
        const char *const points[] = {"UX1", "UY1", "UX2", "UY2"};
        for (int t = 0; t < kUserGammaTableCount; ++t)
            for (int p = 0; p < 4; ++p)
                m.insert(KeptName(TableKey(points[p], t)), {t, p});
        return m;
    }();
    return fields;
}

// Every key of a screen section by name.
struct ScreenKey {
    enum Kind { None, Name, Field, Zone, TablePoint } kind = None;
    ScreenField field{};
    int a = 0; // zone or table
    int b = 0; // zone field or point
    bool last = false; // the screen's last key (kLastScreenKey)
};
const ScreenKey &FindScreenKey(const ProjectEntry &entry, ProjectKeyMemo &memo)
{
    static const ScreenKey none;
    struct Keys {
        ProjectKeyIndex index;
        std::vector<ScreenKey> keys;
        void add(QStringView name, const ScreenKey &key)
        {
            index.Add(name, int(keys.size()));
            keys.push_back(key);
        }
    };
    static const Keys keys = [] {
        Keys m;
        m.add(u"SCREENNAME", ScreenKey{ScreenKey::Name, {}, 0, 0});
        for (auto it = ScreenSetters().cbegin(); it != ScreenSetters().cend(); ++it)
            m.add(it.key(), ScreenKey{ScreenKey::Field, it.value(), 0, 0});
        for (auto it = ZoneFields().cbegin(); it != ZoneFields().cend(); ++it)
            m.add(it.key(), ScreenKey{ScreenKey::Zone, {}, it->zone, it->field});
        for (auto it = TableFields().cbegin(); it != TableFields().cend(); ++it)
            m.add(it.key(), ScreenKey{ScreenKey::TablePoint, {}, it->first, it->second, it.key() == kLastScreenKey});
        return m;
    }();
    const int found = memo.Find(keys.index, entry);
    return found < 0 ? none : keys.keys[std::size_t(found)];
}

// The keys a screen section is written with, made once: a save of hundreds
// of screens shares them.
constexpr std::size_t kScreenFields = 17;
struct ScreenWriteKeys {
    QString fields[kScreenFields];
    QString name = QStringLiteral("SCREENNAME");
    // Zone by zone, table by table: each written in one run.
    QString zones[kEdgeBlendZoneCount * 6];
    QString tables[kUserGammaTableCount * 4];
};
const ScreenWriteKeys &WriteKeys()
{
    static const ScreenWriteKeys keys = [] {
        ScreenWriteKeys k;
        const char *const fields[] = {"SCREENID",         "SCREENSRC",        "SCREENRESO",      "SCREENRESOHACT",
                                      "SCREENRESOVACT",   "SCREENWNDHS",      "SCREENWNDVS",     "SCREENWNDWIDTH",
                                      "SCREENWNDHEIGHT",  "SCREENMOSICHS",    "SCREENMOSICVS",   "SCREENMOSICWIDTH",
                                      "SCREENMOSICHEIGHT", "SCREENSTATUS",    "SCREENBRIGHTNESS", "SCREENCONTRAST",
                                      "SCREENTIMEADJ"};
        static_assert(std::size(fields) == kScreenFields);
        for (std::size_t f = 0; f < std::size(fields); ++f)
            k.fields[f] = QString::fromLatin1(fields[f]);
        for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
            const char *const names[] = {"ENABLE", "DIRECT", "TABLE", "TABLEOTHERS", WidthField(z), StartField(z)};
            for (int f = 0; f < 6; ++f)
                k.zones[z * 6 + f] = ZoneKey(z, names[f]);
        }
        const char *const points[] = {"UX1", "UY1", "UX2", "UY2"};
        for (int t = 0; t < kUserGammaTableCount; ++t)
            for (int p = 0; p < 4; ++p)
                k.tables[t * 4 + p] = TableKey(points[p], t);
        return k;
    }();
    return keys;
}

void WriteScreen(IniDoc &doc, const _SCREEN_INFO &s)
{
    const ScreenWriteKeys &keys = WriteKeys();
    const QString section = QStringLiteral("SCREEN-%1").arg(s.id);
    // In the order of the format: the name after the id.
    const qint64 fields[] = {s.id,           s.outputPort,   s.resolutionIndex, s.outputWidth, s.outputHeight,
                             s.windowLeft,   s.windowTop,    s.windowWidth,     s.windowHeight, s.mosaicLeft,
                             s.mosaicTop,    s.mosaicWidth,  s.mosaicHeight,    s.onOff,       s.brightness,
                             s.contrast,     s.timeAdjust};
    static_assert(std::size(fields) == kScreenFields);
    doc.SetNumber(section, keys.fields[0], fields[0]);
    doc.SetValue(section, keys.name, OneLineText(s.name));
    doc.SetNumbers(section, std::span(keys.fields).subspan(1), std::span(fields).subspan(1));
    qint64 zones[kEdgeBlendZoneCount * 6];
    for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
        const EdgeBlendSetting &zone = s.edgeBlend[std::size_t(z)];
        const qint64 values[] = {zone.enable, zone.direction, zone.gammaCode, zone.userTable, zone.width, zone.start};
        std::copy(std::begin(values), std::end(values), zones + z * 6);
    }
    doc.SetNumbers(section, keys.zones, zones);
    qint64 tables[kUserGammaTableCount * 4];
    for (int t = 0; t < kUserGammaTableCount; ++t) {
        const UserTablePoints &points = s.userTables[std::size_t(t)];
        const qint64 values[] = {points.x1, points.y1, points.x2, points.y2};
        std::copy(std::begin(values), std::end(values), tables + t * 4);
    }
    doc.SetNumbers(section, keys.tables, tables);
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
        doc->SetNumber(QStringLiteral("OUTPUTPORT-%1").arg(output.port->index), QStringLiteral("OUTPUTPORT"),
                       output.port->id);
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
        doc->SetNumber(section, QStringLiteral("LEFTSEAM"), seams.leftSeam);
        doc->SetNumber(section, QStringLiteral("RIGHTSEAM"), seams.rightSeam);
        doc->SetNumber(section, QStringLiteral("TOPSEAM"), seams.topSeam);
        doc->SetNumber(section, QStringLiteral("BOTTOMSEAM"), seams.bottomSeam);
    }
}

void SaveSplitTypesToProject(IniDoc *doc, std::span<const std::pair<PortId, int>> splitTypes)
{
    if (!doc)
        return;
    for (const auto &[port, type] : splitTypes)
        doc->SetNumber(Num(port), QStringLiteral("WNDSPLITTYPE"), type);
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

// A screen is named by its SCREENSRC, not by its section's number.
bool ScreenSectionsReader::NumberedFamily(QStringView family) const
{
    return SameName(family, kPortFamily);
}

ScreenSectionsReader::SectionKind ScreenSectionsReader::KindOf(const ProjectEntry &entry) const
{
    if (SameName(entry.family, kPortNumberSection))
        return SectionKind::PortNumber;
    // A section without "-" after a port or screen section (a seam section)
    // arrives under that family too; it is looked up by name instead.
    if (!entry.ownHeader)
        return SectionKind::Ignored;
    if (SameName(entry.family, kPortFamily))
        return SectionKind::Port;
    return SectionKind::Screen;
}

void ScreenSectionsReader::Entry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    // What the section is is the same for all its entries: worked out away
    // from the path every entry takes.
    if (entry.sectionId == 0 || entry.sectionId != section_) [[unlikely]]
        startSection(entry);
    if (kind_ == SectionKind::Screen) [[likely]]
        return ScreenEntry(entry, report);
    otherEntry(entry);
}

void ScreenSectionsReader::startSection(const ProjectEntry &entry)
{
    section_ = entry.sectionId;
    kind_ = KindOf(entry);
    if (kind_ == SectionKind::Screen && !SameName(entry.section, lastScreenSection_)) {
        lastScreenSection_ = entry.section.toString();
        screenOpen_ = true;
    }
}

void ScreenSectionsReader::otherEntry(const ProjectEntry &entry)
{
    switch (kind_) {
    case SectionKind::Screen: return;
    case SectionKind::PortNumber:
        if (entry.key == QLatin1String("NUMBER"))
            result_.outputCount = ProjectCount(entry.Int());
        return;
    case SectionKind::Ignored: return;
    case SectionKind::Port:
        if (entry.key == QLatin1String("OUTPUTPORT") && ProjectIndexInRange(entry.number, kProjectMaxCount))
            result_.ports.emplace_back(entry.number, PortId(entry.Int()));
        return;
    }
}

void ScreenSectionsReader::ScreenEntry(const ProjectEntry &entry, ProjectLoadReport &report)
{
    // One lookup finds which of the kinds of keys this is.
    const ScreenKey &key = FindScreenKey(entry, keys_);
    if (key.kind == ScreenKey::Name) {
        current_.name = entry.value.toString();
        return;
    }
    const int read = entry.Int();
    auto ranged = [&](int low, int high) {
        const int value = std::clamp(read, low, high);
        if (value != read)
            report.Clamped(entry.section, entry.key);
        return value;
    };
    switch (key.kind) {
    case ScreenKey::Field: {
        const ScreenField &field = key.field;
        field.set(current_, ranged(field.low, field.high));
        break;
    }
    case ScreenKey::Zone:
        SetZoneField(current_.edgeBlend[std::size_t(key.a)], key.b, ranged(0, key.b >= 4 ? kU16 : kU8));
        break;
    case ScreenKey::TablePoint: {
        UserTablePoints &points = current_.userTables[std::size_t(key.a)];
        switch (key.b) {
        case 0: points.x1 = read; break;
        case 1: points.y1 = read; break;
        case 2: points.x2 = read; break;
        default: points.y2 = read; break;
        }
        if (key.last)
            ScreenComplete(entry, report);
        break;
    }
    case ScreenKey::Name:
    case ScreenKey::None: break;
    }
}

void ScreenSectionsReader::ScreenComplete(const ProjectEntry &entry, ProjectLoadReport &report)
{
    screenOpen_ = false;
    if (result_.screens.size() >= std::size_t(kProjectMaxCount)) {
        report.Skip(entry.section, QStringLiteral("more screens than any processor has"));
        return;
    }
    result_.screens.push_back(current_);
}

bool ScreenSectionsReader::LooksUp(QStringView section) const
{
    return SeamPort(section).has_value();
}

std::optional<std::uint16_t> ScreenSectionsReader::SeamPort(QStringView section)
{
    // The section is named by QString::number of the port: no sign, no zeros
    // in front, at most 65535.
    if (section.isEmpty() || section.size() > 5 || (section.size() > 1 && section.front() == u'0'))
        return std::nullopt;
    int port = 0;
    for (const QChar c : section) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        port = port * 10 + (c.unicode() - u'0');
    }
    if (port > 0xFFFF)
        return std::nullopt;
    return std::uint16_t(port);
}

void ScreenSectionsReader::Lookup(QStringView section, QStringView key, QStringView value, ProjectLoadReport &)
{
    static constexpr std::pair<QStringView, int PortSeams::*> kKeys[] = {
        {u"LEFTSEAM", &PortSeams::left},       {u"TOPSEAM", &PortSeams::top},
        {u"RIGHTSEAM", &PortSeams::right},     {u"BOTTOMSEAM", &PortSeams::bottom},
        {u"WNDSPLITTYPE", &PortSeams::splitType},
    };
    for (const auto &[name, field] : kKeys) {
        if (!SameNameIgnoringCase(key, name))
            continue;
        // The old readers took at most nine characters of a number.
        const std::uint16_t port = *SeamPort(section);
        if (!portSeams_ || port != seamsPort_) {
            portSeams_ = &seams_[port];
            seamsPort_ = port;
        }
        portSeams_->*field = LeadingInt(value.left(9));
        return;
    }
}

void ScreenSectionsReader::Finish(ProjectLoadReport &report)
{
    if (screenOpen_)
        report.Damaged(QStringLiteral("screen section %1 ends before its last key").arg(lastScreenSection_));
    if (result_.outputCount && *result_.outputCount > 0 && result_.ports.size() < std::size_t(*result_.outputCount))
        report.Damaged(QStringLiteral("%1 output ports declared, %2 found")
                           .arg(*result_.outputCount)
                           .arg(result_.ports.size()));
    for (_SCREEN_INFO &s : result_.screens) {
        const auto found = seams_.constFind(std::uint16_t(s.outputPort));
        const PortSeams seams = found == seams_.cend() ? PortSeams{} : *found;
        s.leftSeam = seams.left;
        s.topSeam = seams.top;
        s.rightSeam = seams.right;
        s.bottomSeam = seams.bottom;
        s.splitType = seams.splitType >= 0 && seams.splitType <= 12 ? seams.splitType : 0;
    }
}

} // namespace slate
