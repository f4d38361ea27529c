#include "device/files/ProjectReader.h"

#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/TextFile.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace slate {

void ProjectLoadReport::Skip(QStringView section, const QString &reason)
{
    if (skippedCount_++ < kExamples)
        examples_.append(section.toString() + QStringLiteral(": ") + reason);
}

void ProjectLoadReport::Damaged(const QString &what)
{
    if (damage_.size() < kExamples)
        damage_.append(what);
}

void ProjectLoadReport::Clamped(QStringView section, QStringView key)
{
    if (clampedCount_++ < kExamples)
        clampedExamples_.append(section.toString() + QLatin1Char(' ') + key.toString());
}

void ProjectReader::AddReader(const QStringList &families, ProjectSectionReader *reader)
{
    for (const QString &family : families) {
        families_.append(family);
        readers_.insert(QStringView(families_.constLast()), reader);
    }
    if (std::find(order_.begin(), order_.end(), reader) == order_.end()) {
        order_.push_back(reader);
        if (reader->LooksUpAny()) {
            lookingUp_.push_back(reader);
            if (reader->LooksUpWithDash())
                lookingUpWithDash_.push_back(reader);
        }
    }
    familyRouted_ = false;
}

namespace {

// The first c at or after from, or -1; the characters looked at are added
// to `searched`. In line: lines are short, and a call per line into the
// library's search costs more than the search. Eight characters at a time
// where the processor compares them so.
qsizetype IndexOf(QStringView text, char16_t c, qsizetype &searched, qsizetype from = 0)
{
    const char16_t *const data = text.utf16();
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi16(static_cast<short>(c));
    for (; i + 8 <= text.size(); i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi16(chars, wanted))) {
            searched += i + 8 - from;
            return i + std::countr_zero(unsigned(hits)) / 2;
        }
    }
#endif
    for (; i < text.size(); ++i) {
        if (data[i] == c) {
            searched += i + 1 - from;
            return i;
        }
    }
    searched += text.size() - from;
    return -1;
}

// The first `end` at or after from (-1 when none) and the first `mark`
// before it (-1 when none; the first of all when there is no end), in one
// pass: an entry line needs its end and its "=", a header its "]" and "-".
// Eight characters at a time where the processor compares them so.
struct Marks {
    qsizetype end = -1;
    qsizetype mark = -1;
};
template <char16_t End, char16_t Mark>
Marks FindMarks(QStringView text, qsizetype from, qsizetype &searched)
{
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    Marks marks;
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i end = _mm_set1_epi16(static_cast<short>(End));
    const __m128i mark = _mm_set1_epi16(static_cast<short>(Mark));
    for (; i + 8 <= size; i += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
        const unsigned ends = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, end)));
        if (marks.mark < 0) {
            // Only a mark in front of the end counts.
            const unsigned before = ends ? (ends & (0u - ends)) - 1 : ~0u;
            if (const unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(chars, mark))) & before)
                marks.mark = i + std::countr_zero(hits) / 2;
        }
        if (ends) {
            marks.end = i + std::countr_zero(ends) / 2;
            searched += i + 8 - from;
            return marks;
        }
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == End) {
            marks.end = i;
            searched += i + 1 - from;
            return marks;
        }
        if (data[i] == Mark && marks.mark < 0)
            marks.mark = i;
    }
    searched += size - from;
    return marks;
}

// The end of the line that starts at from (its "\n", or the end of the
// text: -1) and its first "=" (-1 when none).
inline Marks FindLineMarks(QStringView text, qsizetype from, qsizetype &searched)
{
    return FindMarks<u'\n', u'='>(text, from, searched);
}

// A line's start against a key of a run, for the lengths keys have with no
// loop: two overlapping blocks. Only the key's characters of the line are
// read.
inline bool StartsWithKey(const char16_t *line, QStringView key)
{
    const qsizetype n = key.size();
    const char16_t *const k = key.utf16();
#ifdef __SSE2__
    if (n >= 8 && n <= 16) {
        const auto block = [](const char16_t *at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(at)); };
        const __m128i same = _mm_and_si128(_mm_cmpeq_epi16(block(line), block(k)),
                                           _mm_cmpeq_epi16(block(line + n - 8), block(k + n - 8)));
        return _mm_movemask_epi8(same) == 0xFFFF;
    }
#endif
    if (n >= 4 && n <= 8) {
        std::uint64_t a, b, c, d;
        std::memcpy(&a, line, sizeof a);
        std::memcpy(&b, k, sizeof b);
        std::memcpy(&c, line + n - 4, sizeof c);
        std::memcpy(&d, k + n - 4, sizeof d);
        return ((a ^ b) | (c ^ d)) == 0;
    }
    return SameName(QStringView(line, n), key);
}

// The digits at the start of p as LeadingInt reads them, at most `most` (up
// to nine): their value, and where they end. Seven need no check against
// that limit: unrolled, as the values of a save are a few digits.
inline unsigned ReadDigits(const char16_t *p, int most, const char16_t **end)
{
    unsigned number = 0;
    int k = 0;
#pragma GCC unroll 7
    for (; k < 7; ++k) {
        const unsigned digit = unsigned(p[k]) - u'0';
        if (digit > 9) {
            *end = p + k;
            return number;
        }
        number = number * 10 + digit;
    }
    for (; k < most; ++k) {
        const unsigned digit = unsigned(p[k]) - u'0';
        if (digit > 9)
            break;
        number = number * 10 + digit;
    }
    *end = p + k;
    return number;
}

// Unique in the program, so that a reader fed by several line readers never
// takes one run or section for another.
std::uint64_t NewId()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

} // namespace

ProjectKey SplitProjectKey(QStringView key)
{
    qsizetype searched = 0;
    const qsizetype dash = IndexOf(key, u'-', searched);
    if (dash < 0)
        return {key, -1};
    return {key.left(dash), LeadingInt(key.sliced(dash + 1))};
}

void ProjectReader::ReadText(QStringView text, ProjectLoadReport &report)
{
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        if (inRun_ && !skipLines_ && lookups_.empty() && runMatched_ < run_->keys.size()) {
            start = runEntries(text, start, report);
            if (start >= size)
                break;
        }
        const Marks marks = FindLineMarks(text, start, searched_);
        const bool found = marks.end >= 0;
        const qsizetype end = found ? marks.end : size;
        QStringView whole(data + start, end - start);
        const qsizetype equals = marks.mark < 0 ? -1 : marks.mark - start;
        start = found ? end + 1 : size;
        if (whole.endsWith(u'\r'))
            whole.chop(1);
        if (!found && !whole.isEmpty())
            report.Damaged(QStringLiteral("the file ends in the middle of a line"));
        if (whole.size() > kMaxLineChars) [[unlikely]] {
            overlongLine(whole, report);
            continue;
        }
        const char16_t first = whole.isEmpty() ? u'x' : whole.front().unicode();
        if (!lookingUp_.empty()
            && (!lookups_.empty() || first == u'[' || ((first <= u' ' || first >= 0x80) && QChar::isSpace(first)))) {
            // A header is read by the line rules first; the profile then
            // takes the name they found (header()). Neither calls a reader's
            // Entry or Lookup at a header, so the order tells nothing.
            if (first == u'[')
                profileHeader_ = true;
            else
                profileLine(whole, equals, report);
        }
        line(whole, equals, report);
    }
    if (keysOverLimit_ > 0)
        reportKeysOverLimit(report);
    if (overlongLines_ > 0) {
        report.Damaged(overlongLines_ == 1
                           ? QStringLiteral("a line of more than %1 characters left out").arg(kMaxLineChars)
                           : QStringLiteral("%1 lines of more than %2 characters left out")
                                 .arg(overlongLines_)
                                 .arg(kMaxLineChars));
        overlongLines_ = 0;
    }
}

void ProjectReader::overlongLine(QStringView text, ProjectLoadReport &report)
{
    ++overlongLines_;
    if (!text.startsWith(u'['))
        return;
    // A header: the lines under it belong to no section that can be named.
    if (keysOverLimit_ > 0)
        reportKeysOverLimit(report);
    endSection();
    run_ = nullptr;
    inRun_ = false;
    route_ = nullptr;
    skipLines_ = true;
    lookups_.clear();
}

qsizetype ProjectReader::runEntries(QStringView text, qsizetype start, ProjectLoadReport &report)
{
    // A line must start with the run's next key and its "=": a key of a run
    // holds no "=", so that one is the line's first. A line the other rules
    // touch (blank or other first letter, overlong, the last without its end)
    // goes the general way.
    const char16_t *const data = text.utf16();
    const qsizetype size = text.size();
    const NameSet::Name *const keys = run_->keys.data();
    const std::size_t keyCount = run_->keys.size();
    const bool plain = run_->plain;
#ifdef __SSE2__
    const KeyBlocks *const blocks = run_->blocks.size() == keyCount ? run_->blocks.data() : nullptr;
#endif
    ProjectRun::Value *const values = runValues_.data();
    std::size_t matched = runMatched_;
    std::size_t first = matched; // of the entries not yet handed on
    sectionEntry_.keyRun = run_->id;
    // The reader gets the entries when the run ends or the batch is full.
    const auto handOn = [&] {
        if (route_ && matched > first)
            route_->Run(ProjectRun(sectionEntry_, keys, int(first), {values, matched - first}), report);
        first = matched;
    };
    while (matched < keyCount) {
        if (matched - first == runValues_.size())
            handOn();
        const std::size_t batchEnd = std::min(keyCount, first + runValues_.size());
        // The quick way: "key=", digits and the line's end, well inside the
        // text, as a save writes them, one after the other.
        if (plain && size >= kQuickLineChars) {
            const char16_t *line = data + start;
            // The last place a key's line may start at and take the quick way
            // is its length before this one.
            const char16_t *const quickEnd = data + (size - kQuickLineChars);
            ProjectRun::Value *value = values + (matched - first);
            bool otherKey = false;
            for (; matched < batchEnd; ++matched, ++value) {
                const qsizetype n = keys[matched].name.size();
                if (quickEnd - line < n)
                    break;
                bool same;
#ifdef __SSE2__
                if (blocks) {
                    const KeyBlocks &key = blocks[matched];
                    const auto at = [line](qsizetype offset) {
                        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(line + offset));
                    };
                    const __m128i equal = _mm_and_si128(
                        _mm_and_si128(_mm_cmpeq_epi16(at(0), key.first), _mm_cmpeq_epi16(at(key.middle), key.middleChars)),
                        _mm_cmpeq_epi16(at(key.last), key.lastChars));
                    same = _mm_movemask_epi8(equal) == 0xFFFF;
                } else
#endif
                    same = line[n] == u'=' && StartsWithKey(line, keys[matched].name);
                if (!same) {
                    otherKey = true;
                    break;
                }
                const char16_t *const valueText = line + n + 1;
                // One digit and "\r\n", most values of a save, in two
                // comparisons.
                constexpr std::uint32_t kCrLf = u'\r' | std::uint32_t(u'\n') << 16;
                const unsigned digit = unsigned(valueText[0]) - u'0';
                std::uint32_t after;
                std::memcpy(&after, valueText + 1, sizeof after);
                if (digit <= 9 && after == kCrLf) {
                    *value = {valueText, 1, int(digit), true};
                    line = valueText + 3;
                    continue;
                }
                // A sign takes the careful way: a save writes few.
                if (*valueText == u'-')
                    break;
                const char16_t *digitsEnd = nullptr;
                const unsigned number = ReadDigits(valueText, 9, &digitsEnd);
                // "\r\n" in one comparison.
                const std::uint32_t lineEnd = digitsEnd[0] | std::uint32_t(digitsEnd[1]) << 16;
                const char16_t *next;
                if (lineEnd == kCrLf)
                    next = digitsEnd + 2;
                else if (char16_t(lineEnd) == u'\n')
                    next = digitsEnd + 1;
                else
                    break; // any other value: the careful way
                *value = {valueText, std::int32_t(digitsEnd - valueText), int(number), true};
                line = next;
            }
            start = line - data;
            if (otherKey)
                break;
            if (matched == batchEnd)
                continue;
        }
        // The careful way, one line.
        const NameSet::Name &key = keys[matched];
        const qsizetype keyEnd = start + key.name.size();
        if (keyEnd >= size || data[keyEnd] != u'=')
            break;
        if (!key.name.isEmpty()) {
            const char16_t firstChar = data[start];
            if (firstChar <= u' ' || firstChar >= 0x80 || !StartsWithKey(data + start, key.name))
                break;
        }
        // A plain number ends at the line's end: read it while looking for
        // that end. LeadingInt reads nine characters alike.
        const qsizetype valueStart = keyEnd + 1;
        qsizetype i = valueStart;
        const qsizetype numberEnd = std::min(size, valueStart + 9);
        const bool negative = i < numberEnd && data[i] == u'-';
        i += negative;
        unsigned number = 0;
        for (; i < numberEnd; ++i) {
            const unsigned digit = unsigned(data[i]) - u'0';
            if (digit > 9)
                break;
            number = number * 10 + digit;
        }
        qsizetype valueEnd = i;
        qsizetype newline = i;
        // "\r\n" in one comparison.
        if (i + 1 < size && (data[i] | std::uint32_t(data[i + 1]) << 16) == (u'\r' | std::uint32_t(u'\n') << 16)) {
            newline = i + 1;
        } else if (i >= size || data[i] != u'\n') {
            newline = IndexOf(text, u'\n', searched_, i);
            if (newline < 0)
                break;
            // At or after valueStart: a "\r" there would have ended the number.
            valueEnd = data[newline - 1] == u'\r' ? newline - 1 : newline;
        }
        if (valueEnd - start > kMaxLineChars)
            break;
        values[matched - first] = {data + valueStart, std::int32_t(valueEnd - valueStart),
                                   negative ? -int(number) : int(number), valueEnd == i};
        start = newline + 1;
        ++matched;
    }
    handOn();
    runMatched_ = matched;
    return start;
}

void ProjectReader::reportKeysOverLimit(ProjectLoadReport &report)
{
    report.Skip(section_, QStringLiteral("%1 keys beyond the limit of a section").arg(keysOverLimit_));
    keysOverLimit_ = 0;
}

void ProjectReader::line(QStringView text, qsizetype equals, ProjectLoadReport &report)
{
    if (text.startsWith(u'['))
        header(text, report);
    else if (!skipLines_)
        entry(text, equals, report);
}

ProjectSectionReader *ProjectReader::familyReader()
{
    if (!familyRouted_ || !SameName(family_, routedFamily_)) {
        routedFamily_ = family_;
        familyRoute_ = readers_.value(family_, nullptr);
        familyRouted_ = true;
        numberedPlace_ = kPlaceUnknown;
    }
    return familyRoute_;
}

inline void ProjectReader::endSection()
{
    // A section that left its run gives the run of its kind.
    if (run_ && !inRun_) [[unlikely]] {
        run_->SetKeys(keysSeen_.Names());
        run_->id = NewId();
    }
    if (keysSeen_.Size() > 0)
        keysSeen_.Clear();
}

inline void ProjectReader::startKeyRun()
{
    // At most one run is of a kind; most often the section before's.
    if (!run_ || run_->ownHeader != ownHeader_ || !SameName(run_->family, entryFamily_))
        findKeyRun();
    runMatched_ = 0;
    inRun_ = true;
}

void ProjectReader::findKeyRun()
{
    run_ = nullptr;
    for (KeyRun &run : runs_) {
        if (run.ownHeader == ownHeader_ && SameName(run.family, entryFamily_)) {
            run_ = &run;
            return;
        }
    }
    run_ = &runs_[nextRun_++ % runs_.size()];
    run_->family = entryFamily_;
    run_->ownHeader = ownHeader_;
    run_->keys.clear(); // keeps its room
    run_->plain = true;
    run_->id = 0;
}

void ProjectReader::KeyRun::SetKeys(const std::vector<NameSet::Name> &names)
{
    keys = names; // into the room of the keys before: sections come by the thousand
    plain = std::all_of(keys.begin(), keys.end(), [](const NameSet::Name &key) {
        const char16_t first = key.name.isEmpty() ? u' ' : key.name.front().unicode();
        return first > u' ' && first < 0x80 && key.name.size() <= kMaxLineChars - kQuickLineChars;
    });
    blocks.clear();
#ifdef __SSE2__
    const bool fit = std::all_of(keys.begin(), keys.end(), [](const NameSet::Name &key) {
        return key.name.size() + 1 >= 8 && key.name.size() + 1 <= 24;
    });
    if (!plain || !fit)
        return;
    for (const NameSet::Name &key : keys) {
        // "key=" in three blocks of eight that overlap as the length asks.
        char16_t text[24];
        const qsizetype size = key.name.size() + 1;
        std::copy(key.name.utf16(), key.name.utf16() + key.name.size(), text);
        text[size - 1] = u'=';
        KeyBlocks made;
        made.middle = (size - 8) / 2;
        made.last = size - 8;
        const auto block = [&text](qsizetype at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i *>(text + at));
        };
        made.first = block(0);
        made.middleChars = block(made.middle);
        made.lastChars = block(made.last);
        blocks.push_back(made);
    }
#endif
}

void ProjectReader::leaveKeyRun()
{
    inRun_ = false;
    for (std::size_t i = 0; i < runMatched_; ++i)
        keysSeen_.InsertHashed(run_->keys[i].name, run_->keys[i].hash);
}

std::ptrdiff_t ProjectReader::NumberedSections::Place(QStringView family, bool add)
{
    for (std::size_t i = 0; i < families_.size(); ++i) {
        if (SameName(families_[i].name, family))
            return std::ptrdiff_t(i);
    }
    if (!add || families_.size() >= kMaxFamilies)
        return -1;
    families_.push_back({family, {}});
    return std::ptrdiff_t(families_.size() - 1);
}

namespace {

// The number after a header's "-" when it is written as a save writes it
// (digits, no zeros in front, at most kMaxDigits): two such names are the
// same when their families and numbers are. -1 for any other.
int WrittenNumber(QStringView digits)
{
    constexpr qsizetype kMaxDigits = 5;
    if (digits.isEmpty() || digits.size() > kMaxDigits || (digits.size() > 1 && digits.front() == u'0'))
        return -1;
    int number = 0;
    for (const QChar c : digits) {
        const unsigned digit = unsigned(c.unicode()) - u'0';
        if (digit > 9)
            return -1;
        number = number * 10 + int(digit);
    }
    return number;
}

} // namespace

bool ProjectReader::seenSection(int number, int digits)
{
    if (digits >= 0)
        return digitSections_.Contains(digits);
    const std::ptrdiff_t place = number < 0 ? -1 : numberedSeen_.Place(family_, false);
    return place >= 0 ? numberedSeen_.Contains(place, number) : sectionsSeen_.Contains(section_);
}

void ProjectReader::header(QStringView text, ProjectLoadReport &report)
{
    if (keysOverLimit_ > 0)
        reportKeysOverLimit(report);
    endSection();
    // The name runs to the first "]"; a family's to the first "-" in it.
    const Marks marks = FindMarks<u']', u'-'>(text, 1, searched_);
    section_ = marks.end < 0 ? QStringView(u"") : text.sliced(1, marks.end - 1);
    const qsizetype dash = marks.end < 0 || marks.mark < 0 ? -1 : marks.mark - 1;
    // The number as a save writes it: the same LeadingInt reads.
    const int written = dash < 0 ? -1 : WrittenNumber(section_.sliced(dash + 1));
    route_ = nullptr;
    bool numberMissing = false;
    if (dash >= 0) {
        family_ = section_.left(dash);
        familyNumber_ = written >= 0 ? written : LeadingInt(section_.sliced(dash + 1));
    } else {
        route_ = readers_.value(section_, nullptr);
        // "[LAYER]" names no layer: its lines must not fall to number 0.
        numberMissing = route_ && route_->NumberedFamily(section_);
    }
    if (route_) {
        entryFamily_ = section_;
        entryNumber_ = 0;
        ownHeader_ = true;
    } else {
        entryFamily_ = family_;
        entryNumber_ = familyNumber_;
        ownHeader_ = dash >= 0;
        // Most often the family of the header before.
        route_ = familyRouted_ && SameName(family_, routedFamily_) ? familyRoute_ : familyReader();
    }
    sectionEntry_.section = section_;
    sectionEntry_.family = entryFamily_;
    sectionEntry_.number = entryNumber_;
    sectionEntry_.ownHeader = ownHeader_;
    sectionEntry_.sectionId = NewId();
    startKeyRun();
    // While there is room the insert tells a repeat.
    const int digits = dash < 0 ? WrittenNumber(section_) : -1;
    const bool full = sectionsSeen_.Size() + numberedSeen_.Size() + digitSections_.Size() >= kMaxSections;
    const bool repeated = full ? seenSection(written, digits) : !insertSection(written, digits);
    skipLines_ = full || repeated || numberMissing;
    if (skipLines_) [[unlikely]] {
        if (repeated)
            report.Skip(section_, QStringLiteral("repeated section ignored"));
        else if (full)
            report.Skip(section_, QStringLiteral("more sections than a project holds"));
        else
            report.Skip(section_, QStringLiteral("section without its number"));
    }
    if (profileHeader_) {
        profileHeader_ = false;
        profileHeader(text, dash >= 0, report);
    }
}

inline bool ProjectReader::insertSection(int number, int digits)
{
    if (digits >= 0)
        return digitSections_.Insert(digits);
    // family_ is the section's own: the family of the last header routed.
    if (number >= 0) {
        if (numberedPlace_ == kPlaceUnknown) [[unlikely]]
            numberedPlace_ = numberedSeen_.Place(family_, true);
        if (numberedPlace_ >= 0) [[likely]]
            return numberedSeen_.Insert(numberedPlace_, number);
    }
    return sectionsSeen_.Insert(section_);
}

void ProjectReader::entry(QStringView text, qsizetype equals, ProjectLoadReport &report)
{
    ProjectEntry &entry = sectionEntry_;
    entry.keyRun = 0;
    entry.hasInt = false;
    if (equals >= 0) {
        entry.key = text.left(equals);
        entry.value = text.sliced(equals + 1);
    } else {
        entry.key = entry.value = text.left(0);
    }
    if (IsCameraPasswordKey(entry.key))
        return;
    if (inRun_) {
        if (runMatched_ < run_->keys.size() && SameName(run_->keys[runMatched_].name, entry.key)) {
            entry.keyHash = run_->keys[runMatched_].hash;
            entry.keyRun = run_->id;
            entry.keyPlace = int(runMatched_++);
            if (route_)
                route_->Entry(entry, report);
            return;
        }
        leaveKeyRun();
    }
    if (keysSeen_.Size() >= kMaxKeysPerSection) {
        if (!keysSeen_.Contains(entry.key))
            ++keysOverLimit_;
        return;
    }
    entry.keyHash = NameSet::ExactHash(entry.key);
    if (!keysSeen_.InsertHashed(entry.key, entry.keyHash))
        return;
    if (route_)
        route_->Entry(entry, report);
}

namespace {

// A line as the profile rules read it. "[name]" and "key=value" with no
// blank at either end of a name or value and no quote around the value, as
// every line a save writes is, need no trimming.
// A character at the end of a name or value that no profile rule trims or
// unquotes.
bool PlainNameChar(char16_t c)
{
    return c > u' ' && c < 0x7F;
}

// equals: where the first "=" of the text stands, -1 when none.
ProfileLine ParseProjectProfileLine(QStringView text, qsizetype equals, qsizetype &searched)
{
    const auto plain = PlainNameChar;
    if (text.startsWith(u'[')) {
        const qsizetype close = IndexOf(text, u']', searched, 1);
        if (close > 1 && plain(text[1].unicode()) && plain(text[close - 1].unicode()))
            return ProfileLine{ProfileLine::Section, text.sliced(1, close - 1), {}};
    } else if (!text.isEmpty() && plain(text.front().unicode())) {
        if (equals > 0 && plain(text[equals - 1].unicode())) {
            const QStringView value = text.sliced(equals + 1);
            if (value.isEmpty()
                || (plain(value.front().unicode()) && plain(value.back().unicode()) && value.front() != u'"'
                    && value.front() != u'\''))
                return ProfileLine{ProfileLine::Key, text.first(equals), value};
        }
    }
    return ParseProfileLine(text);
}

} // namespace

inline void ProjectReader::profileHeader(QStringView text, bool dashed, ProjectLoadReport &report)
{
    // header() took the name up to the first "]" (none: empty): as the
    // profile takes it when it needs no trimming.
    const qsizetype close = section_.size() + 1;
    if (close > 1 && close < text.size() && text[close] == u']' && PlainNameChar(text[1].unicode())
        && PlainNameChar(text[close - 1].unicode())) [[likely]] {
        // A family's header most often: no reader looks it up.
        if (dashed && lookingUpWithDash_.empty()) {
            lookups_.clear();
            lookupSection_ = section_;
            return;
        }
        return lookUpSection(section_, dashed);
    }
    profileLine(text, IndexOf(text, u'=', searched_), report);
}

void ProjectReader::lookUpSection(QStringView name, bool dashed)
{
    lookupSection_ = name;
    lookups_.clear();
    for (ProjectSectionReader *reader : dashed ? lookingUpWithDash_ : lookingUp_) {
        if (reader->LooksUp(name))
            lookups_.push_back(reader);
    }
    if (lookups_.empty())
        return;
    // Only the first section of a name counts; letter case tells no digits
    // apart.
    const int digits = WrittenNumber(name);
    if (lookupSectionsSeen_.Size() + lookupDigitSections_.Size() >= kMaxSections
        || !(digits >= 0 ? lookupDigitSections_.Insert(digits) : lookupSectionsSeen_.Insert(name))) {
        lookups_.clear();
        return;
    }
    // The keys met count within the section: only read while it is looked up.
    lookupKeysSeen_.Clear();
    lookupKeys_.clear();
}

void ProjectReader::profileLine(QStringView text, qsizetype equals, ProjectLoadReport &report)
{
    const ProfileLine parsed = ParseProjectProfileLine(text, equals, searched_);
    if (parsed.kind == ProfileLine::Section)
        return lookUpSection(parsed.name, IndexOf(parsed.name, u'-', searched_) >= 0);
    if (parsed.kind != ProfileLine::Key || lookups_.empty() || IsCameraPasswordKey(parsed.name))
        return;
    if (!firstLookupKey(parsed.name))
        return;
    for (ProjectSectionReader *reader : lookups_)
        reader->Lookup(lookupSection_, parsed.name, parsed.value, report);
}

bool ProjectReader::firstLookupKey(QStringView key)
{
    // A looked-up section holds a few keys: compared one by one, no hash,
    // until there are more.
    if (lookupKeysSeen_.Size() == 0) {
        for (const QStringView seen : lookupKeys_) {
            if (SameNameIgnoringCase(seen, key))
                return false;
        }
        if (lookupKeys_.size() < kFewLookupKeys) {
            lookupKeys_.push_back(key);
            return true;
        }
        for (const QStringView seen : lookupKeys_)
            lookupKeysSeen_.Insert(seen);
    }
    return lookupKeysSeen_.Size() < kMaxKeysPerSection && lookupKeysSeen_.Insert(key);
}

void ProjectReader::Finish(ProjectLoadReport &report)
{
    for (ProjectSectionReader *reader : order_)
        reader->Finish(report);
}

std::optional<QString> ReadProjectText(const QString &path)
{
    std::optional<DecodedText> decoded = TextFile::Read(path);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->text);
}

} // namespace slate
