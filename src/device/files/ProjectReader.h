#pragma once

#include "device/files/NameSet.h"
#include "device/files/ProjectSection.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace slate {

// The lines of a project file, streamed once to the readers of their
// families. A line starting with "[" is a header: its name runs to the first
// "]" (to the end of the line when there is none). Any other line is an
// entry: key before the first "=", value after it, nothing trimmed; a line
// without "=" is an entry with empty key and value. A line longer than
// kMaxLineChars is damage: it is left out and told, and when it is a header,
// so are the lines under it. Within one section a key given twice
// counts once, the first; a section name given twice counts once, the first
// (the profile rule). Sections a reader looks up by name (LooksUp) reach it
// in the same pass, as a profile would find them.
//
// Nothing of the text is copied: entries are views into it. What the reader
// remembers is bounded whatever the file holds: at most kMaxSections names
// and kMaxKeysPerSection keys of one section; beyond them lines are skipped
// and counted.
class ProjectReader {
public:
    static constexpr int kMaxLineChars = 4095;
    // Far more than any processor's project holds (a few thousand sections).
    static constexpr std::size_t kMaxSections = 65536;
    static constexpr std::size_t kMaxKeysPerSection = 16384;

    // The reader stays the caller's; several families may share one.
    void AddReader(const QStringList &families, ProjectSectionReader *reader);
    // Every line of the text, in order, to the end.
    // The text must outlive the reader's use of it (until Finish).
    void ReadText(QStringView text, ProjectLoadReport &report);
    // Calls Finish on every reader once.
    void Finish(ProjectLoadReport &report);
    // The characters its searches for line ends and signs have looked at so
    // far: a few times the text's length, however long its lines.
    qsizetype CharactersSearched() const { return searched_; }

private:
    // equals: where the first "=" of the line stands, -1 when none.
    void line(QStringView line, qsizetype equals, ProjectLoadReport &report);
    void overlongLine(QStringView line, ProjectLoadReport &report);
    void header(QStringView line, ProjectLoadReport &report);
    void entry(QStringView line, qsizetype equals, ProjectLoadReport &report);
    // equals: where the first "=" of the line stands, -1 when none.
    void profileLine(QStringView line, qsizetype equals, ProjectLoadReport &report);
    // A header line just read by header(): the profile's view of it.
    // dashed: its name holds a "-".
    void profileHeader(QStringView line, bool dashed, ProjectLoadReport &report);
    // The profile's section from here on; dashed: its name holds a "-".
    void lookUpSection(QStringView name, bool dashed);
    // The entry lines from start on that give the run's next keys, up to
    // the first that does not: where that line starts.
    qsizetype runEntries(QStringView text, qsizetype start, ProjectLoadReport &report);
    void reportKeysOverLimit(ProjectLoadReport &report);
    ProjectSectionReader *familyReader();
    void endSection();
    void startKeyRun();
    void findKeyRun(); // of the section's kind, or a new one
    void leaveKeyRun();

    QStringList families_; // the names readers_ views
    QHash<QStringView, ProjectSectionReader *> readers_;
    std::vector<ProjectSectionReader *> order_; // each reader once, as added
    std::vector<ProjectSectionReader *> lookingUp_; // those of order_ that look sections up
    std::vector<ProjectSectionReader *> lookingUpWithDash_; // those of them that may at a "-"

    qsizetype searched_ = 0;
    // The section being read.
    ProjectSectionReader *route_ = nullptr; // who gets its entries
    QStringView section_ = u"";
    QStringView family_ = u"";   // of the last header with "-"
    int familyNumber_ = 0;
    QStringView entryFamily_ = u"";
    int entryNumber_ = 0;
    bool ownHeader_ = true;
    // What every entry of the section shares.
    ProjectEntry sectionEntry_ = [] {
        ProjectEntry entry;
        entry.section = entry.family = u"";
        return entry;
    }();
    // The reader of the last family looked up: a file gives one family's
    // sections one after the other.
    QStringView routedFamily_;
    ProjectSectionReader *familyRoute_ = nullptr;
    bool familyRouted_ = false;
    bool skipLines_ = false; // a repeated section, or one past the limits
    bool profileHeader_ = false; // the next header() ends with profileHeader
    // Numbers met, a bit each: names as a save writes them are told apart
    // by their numbers (at most five digits).
    class NumberBits {
    public:
        bool Insert(int number) // true when new
        {
            const std::size_t word = std::size_t(number) / 64;
            if (word >= words_.size()) [[unlikely]]
                words_.resize(word + 1, 0);
            const std::uint64_t bit = std::uint64_t(1) << (number % 64);
            if (words_[word] & bit)
                return false;
            words_[word] |= bit;
            ++size_;
            return true;
        }
        bool Contains(int number) const
        {
            const std::size_t word = std::size_t(number) / 64;
            return word < words_.size() && (words_[word] >> (number % 64) & 1);
        }
        std::size_t Size() const { return size_; }

    private:
        std::vector<std::uint64_t> words_;
        std::size_t size_ = 0;
    };
    // The names of the sections met, to tell a repeat: those written as a
    // save writes them ("LAYER-12") by their family and number, the rest by
    // name.
    class NumberedSections {
    public:
        // Far more than any processor's project holds (about ten); the names
        // of families beyond them are kept by name.
        static constexpr std::size_t kMaxFamilies = 64;
        // The family's place, made when asked and there is room; -1 when the
        // family has none: its names are then kept by name.
        std::ptrdiff_t Place(QStringView family, bool add);
        // True when new. In line: every numbered header of a file comes here.
        bool Insert(std::ptrdiff_t place, int number)
        {
            if (!families_[std::size_t(place)].numbers.Insert(number))
                return false;
            ++size_;
            return true;
        }
        bool Contains(std::ptrdiff_t place, int number) const
        {
            return families_[std::size_t(place)].numbers.Contains(number);
        }
        std::size_t Size() const { return size_; }

    private:
        struct Family {
            QStringView name;
            NumberBits numbers;
        };
        std::vector<Family> families_;
        std::size_t size_ = 0;
    };
    static constexpr std::ptrdiff_t kPlaceUnknown = -2;
    std::ptrdiff_t numberedPlace_ = kPlaceUnknown; // of family_, once asked
    // number: of section_ as a save writes it (WrittenNumber), -1 for any
    // other; digits: the number a name of digits alone gives ("512", a
    // port's section), -1 for any other.
    bool insertSection(int number, int digits);
    bool seenSection(int number, int digits);
    NameSet sectionsSeen_;
    NumberedSections numberedSeen_;
    NumberBits digitSections_; // names of digits alone, by their number
    NameSet keysSeen_;
    qint64 keysOverLimit_ = 0;
    qint64 overlongLines_ = 0; // left out, told once at the end

    // What a line beyond its key may take and still go the quick way: "=",
    // nine characters of a number, "\r\n".
    static constexpr qsizetype kQuickLineChars = 12;

#ifdef __SSE2__
    struct KeyBlocks {
        __m128i first;       // characters 0-7
        __m128i middleChars; // from middle on
        __m128i lastChars;   // the last eight
        qsizetype middle = 0;
        qsizetype last = 0;
    };
#endif
    // The distinct keys of the last section of one kind (family, own header
    // or not), in order. A section that gives the same keys in the same order,
    // as every saved section of a family does, is told apart from a repeat
    // by one comparison a key: a key equal to the next of the run differs
    // from all before it. The set of the section is only made when a key
    // leaves the run.
    struct KeyRun {
        QStringView family;
        bool ownHeader = true;
        std::vector<NameSet::Name> keys;
        // Every key starts with a letter the other line rules leave alone
        // and is short: a line in the text's middle that gives the next key
        // and a plain number takes the quick way (runEntries).
        bool plain = true;
        void SetKeys(const std::vector<NameSet::Name> &names);
        std::uint64_t id = 0; // new whenever the keys change (ProjectEntry::keyRun)
#ifdef __SSE2__
        // Each key's line start ("key=") in blocks, when every key is plain
        // and its start takes 8 to 24 characters: one comparison a line.
        std::vector<KeyBlocks> blocks;
#endif
    };
    std::array<KeyRun, 4> runs_; // the kinds that alternate (a screen and its seams)
    std::size_t nextRun_ = 0;
    KeyRun *run_ = nullptr;
    std::size_t runMatched_ = 0; // keys of the section so far, all the run's first
    // The entries of a run read and not yet handed on (ProjectRun): more
    // than a saved section holds.
    std::array<ProjectRun::Value, 64> runValues_;
    bool inRun_ = false;

    // The section as a profile sees it, for the readers that look it up.
    std::vector<ProjectSectionReader *> lookups_;
    QStringView lookupSection_;
    NameSet lookupSectionsSeen_{NameSet::Case::Ignored};
    NumberBits lookupDigitSections_; // those of digits alone, by their number
    // The keys of the looked-up section met: the first few in a list, all
    // of them in the set once there are more.
    static constexpr std::size_t kFewLookupKeys = 16;
    bool firstLookupKey(QStringView key); // true when no key of its name came before
    std::vector<QStringView> lookupKeys_;
    NameSet lookupKeysSeen_{NameSet::Case::Ignored};
};

// The text of a project file in whichever form it was stored (UTF-16LE with
// the mark, UTF-8, or the legacy code page); nullopt when it cannot be read.
std::optional<QString> ReadProjectText(const QString &path);

} // namespace slate
