#include "workarea/ScreenProjectSections.h"

#include "device/files/CommandLog.h"
#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/ProjectKeyIndex.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <climits>
#include <cstring>

#include <map>
#include <vector>

namespace slate {
namespace {

const QString kPortNumberSection = QStringLiteral("OUTPUTPORTNUMBER");
const QString kPortFamily = QStringLiteral("OUTPUTPORT");
const QString kScreenFamily = QStringLiteral("SCREEN");
const QString kLastScreenKey = QStringLiteral("UY2_P-3");
// The settings of a screen the processor never reported (ScreenSettingUnreported
// bits), so that a file made of it writes no defaults over the processor's
// either. Written only for a screen that has some, before its last key; a
// reader that does not know it skips it.
const QString kUnreportedKey = QStringLiteral("SCREENUNREPORTED");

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

constexpr int kU16 = 0xFFFF;
constexpr int kU8 = 0xFF;

// Every key of a screen section: where its value goes in the record (a
// field of `width` bytes at `offset`) and the range of the field that
// carries it to the processor. One store a key, no call.
struct ScreenKey {
    enum Kind : std::uint8_t { None, Name, Value } kind = None;
    std::uint8_t width = 0;
    std::uint16_t offset = 0;
    int low = 0;
    int high = 0;
    bool last = false; // the screen's last key (kLastScreenKey)
};

// The value of a screen key into the screen: false when it was brought into
// the range of its field.
inline bool SetScreenValue(_SCREEN_INFO &screen, const ScreenKey &key, int read)
{
    const int value = std::clamp(read, key.low, key.high);
    char *const field = reinterpret_cast<char *>(&screen) + key.offset;
    if (key.width == 1) {
        const auto narrow = std::uint8_t(value);
        std::memcpy(field, &narrow, sizeof narrow);
    } else if (key.width == 2) {
        const auto narrow = std::uint16_t(value);
        std::memcpy(field, &narrow, sizeof narrow);
    } else {
        const std::int32_t whole = value;
        std::memcpy(field, &whole, sizeof whole);
    }
    return value == read;
}

// A number beyond 32 bits, read as the nearest that fits: brought into range too.
inline bool BroughtIntoInt(int read, QStringView text)
{
    return (read == INT_MAX || read == INT_MIN) && LeadingIntOutOfRange(text);
}

struct ScreenKeys {
    ProjectKeyIndex index;
    std::vector<ScreenKey> keys;
    std::vector<QString> names; // what the index's views point into
};
const ScreenKeys &AllScreenKeys()
{
    static const ScreenKeys keys = [] {
        ScreenKeys m;
        _SCREEN_INFO s;
        const auto add = [&m, &s](QString name, const auto &field, int low, int high) {
            const auto offset = reinterpret_cast<const char *>(&field) - reinterpret_cast<const char *>(&s);
            static_assert(sizeof field == 1 || sizeof field == 2 || sizeof field == 4);
            m.names.push_back(std::move(name));
            m.keys.push_back(ScreenKey{ScreenKey::Value, std::uint8_t(sizeof field), std::uint16_t(offset), low, high});
        };
        m.names.push_back(QStringLiteral("SCREENNAME"));
        m.keys.push_back(ScreenKey{ScreenKey::Name});
        add(QStringLiteral("SCREENID"), s.id, 0, kU16);
        add(QStringLiteral("SCREENSRC"), s.outputPort, 0, kU16);
        add(QStringLiteral("SCREENRESO"), s.resolutionIndex, 0, kU8);
        add(QStringLiteral("SCREENRESOHACT"), s.outputWidth, 0, kU16);
        add(QStringLiteral("SCREENRESOVACT"), s.outputHeight, 0, kU16);
        add(QStringLiteral("SCREENWNDHS"), s.windowLeft, 0, kU16);
        add(QStringLiteral("SCREENWNDVS"), s.windowTop, 0, kU16);
        add(QStringLiteral("SCREENWNDWIDTH"), s.windowWidth, 0, kU16);
        add(QStringLiteral("SCREENWNDHEIGHT"), s.windowHeight, 0, kU16);
        // The mosaic position goes out in 32 signed bits.
        add(QStringLiteral("SCREENMOSICHS"), s.mosaicLeft, INT_MIN, INT_MAX);
        add(QStringLiteral("SCREENMOSICVS"), s.mosaicTop, INT_MIN, INT_MAX);
        add(QStringLiteral("SCREENMOSICWIDTH"), s.mosaicWidth, 0, kU16);
        add(QStringLiteral("SCREENMOSICHEIGHT"), s.mosaicHeight, 0, kU16);
        add(QStringLiteral("SCREENSTATUS"), s.onOff, 0, kU8);
        // Levels and time out of range are repaired to their defaults on save.
        add(QStringLiteral("SCREENBRIGHTNESS"), s.brightness, INT_MIN, INT_MAX);
        add(QStringLiteral("SCREENCONTRAST"), s.contrast, INT_MIN, INT_MAX);
        add(QStringLiteral("SCREENTIMEADJ"), s.timeAdjust, INT_MIN, INT_MAX);
        add(kUnreportedKey, s.unreported, 0, kEverySettingUnreported);
        for (int z = 0; z < kEdgeBlendZoneCount; ++z) {
            EdgeBlendSetting &zone = s.edgeBlend[std::size_t(z)];
            add(ZoneKey(z, "ENABLE"), zone.enable, 0, kU8);
            add(ZoneKey(z, "DIRECT"), zone.direction, 0, kU8);
            add(ZoneKey(z, "TABLE"), zone.gammaCode, 0, kU8);
            add(ZoneKey(z, "TABLEOTHERS"), zone.userTable, 0, kU8);
            add(ZoneKey(z, WidthField(z)), zone.width, 0, kU16);
            add(ZoneKey(z, StartField(z)), zone.start, 0, kU16);
        }
        const char *const points[] = {"UX1", "UY1", "UX2", "UY2"};
        for (int t = 0; t < kUserGammaTableCount; ++t) {
            UserTablePoints &table = s.userTables[std::size_t(t)];
            std::int32_t *const values[] = {&table.x1, &table.y1, &table.x2, &table.y2};
            for (int p = 0; p < 4; ++p)
                add(TableKey(points[p], t), *values[p], INT_MIN, INT_MAX);
        }
        for (std::size_t k = 0; k < m.keys.size(); ++k) {
            m.keys[k].last = m.names[k] == kLastScreenKey;
            m.index.Add(m.names[k], int(k));
        }
        return m;
    }();
    return keys;
}

const ScreenKey kNoScreenKey;

const ScreenKey &FindScreenKey(const ProjectEntry &entry, ProjectKeyMemo &memo)
{
    const ScreenKeys &keys = AllScreenKeys();
    const int found = memo.Find(keys.index, entry);
    return found < 0 ? kNoScreenKey : keys.keys[std::size_t(found)];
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
    if (s.unreported != 0)
        doc.SetNumber(section, kUnreportedKey, s.unreported);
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
        // Into the name's room of the screen before: no allocation a screen.
        lastScreenSection_.setUnicode(entry.section.data(), entry.section.size());
        screenOpen_ = true;
        // Unlike the keys files have always held, the mark is the section's
        // own: a screen without it had every setting read.
        current_.unreported = 0;
    }
}

void ScreenSectionsReader::otherEntry(const ProjectEntry &entry)
{
    switch (kind_) {
    case SectionKind::Screen: return;
    case SectionKind::PortNumber:
        if (entry.key == QLatin1String("NUMBER")) {
            declaredCount_ = entry.Int();
            result_.outputCount = ProjectCount(*declaredCount_);
        }
        return;
    case SectionKind::Ignored: return;
    case SectionKind::Port:
        if (entry.key != QLatin1String("OUTPUTPORT"))
            return;
        ++portSections_;
        lowestPort_ = std::min(lowestPort_, entry.number);
        highestPort_ = std::max(highestPort_, entry.number);
        if (ProjectIndexInRange(entry.number, kProjectMaxCount))
            result_.ports.emplace_back(entry.number, PortId(entry.Int()));
        return;
    }
}

void ScreenSectionsReader::Run(const ProjectRun &run, ProjectLoadReport &report)
{
    // A saved screen's keys in their places, known since the second screen:
    // no lookup a key.
    const ProjectEntry &shared = run.Shared();
    if (shared.sectionId == 0) [[unlikely]]
        return ProjectSectionReader::Run(run, report);
    if (shared.sectionId != section_) [[unlikely]]
        startSection(shared);
    const std::size_t end = std::size_t(run.FirstPlace()) + run.Size();
    const int *known = keys_.KnownUpTo(shared.keyRun, end);
    if (kind_ != SectionKind::Screen || !known) [[unlikely]]
        return ProjectSectionReader::Run(run, report);
    if (placesRun_ != shared.keyRun || places_.size() < end) [[unlikely]]
        makePlaces(shared.keyRun, known, end);
    const Place *const places = places_.data() + run.FirstPlace();
    // Held here: a field's store may alias what the run points at.
    const ProjectRun::Value *const values = &run.At(0);
    const std::size_t count = run.Size();
    char *const record = reinterpret_cast<char *>(&current_);
    for (std::size_t i = 0; i < count; ++i) {
        const ProjectRun::Value &value = values[i];
        const Place &place = places[i];
        if (place.what == Place::Whole) [[likely]] {
            const std::int32_t whole = value.Int();
            std::memcpy(record + place.offset, &whole, sizeof whole);
            if (BroughtIntoInt(whole, value.View())) [[unlikely]]
                report.Clamped(shared.section, run.Key(i));
            continue;
        }
        if (place.what == Place::None) [[unlikely]]
            continue;
        if (place.what == Place::Name) [[unlikely]] {
            current_.name = value.View().toString();
            continue;
        }
        const ScreenKey key{ScreenKey::Value, place.width, place.offset, place.low, place.high};
        const int read = value.Int();
        if (!SetScreenValue(current_, key, read) || BroughtIntoInt(read, value.View())) [[unlikely]]
            report.Clamped(shared.section, run.Key(i));
        if (place.what == Place::Last) [[unlikely]]
            ScreenComplete(shared, report);
    }
}

void ScreenSectionsReader::makePlaces(std::uint64_t keyRun, const int *known, std::size_t end)
{
    const ScreenKey *const keys = AllScreenKeys().keys.data();
    placesRun_ = keyRun;
    places_.resize(end);
    for (std::size_t p = 0; p < end; ++p) {
        Place &place = places_[p];
        place = Place{};
        if (known[p] < 0)
            continue;
        const ScreenKey &key = keys[known[p]];
        if (key.kind == ScreenKey::Name) {
            place.what = Place::Name;
            continue;
        }
        place.low = key.low;
        place.high = key.high;
        place.offset = key.offset;
        place.width = key.width;
        // A field of 32 bits that takes any number is never brought into range.
        const bool whole = key.width == 4 && key.low == INT_MIN && key.high == INT_MAX;
        place.what = key.last ? Place::Last : whole ? Place::Whole : Place::Value;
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
    if (key.kind == ScreenKey::None)
        return;
    const int read = entry.Int();
    if (!SetScreenValue(current_, key, read) || BroughtIntoInt(read, entry.value))
        report.Clamped(entry.section, entry.key);
    if (key.last)
        ScreenComplete(entry, report);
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

void ScreenSectionsReader::Lookup(QStringView section, QStringView key, QStringView value, ProjectLoadReport &report)
{
    // The keys differ in length: the length picks the one name to compare.
    struct SeamKey {
        QStringView name;
        int PortSeams::*field;
    };
    static constexpr SeamKey kByLength[] = {
        {u"TOPSEAM", &PortSeams::top},       {u"LEFTSEAM", &PortSeams::left},
        {u"RIGHTSEAM", &PortSeams::right},   {u"BOTTOMSEAM", &PortSeams::bottom},
        {{}, nullptr},                       {u"WNDSPLITTYPE", &PortSeams::splitType},
    };
    constexpr qsizetype kShortest = 7;
    const std::size_t at = std::size_t(key.size() - kShortest);
    if (at >= std::size(kByLength) || !kByLength[at].field)
        return;
    const QStringView name = kByLength[at].name;
    int PortSeams::*const field = kByLength[at].field;
    // As written first: most files hold the keys as a save writes them.
    if (!SameName(key, name) && !SameNameIgnoringCase(key, name))
        return;
    // A section's keys come together: its port is read once.
    if (!portSeams_ || !SameName(section, QStringView(seamsName_.data(), seamsNameSize_))) {
        const std::uint16_t port = *SeamPort(section);
        std::copy(section.utf16(), section.utf16() + section.size(), seamsName_.begin());
        seamsNameSize_ = section.size();
        if (!portSeams_ || port != seamsPort_) {
            portSeams_ = &seams_[port];
            seamsPort_ = port;
        }
    }
    // The old readers took at most nine characters of a number; a longer one
    // read so is told.
    const int read = LeadingInt(value.left(9));
    portSeams_->*field = read;
    if (value.size() > 9 && LeadingInt(value) != read) [[unlikely]]
        report.Clamped(section, key);
}

void ScreenSectionsReader::ScreensThatDoNotFit(ProjectLoadReport &report) const
{
    // A screen is placed on the output of its port, one screen an output, and
    // written under its id: one on a port the file does not list, or sharing
    // its port or its id with another, is not held whole by what the load
    // shows, and a save would lose it or write two under one header.
    QSet<std::uint16_t> listed;
    for (const auto &[number, port] : result_.ports)
        listed.insert(port & kPortIdentityMask);
    QSet<std::uint16_t> ports;
    QSet<std::uint16_t> ids;
    for (const _SCREEN_INFO &s : result_.screens) {
        const auto port = std::uint16_t(s.outputPortId() & kPortIdentityMask);
        if (!listed.contains(port))
            report.Damaged(QStringLiteral("screen %1 on output port %2, which the file does not list")
                               .arg(s.id)
                               .arg(s.outputPort));
        else if (ports.contains(port))
            report.Damaged(QStringLiteral("screen %1 on output port %2, which another screen holds")
                               .arg(s.id)
                               .arg(s.outputPort));
        ports.insert(port);
        if (ids.contains(s.id))
            report.Damaged(QStringLiteral("two screens with the id %1").arg(s.id));
        ids.insert(s.id);
    }
}

void ScreenSectionsReader::Finish(ProjectLoadReport &report)
{
    if (screenOpen_)
        report.Damaged(QStringLiteral("screen section %1 ends before its last key").arg(lastScreenSection_));
    // The output table is made from the count and filled from the port
    // sections: where the two disagree, a save would lose ports and screens.
    const int declared = declaredCount_.value_or(0);
    const bool outside = portSections_ > 0 && (lowestPort_ < 0 || highestPort_ >= declared);
    if (declared < 0 || outside || portSections_ != qint64(declared))
        report.Damaged(QStringLiteral("%1 output ports declared, %2 found").arg(declared).arg(portSections_));
    ScreensThatDoNotFit(report);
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
