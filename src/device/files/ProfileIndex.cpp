/*
 * Answers profile lookups from one kept text without splitting it up front. findSection reads
 * headers forward from where the last scan stopped, remembering the first header of each name and
 * where its body starts; indexKeys maps that body's keys only when the section is first asked for.
 * Value holds lock_ across both steps because they fill the mutable maps and scanned_.
 * HasLineLongerThan and ReadsAsNothing read only text_, which nothing changes after construction.
 */
#include "device/files/ProfileIndex.h"

#include "device/files/Profile.h"

namespace slate {

namespace {

char16_t folded(QChar c)
{
    // ASCII letters are lowered directly, so 'S' (0x53) becomes 's' (0x73); every other unit goes
    // through Qt's case folding, one UTF-16 unit at a time.
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
    return c.toCaseFolded().unicode();
}

// The line that starts at `start` (without its line end) and where the next one starts.
QStringView lineAt(QStringView text, qsizetype start, qsizetype &next)
{
    // The '\r' of a CRLF line stays in the view. next is one past the '\n', or size()+1 on the
    // last line, which ends every scan loop.
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0)
        end = text.size();
    next = end + 1;
    return text.sliced(start, end - start);
}

// Most lines are keys: only one whose first non-blank is '[' needs parsing.
bool mayBeSection(QStringView line)
{
    for (const QChar c : line) {
        if (!c.isSpace())
            return c == u'[';
    }
    return false;
}

} // namespace

std::size_t FoldedNameHash::operator()(QStringView name) const noexcept
{
    // FNV-1a over the folded units, so names that FoldedNameEqual takes as equal hash alike.
    std::size_t h = 14695981039346656037ULL;
    for (const QChar c : name) {
        h ^= folded(c);
        h *= 1099511628211ULL;
    }
    return h;
}

bool FoldedNameEqual::operator()(QStringView a, QStringView b) const noexcept
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && folded(a[i]) != folded(b[i]))
            return false;
    }
    return true;
}

ProfileIndex::ProfileIndex(QString text) : text_(std::move(text)) {}

std::optional<QString> ProfileIndex::Value(QStringView sectionName, QStringView key) const
{
    std::lock_guard lock(lock_);
    Section *section = findSection(sectionName);
    if (!section)
        return std::nullopt;
    if (!section->indexed)
        indexKeys(*section);
    const auto found = section->keys.find(key);
    if (found == section->keys.end())
        return std::nullopt;
    return found->second;
}

bool ProfileIndex::HasLineLongerThan(qsizetype chars) const
{
    // A text no longer than chars cannot hold a longer line.
    if (text_.size() <= chars)
        return false;
    const QStringView text = text_;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype next = 0;
        QStringView line = lineAt(text, start, next);
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.size() > chars)
            return true;
        start = next;
    }
    return false;
}

bool ProfileIndex::ReadsAsNothing() const
{
    const QStringView text = text_;
    bool anyLine = false;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype next = 0;
        const QStringView line = lineAt(text, start, next);
        if (ParseProfileLine(line).kind != ProfileLine::Other)
            return false;
        anyLine = anyLine || !line.trimmed().isEmpty();
        start = next;
    }
    // True only when some line is non-blank: an empty or all-blank text gives false, while
    // "note\n\n" gives true.
    return anyLine;
}

ProfileIndex::Section *ProfileIndex::findSection(QStringView name) const
{
    if (const auto found = sections_.find(name); found != sections_.end())
        return &found->second;
    const QStringView text = text_;
    // A miss continues from scanned_ and records every header it passes, so each line is read for
    // headers at most once. An absent name scans to the end once, and later misses cost only the
    // map lookup.
    while (scanned_ < text.size()) {
        qsizetype next = 0;
        const QStringView line = lineAt(text, scanned_, next);
        scanned_ = next;
        if (!mayBeSection(line))
            continue;
        const ProfileLine parsed = ParseProfileLine(line);
        if (parsed.kind != ProfileLine::Section)
            continue;
        // Only the first section of a name counts.
        const auto [at, added] = sections_.try_emplace(parsed.name.toString());
        if (!added)
            continue;
        at->second.body = next;
        if (FoldedNameEqual()(parsed.name, name))
            return &at->second;
    }
    return nullptr;
}

void ProfileIndex::indexKeys(Section &section) const
{
    const QStringView text = text_;
    for (qsizetype start = section.body; start < text.size();) {
        qsizetype next = 0;
        const ProfileLine parsed = ParseProfileLine(lineAt(text, start, next));
        start = next;
        // The scan stops at the next header of any name, so a later section of the same name adds
        // no keys, and try_emplace keeps the first of a repeated key.
        if (parsed.kind == ProfileLine::Section)
            break;
        if (parsed.kind == ProfileLine::Key)
            section.keys.try_emplace(parsed.name.toString(), parsed.value.toString());
    }
    section.indexed = true;
}

} // namespace slate
