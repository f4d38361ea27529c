/*
 * Saves and loads multi-preview layouts as INI sections: one count section, plus one "MPREVIEW-n"
 * section per editor port whose record names an output. CaptureSave copies those records at call
 * time and returns a writer that runs later. MpipReader takes entries one at a time into a single
 * working record; each window's MPIPLAYERPORT key completes that window and stores a copy of the
 * whole record. When a new section starts, only the unreported mark is cleared, so other fields
 * carry over from the previous entries. Apply runs after all entries: it reports the count, puts
 * each copy into the output table in file order, and hands the stored window to windowLoaded.
 */
#include "outputs/MpipProjectSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/tables/OutputTable.h"
#include "outputs/MpipLayoutEditor.h"

#include <QHash>
#include <QSet>

#include <vector>

namespace slate {

namespace {

// Every entry of this family is taken as the count, whatever its key; the writer uses the key
// MPREVIEWNUM.
const QString kCountSection = QStringLiteral("MPREVIEWNUMBER");
// The windows of a layout the processor never reported (bit k: window k), so
// that a file made of it writes no zeros over the processor's windows either.
// Written only for a layout that has such, before its windows; a reader that
// does not know it skips it.
const QString kUnreportedKey = QStringLiteral("MPREVIEWUNREPORTED");
// Bit k is set for every window index below kMpipWindowCount; for nine windows this is 0x1FF =
// 511.
constexpr int kEveryWindowUnreported = (1 << kMpipWindowCount) - 1;

// The window keys in the order they are written; MPIPLAYERPORT completes a window.
enum WindowKey {
    // kPort must stay last: it is also the switch default in both accessors, and within each
    // window it is the key written last and the one that completes the window on load.
    kSource, kCropHorg, kCropVorg, kCropHac, kCropVac, kCropHs, kCropVs, kCropOn, kHac, kVac, kHs, kVs, kOn, kId,
    kMode, kPort, kWindowKeyCount
};
// Indexed by WindowKey, so the two must stay aligned; each name is saved as "NAME-j" for window j.
const char *const kWindowKeys[kWindowKeyCount] = {
    "MPREVIEWIPPORT",      "MPIPLAYERCROP_HORG", "MPIPLAYERCROP_VORG", "MPIPLAYERCROP_HAC", "MPIPLAYERCROP_VAC",
    "MPIPLAYERCROP_HS",    "MPIPLAYERCROP_VS",   "MPIPLAYERCROP_ONOFF", "MPIPLAYERHAC",     "MPIPLAYERVAC",
    "MPIPLAYERHS",         "MPIPLAYERVS",        "MPIPLAYERONOFF",     "MPIPLAYERID",       "MPIPLAYERMODE",
    "MPIPLAYERPORT",
};

// kSource reads the record's per-window source array, not a member of the window.
std::int32_t WindowValue(const _MPIP_INFO &record, int j, int key)
{
    const _MPIP_WINDOW &w = record.windows[std::size_t(j)];
    switch (key) {
    case kSource: return record.MPREVIEWIPPORT[std::size_t(j)];
    case kCropHorg: return w.CROP_HORG;
    case kCropVorg: return w.CROP_VORG;
    case kCropHac: return w.CROP_HAC;
    case kCropVac: return w.CROP_VAC;
    case kCropHs: return w.CROP_HS;
    case kCropVs: return w.CROP_VS;
    case kCropOn: return w.CROP_ONOFF;
    case kHac: return w.HAC;
    case kVac: return w.VAC;
    case kHs: return w.HS;
    case kVs: return w.VS;
    case kOn: return w.ONOFF;
    case kId: return w.ID;
    case kMode: return w.MODE;
    default: return w.PORT;
    }
}

// Assigning to the uint8 members keeps v modulo 256, so an on/off or id of 256 is stored as 0.
void SetWindowValue(_MPIP_INFO &record, int j, int key, int v)
{
    _MPIP_WINDOW &w = record.windows[std::size_t(j)];
    switch (key) {
    case kSource: record.MPREVIEWIPPORT[std::size_t(j)] = v; break;
    case kCropHorg: w.CROP_HORG = v; break;
    case kCropVorg: w.CROP_VORG = v; break;
    case kCropHac: w.CROP_HAC = v; break;
    case kCropVac: w.CROP_VAC = v; break;
    case kCropHs: w.CROP_HS = v; break;
    case kCropVs: w.CROP_VS = v; break;
    case kCropOn: w.CROP_ONOFF = std::uint8_t(v); break;
    case kHac: w.HAC = v; break;
    case kVac: w.VAC = v; break;
    case kHs: w.HS = v; break;
    case kVs: w.VS = v; break;
    case kOn: w.ONOFF = std::uint8_t(v); break;
    case kId: w.ID = std::uint8_t(v); break;
    case kMode: w.MODE = v; break;
    default: w.PORT = v; break;
    }
}

// Holds a full copy of the record, so a section's nine windows give nine copies, each holding more
// windows than the one before.
struct LoadedWindow {
    _MPIP_INFO record; // the record as it stood when the window was completed
    int window = 0;
};

class MpipReader : public ProjectSectionReader {
public:
    MpipReader(OutputTable &outputs, MpipProjectSection::Hooks hooks) : outputs_(outputs), hooks_(std::move(hooks)) {}

    bool LooksUpAny() const override { return false; }
    // Entries that come before the count entry, or follow a count below 1, are dropped, because
    // count_ starts at 0.
    void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override
    {
        const int value = LeadingInt(entry.value);
        if (entry.family == kCountSection) {
            count_ = value;
            counted_ = true;
            return;
        }
        if (count_ < 1)
            return;
        // The mark is the section's own: a layout without it had every window read.
        if (entry.sectionId != section_) {
            section_ = entry.sectionId;
            record_.unreportedWindows = 0;
        }
        if (entry.key == kUnreportedKey) {
            // A mark no layout could hold: every window unreported.
            if (value < 0 || value > kEveryWindowUnreported)
                report.Clamped(entry.section, entry.key);
            // Out-of-range marks become all windows unreported, so -1 and 600 both store 511.
            record_.unreportedWindows =
                std::uint16_t(value < 0 || value > kEveryWindowUnreported ? kEveryWindowUnreported : value);
            return;
        }
        // The layout code and the output port only set the working record; neither completes a
        // window.
        if (entry.key == QLatin1String("MPREVIEWTYPE")) {
            record_.MPREVIEWTYPE = value;
            return;
        }
        if (entry.key == QLatin1String("MPREVIEWOPPORT")) {
            record_.MPREVIEWOPPORT = value;
            return;
        }
        // The key is split into the name matched against kWindowKeys and the window number.
        const ProjectKey key = SplitProjectKey(entry.key);
        for (int k = 0; k < kWindowKeyCount; ++k) {
            if (key.name != QLatin1String(kWindowKeys[k]))
                continue;
            if (!ProjectIndexInRange(key.number, kMpipWindowCount)) {
                report.Skip(entry.section, QStringLiteral("window %1 of \"%2\" is not one of the nine")
                                               .arg(key.number)
                                               .arg(entry.key));
                return;
            }
            // kPort completes window key.number: the copy takes every field as it stands now,
            // including values left over from earlier sections.
            SetWindowValue(record_, key.number, k, value);
            if (k == kPort) {
                loaded_.push_back({record_, key.number});
                LayoutOfPort(entry.section, report);
            }
            return;
        }
    }

    // A layout is stored on the output of its port, one an output: another
    // section's windows for that port would replace the first's, and a save
    // would keep one of them.
    void LayoutOfPort(QStringView section, ProjectLoadReport &report)
    {
        // Ports are compared after masking with kPortIdentityMask, and each port is reported only
        // once. Repeats from the same section pass silently, since this runs once for each window.
        const auto port = std::uint16_t(record_.MPREVIEWOPPORT & kPortIdentityMask);
        const auto first = sections_.constFind(port);
        if (first == sections_.cend()) {
            sections_.insert(port, section.toString());
        } else if (*first != section && !toldTwice_.contains(port)) {
            toldTwice_.insert(port);
            report.Damaged(QStringLiteral("two multi-preview layouts of output port %1")
                               .arg(record_.MPREVIEWOPPORT & 0xFFFF));
        }
    }

    // Copies are applied in file order, so a later copy for the same port replaces an earlier one.
    // The record goes into the table first, and the window handed on is then read back from the
    // output's stored layout.
    void Apply(ProjectLoadReport &report) override
    {
        if (counted_ && hooks_.countLoaded)
            hooks_.countLoaded(ProjectCount(count_));
        for (const LoadedWindow &loaded : loaded_) {
            outputs_.SetOutputMpipInfo(loaded.record);
            _OUTPUT_INFO *output = outputs_.FindOutputByPortId(loaded.record.outputPort());
            if (!output || !output->mpip) {
                report.Skip(QStringLiteral("MPREVIEW"),
                            QStringLiteral("no output 0x%1 for its layout")
                                .arg(loaded.record.MPREVIEWOPPORT & 0xFFFF, 4, 16, QLatin1Char('0')));
                continue;
            }
            if (hooks_.windowLoaded)
                hooks_.windowLoaded(output->mpip->windows[std::size_t(loaded.window)]);
        }
    }

private:
    OutputTable &outputs_;
    MpipProjectSection::Hooks hooks_;
    int count_ = 0;
    // Tells a count of 0 apart from no count entry at all; countLoaded runs only when a count
    // entry was read.
    bool counted_ = false;
    _MPIP_INFO record_;
    std::uint64_t section_ = 0; // ProjectEntry::sectionId of the last entry
    std::vector<LoadedWindow> loaded_;
    QHash<std::uint16_t, QString> sections_; // the section that first gave each port a layout
    QSet<std::uint16_t> toldTwice_;
};

// Holds the record by value, so edits made after capture do not change what is written.
struct SavedPort {
    int number = 0;
    bool selected = false;
    _MPIP_INFO record;
};

} // namespace

MpipProjectSection::MpipProjectSection(OutputTable &outputs, Hooks hooks) : outputs_(outputs), hooks_(std::move(hooks))
{
}

// With no editor, the returned write is empty. Ports whose record names kNoPort still count toward
// MPREVIEWNUM but get no section, so section numbers can skip.
ProjectSectionWrite MpipProjectSection::CaptureSave(const ProjectSaveOptions &)
{
    const MpipLayoutEditor *editor = hooks_.editor ? hooks_.editor() : nullptr;
    if (!editor)
        return {};
    const int count = editor->PortCount();
    std::vector<SavedPort> ports;
    for (int n = 0; n < count; ++n) {
        const _MPIP_INFO *record = editor->PortRecord(n);
        if (record && (record->MPREVIEWOPPORT & 0xFFFF) != kNoPort)
            ports.push_back({n, n == editor->SelectedPort(), *record});
    }
    return [count, ports = std::move(ports)](IniDoc &doc) {
        doc.SetValue(kCountSection, QStringLiteral("MPREVIEWNUM"), QString::number(count));
        for (const SavedPort &port : ports) {
            const QString section = QStringLiteral("MPREVIEW-%1").arg(port.number);
            doc.SetValue(section, QStringLiteral("MPREVIEWTYPE"), QString::number(port.record.MPREVIEWTYPE));
            doc.SetValue(section, QStringLiteral("MPREVIEWOPPORT"), QString::number(port.record.MPREVIEWOPPORT));
            doc.SetValue(section, QStringLiteral("MPREVIEWSELECT"), QString::number(port.selected ? 1 : 0));
            // The mark is written only when nonzero; the reader treats a section without it as all
            // windows reported.
            if (port.record.unreportedWindows != 0)
                doc.SetValue(section, kUnreportedKey, QString::number(port.record.unreportedWindows));
            // Window j is the outer loop, so each window's MPIPLAYERPORT key comes after its other
            // keys, which is the order the reader relies on.
            for (int j = 0; j < kMpipWindowCount; ++j)
                for (int k = 0; k < kWindowKeyCount; ++k)
                    doc.SetValue(section, QStringLiteral("%1-%2").arg(QLatin1String(kWindowKeys[k])).arg(j),
                                 QString::number(WindowValue(port.record, j, k)));
        }
    };
}

// Each load gets a fresh reader, so the count, the working record and the duplicate checks do not
// carry over between loads.
std::unique_ptr<ProjectSectionReader> MpipProjectSection::NewReader(const ProjectLoadOptions &)
{
    return std::make_unique<MpipReader>(outputs_, hooks_);
}

} // namespace slate
