#pragma once

#include "device/files/ProjectKeyIndex.h"
#include "device/files/ProjectSection.h"
#include "device/tables/OutputTable.h"

#include <QHash>
#include <QString>

#include <array>
#include <climits>
#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace slate {

class IniDoc;

// OUTPUTPORTNUMBER and one OUTPUTPORT-%d per output that has a port record
// (entries without one are skipped). Nothing without a document.
void SaveOutputPortsToProject(IniDoc *doc, const OutputTable &outputs);

// Brightness and contrast outside 0..255 become 128, a time adjustment outside
// 0..2000 becomes 0, in the records themselves.
void RepairScreenLevels(OutputTable &outputs);

// One SCREEN-%d per output with a port record and a screen, in table order,
// each followed by its seams in the section named by its output port. Levels
// are repaired first. Where two screens share a port the later seams win.
void SaveScreensToProject(IniDoc *doc, OutputTable &outputs);

// WNDSPLITTYPE of each screen item, into the section named by its port.
void SaveSplitTypesToProject(IniDoc *doc, std::span<const std::pair<PortId, int>> splitTypes);
// A split type chosen between saves: "WNDSPLITTYPE" of each port's section,
// written into the project file itself. False when a write failed.
[[nodiscard]] bool WriteSplitTypes(const QString &projectFile, std::span<const PortId> ports, int type);
// The canvas's split-type writer (CPaintDlg::SplitTypeWriter): each write is
// handed to post, the project session's queue, so it never races a save; a
// failed write is logged and handed to failed (on the writing thread). Once
// post refuses (the close's save has run), the write happens at once.
std::function<void(const QString &projectFile, std::vector<PortId> ports, int type)>
QueuedSplitTypeWriter(std::function<bool(std::function<void()> write)> post,
                      std::function<void(const QString &projectFile)> failed = {});

// What a project file says about the output ports and the screens.
struct ProjectScreens {
    std::optional<int> outputCount; // OUTPUTPORTNUMBER, bounded
    std::vector<std::pair<int, PortId>> ports; // (OUTPUTPORT-%d number, port)
    std::vector<_SCREEN_INFO> screens; // in file order, seams and split type filled
};

// Reads the OUTPUTPORTNUMBER, OUTPUTPORT and SCREEN families. A screen is
// complete at its UY2_P-3 key; its seams and split type come from the
// section named by its SCREENSRC, wherever that stands in the file. As the files have always been read, a
// key missing from one screen section keeps the previous section's value.
// At most kProjectMaxCount screens and port numbers below it are kept.
// Damage: a port count that does not match the port sections, a screen
// section cut off, and screens that do not fit the ports (on a port the file
// does not list, two on one port, two with one id).
class ScreenSectionsReader : public ProjectSectionReader {
public:
    static QStringList Families();

    void Entry(const ProjectEntry &entry, ProjectLoadReport &report) override;
    void Run(const ProjectRun &run, ProjectLoadReport &report) override;
    bool NumberedFamily(QStringView family) const override;
    bool LooksUp(QStringView section) const override;
    bool LooksUpWithDash() const override { return false; } // a port's number alone
    void Lookup(QStringView section, QStringView key, QStringView value, ProjectLoadReport &report) override;
    void Finish(ProjectLoadReport &report) override;
    void Apply(ProjectLoadReport &) override {}

    const ProjectScreens &Result() const { return result_; }

    // The port a seam section's name gives.
    static std::optional<std::uint16_t> SeamPort(QStringView section);

private:
    enum class SectionKind { Ignored, PortNumber, Port, Screen };
    SectionKind KindOf(const ProjectEntry &entry) const;
    [[gnu::cold, gnu::noinline]] void startSection(const ProjectEntry &entry);
    [[gnu::noinline]] void otherEntry(const ProjectEntry &entry); // of a section other than a screen's
    void ScreenEntry(const ProjectEntry &entry, ProjectLoadReport &report);
    // At a screen's last key: the screen is kept while there is room.
    void ScreenComplete(const ProjectEntry &entry, ProjectLoadReport &report);
    // Screens on a port the file does not list, or sharing a port or an id: damage.
    void ScreensThatDoNotFit(ProjectLoadReport &report) const;

    struct PortSeams {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        int splitType = 0;
    };

    ProjectScreens result_;
    std::optional<int> declaredCount_; // OUTPUTPORTNUMBER as the file gives it
    qint64 portSections_ = 0;          // OUTPUTPORT sections found, numbered from lowestPort_ to highestPort_
    int lowestPort_ = INT_MAX;
    int highestPort_ = INT_MIN;
    _SCREEN_INFO current_;
    QHash<std::uint16_t, PortSeams> seams_; // by port, from the sections named by it
    // The seams of the port last looked up: a section's keys come together.
    PortSeams *portSeams_ = nullptr;
    std::uint16_t seamsPort_ = 0;
    // The name seamsPort_ was read from (a port's number: five digits at most).
    std::array<char16_t, 5> seamsName_{};
    qsizetype seamsNameSize_ = 0;
    ProjectKeyMemo keys_;
    // What each place of a run of screen keys stores, made once a run.
    struct Place {
        enum What : std::uint8_t { None, Name, Whole, Value, Last } what = None;
        std::uint8_t width = 0;
        std::uint16_t offset = 0;
        std::int32_t low = 0;
        std::int32_t high = 0;
    };
    void makePlaces(std::uint64_t keyRun, const int *known, std::size_t end);
    std::vector<Place> places_;
    std::uint64_t placesRun_ = 0;
    std::uint64_t section_ = 0; // ProjectEntry::sectionId of the last entry
    SectionKind kind_ = SectionKind::Ignored;
    QString lastScreenSection_;
    bool screenOpen_ = false; // a screen section began and has not reached its last key
};

} // namespace slate
