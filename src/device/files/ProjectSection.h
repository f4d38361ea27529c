#pragma once

#include "device/files/LeadingInt.h"
#include "device/files/NameSet.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace slate {

class IniDoc;

// How the sections of a project file reach their owners. An owner (the input
// list, the canvas, the layer list, ...) implements ProjectSectionOwner and is
// registered with the project subsystem:
// - save: on the window thread the owner captures a copy of what it writes;
//   the copy writes its sections into the document on the save worker, owners
//   in the order of their ProjectFillStep;
// - load: the worker feeds each entry of the owner's families to a fresh
//   ProjectSectionReader, which builds a plain model of its own; the window
//   thread then applies every reader, in fill order.

// The order in which a save fills the document. Owners of one step write in
// the order they were registered.
enum class ProjectFillStep {
    ScreenType = 0,  // ScreenType
    Inputs,          // INPUTNUMBER, INPUTPORT-, 4KAREASIGNALINFO-, SIGNALINFO-
    OutputPorts,     // OUTPUTPORTNUMBER, OUTPUTPORT-
    Screens,         // SCREEN- and the seam section named by the output's port id
    Layers,          // LAYER-
    SplitTypes,      // WNDSPLITTYPE into the seam sections
    Scenes,          // Scene- (only when the saved file becomes the current project)
    MultiPreview,    // MPREVIEWNUMBER, MPREVIEW-
    LayerGroups,     // Group-, GROUPSTRING
    EthernetInputs,  // ETHPORT, ETH_INFO-
    Logos,           // LOGOINFO-
    Matrix,          // MATRIX_SETTING
    OutputGroups,    // OutputGroup0 .. OutputGroup15
};

struct ProjectSaveOptions {
    QString path;            // the file being written
    bool setCurrent = false; // it becomes the current project (the scene list is written)
};

// Runs on the save worker: writes the captured copy into the document. It
// touches nothing but what it captured.
using ProjectSectionWrite = std::function<void(IniDoc &doc)>;

enum class ProjectLoadKind {
    Full,    // a project opened: the model is emptied first, every family read
    Overlay, // a scene, preset or preview file laid over the present model
};

struct ProjectLoadOptions {
    QString path;
    ProjectLoadKind kind = ProjectLoadKind::Full;
};

// The largest count a file may give any table, and the rule for a section or
// key number used as an index: 0 up to, not including, the table's size.
inline constexpr int kProjectMaxCount = 1024;
inline int ProjectCount(int value) { return value < 0 ? 0 : (value > kProjectMaxCount ? kProjectMaxCount : value); }
inline bool ProjectIndexInRange(int number, int size) { return number >= 0 && number < size; }

// The key of a camera's password in the Ethernet input sections
// ("ETHIPPASSWORD-%d"): never written into a project file, never read from one.
inline bool IsCameraPasswordKey(QStringView key)
{
    // The first letter first: every key of a load passes here.
    return key.size() >= 13 && key.front() == u'E' && key.startsWith(QLatin1String("ETHIPPASSWORD"));
}

// Names compared exactly, in line: readers compare names of every entry,
// and names are too short for a call into the library to pay.
// Whole blocks at a time, the last block overlapping the one before it, so
// no unit is compared alone past the first four.
inline bool SameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    const qsizetype n = a.size();
#ifdef __SSE2__
    if (n >= 8) {
        const auto same8 = [](const char16_t *x, const char16_t *y) {
            const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i *>(x));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(y));
            return _mm_movemask_epi8(_mm_cmpeq_epi8(u, v)) == 0xFFFF;
        };
        for (qsizetype i = 0; i + 8 < n; i += 8)
            if (!same8(p + i, q + i))
                return false;
        return same8(p + n - 8, q + n - 8);
    }
#endif
    const auto same4 = [](const char16_t *x, const char16_t *y) {
        std::uint64_t u;
        std::uint64_t v;
        std::memcpy(&u, x, sizeof u);
        std::memcpy(&v, y, sizeof v);
        return u == v;
    };
    if (n >= 4) {
        for (qsizetype i = 0; i + 4 < n; i += 4)
            if (!same4(p + i, q + i))
                return false;
        return same4(p + n - 4, q + n - 4);
    }
    if (n >= 2) {
        std::uint32_t u;
        std::uint32_t v;
        std::memcpy(&u, p, sizeof u);
        std::memcpy(&v, q, sizeof v);
        return u == v && p[n - 1] == q[n - 1];
    }
    return n == 0 || p[0] == q[0];
}

// The same without regard to letter case, as QStringView::compare with
// Qt::CaseInsensitive tells it; ASCII in line, the rest through the library.
inline bool SameNameIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    const char16_t *p = a.utf16();
    const char16_t *q = b.utf16();
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = p[i];
        const char16_t y = q[i];
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if ((x | 0x20) != (y | 0x20) || (x | 0x20) < u'a' || (x | 0x20) > u'z')
            return false;
    }
    return true;
}

// One entry line, routed by its family. Names compare exactly, letter case
// included; nothing is trimmed. The views point into the text being read and
// live only for the call: a reader copies what it keeps.
struct ProjectEntry {
    QStringView section; // the name of the header the entry stands under
    // A whole-name section (ScreenType, GROUPSTRING, ...) when the header is
    // one that a reader named, otherwise the text before the first "-" of the
    // last header that had one: a header without "-" (the seam sections, named
    // by a port id) keeps the family and number of the one before it.
    QStringView family;
    int number = 0; // the number after that "-" (LeadingInt); 0 for a whole-name section
    // The header is the family's own ("family-number", or the whole name);
    // false for a header without "-" that kept the family of the one before.
    bool ownHeader = true;
    QStringView key;
    QStringView value;
    std::size_t keyHash = 0; // of the key, for ProjectKeyIndex::Find
    // The key's place in a run of keys met before (ProjectKeyMemo): entries
    // of equal keyRun, not 0, and equal keyPlace have equal keys.
    std::uint64_t keyRun = 0;
    int keyPlace = 0;
    // New at every header: the entries of one section share it, so a reader
    // works out what a section means once, at its first entry. 0: unknown.
    std::uint64_t sectionId = 0;
    // The value as LeadingInt reads it. The line reader reads a plain number
    // as it looks for the line's end, and then hands it on.
    int Int() const { return hasInt ? intValue : LeadingInt(value); }
    bool hasInt = false;
    int intValue = 0;
};

// The entries of one section that give a run's keys one after the other
// (ProjectEntry::keyRun), handed to a reader at once: what they share is
// worked out once, not at every entry. Their keys are the run's, from
// FirstPlace() on.
class ProjectRun {
public:
    struct Value {
        const char16_t *text;
        std::int32_t size;
        std::int32_t intValue;
        bool hasInt;
        // As ProjectEntry::Int.
        int Int() const { return hasInt ? intValue : LeadingInt(QStringView(text, size)); }
        QStringView View() const { return QStringView(text, size); }
    };

    ProjectRun(const ProjectEntry &shared, const NameSet::Name *keys, int firstPlace, std::span<const Value> values)
        : shared_(shared), keys_(keys), firstPlace_(firstPlace), values_(values)
    {
    }
    // Section, family, number, sectionId and keyRun of every entry.
    const ProjectEntry &Shared() const { return shared_; }
    int FirstPlace() const { return firstPlace_; }
    std::size_t Size() const { return values_.size(); }
    const Value &At(std::size_t i) const { return values_[i]; }
    QStringView Key(std::size_t i) const { return keys_[std::size_t(firstPlace_) + i].name; }
    // The i-th entry as Entry would get it: shared's fields and its own.
    void Fill(std::size_t i, ProjectEntry &entry) const
    {
        const NameSet::Name &key = keys_[std::size_t(firstPlace_) + i];
        const Value &value = values_[i];
        entry.key = key.name;
        entry.keyHash = key.hash;
        entry.keyPlace = firstPlace_ + int(i);
        entry.value = value.View();
        entry.hasInt = value.hasInt;
        entry.intValue = value.intValue;
    }

private:
    const ProjectEntry &shared_;
    const NameSet::Name *keys_;
    int firstPlace_;
    std::span<const Value> values_;
};

// A key that carries its own number ("GROUPSTR-3"): split at its first "-".
struct ProjectKey {
    QStringView name;
    int number = -1; // -1 when the key has no "-"
};
ProjectKey SplitProjectKey(QStringView key);

// What a load met and could not use: counted, the first few kept as
// examples, logged and told to the operator once the load ends. Readers add to
// it on the worker, and again while applying. A hostile file may hold
// millions of such entries: the report stays small.
class ProjectLoadReport {
public:
    static constexpr int kExamples = 8;

    void Skip(QStringView section, const QString &reason);
    // How many entries were skipped, and the first kExamples of them.
    qint64 SkippedCount() const { return skippedCount_; }
    const QStringList &Examples() const { return examples_; }
    // The file did not hold what it declared (a count of sections not found,
    // a section cut off by the end of the file): told once, apart from skips.
    void Damaged(const QString &what);
    const QStringList &Damage() const { return damage_; }

    // Values brought into the range the processor takes (told once).
    void Clamped(QStringView section, QStringView key);
    qint64 ClampedCount() const { return clampedCount_; }
    const QStringList &ClampedExamples() const { return clampedExamples_; }

private:
    QStringList examples_;
    qint64 skippedCount_ = 0;
    QStringList damage_;
    QStringList clampedExamples_;
    qint64 clampedCount_ = 0;
};

class ProjectSectionReader {
public:
    virtual ~ProjectSectionReader() = default;
    // Worker thread, in file order: one entry of a family the owner named. The
    // record under construction is not cleared between sections, so a key
    // missing from one section keeps the previous section's value.
    virtual void Entry(const ProjectEntry &entry, ProjectLoadReport &report) = 0;
    // Entries of a run, in file order, as Entry would get them one by one
    // (which is what this does unless a reader takes them faster).
    virtual void Run(const ProjectRun &run, ProjectLoadReport &report)
    {
        ProjectEntry entry = run.Shared();
        for (std::size_t i = 0; i < run.Size(); ++i) {
            run.Fill(i, entry);
            Entry(entry, report);
        }
    }
    // Sections looked up by name wherever they stand in the file, as a
    // profile reads them (the seams and split types by port id, the matrix,
    // the output groups): true for a name this reader looks up. The name is
    // trimmed; the first section of a name counts, letter case ignored.
    virtual bool LooksUp(QStringView section) const
    {
        (void)section;
        return false;
    }
    // False for a reader that looks nothing up: the line reader then never
    // asks its LooksUp, at none of the file's headers.
    virtual bool LooksUpAny() const { return true; }
    // False for a reader that looks up no section whose name holds a "-":
    // the line reader then never asks it at a family's headers ("LAYER-3"),
    // most of a project's.
    virtual bool LooksUpWithDash() const { return true; }
    // Worker thread: one key of such a section, once, the first of its name
    // (letter case ignored), key and value trimmed and the value unquoted.
    virtual void Lookup(QStringView section, QStringView key, QStringView value, ProjectLoadReport &report)
    {
        (void)section;
        (void)key;
        (void)value;
        (void)report;
    }
    // A family whose sections are named by their number ("LAYER-%d"): a
    // header of the family's name alone names none, and its lines are
    // skipped rather than taken as number 0.
    virtual bool NumberedFamily(QStringView family) const
    {
        (void)family;
        return false;
    }
    // Worker thread, after the last line.
    virtual void Finish(ProjectLoadReport &report) { (void)report; }
    // Window thread: puts the model into the program.
    virtual void Apply(ProjectLoadReport &report) = 0;
};

class ProjectSectionOwner {
public:
    virtual ~ProjectSectionOwner() = default;
    virtual ProjectFillStep FillStep() const = 0;
    // The whole-name sections and the families this owner reads.
    virtual QStringList Families() const = 0;
    // Window thread: a copy of what the save writes; empty to write nothing.
    virtual ProjectSectionWrite CaptureSave(const ProjectSaveOptions &options) = 0;
    // Window thread: a fresh reader for one load; null to read nothing.
    virtual std::unique_ptr<ProjectSectionReader> NewReader(const ProjectLoadOptions &options) = 0;
};

} // namespace slate
