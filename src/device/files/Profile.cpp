/*
 * Reads, edits and writes INI text as whole lines. ParseProfileLine classifies one line, and
 * ProfileFile keeps every line of a file along with the encoding it was read in, finds values by
 * scanning from the top, edits lines in place, and Encode turns the lines back into bytes. Reads
 * by path go through the cache. Each write takes the path's lock, loads the file, refuses one that
 * is not reliable, edits it, writes it whole and then drops the cached copy, so the next read sees
 * the new bytes.
 */
#include "device/files/Profile.h"

#include "device/files/ProfileCache.h"

#include "platform/LegacyCodePage.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <map>
#include <memory>

namespace slate {

// The returned views point into line, so the caller must keep that text alive while using them. A
// leading '[' wins over '=', so "[a]=b" is the section "a". A header with no ']' takes the rest of
// the line as its name, so "[Main" names "Main". For example, "  Colour = 'red' " gives the key
// "Colour" with the value "red", and a line with neither a leading '[' nor any '=' stays Other.
ProfileLine ParseProfileLine(QStringView line)
{
    ProfileLine out;
    const QStringView text = line.trimmed();
    if (text.startsWith(u'[')) {
        out.kind = ProfileLine::Section;
        QStringView name = text.sliced(1);
        const qsizetype close = name.indexOf(u']');
        if (close >= 0)
            name.truncate(close);
        out.name = name.trimmed();
        return out;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return out;
    out.kind = ProfileLine::Key;
    out.name = text.first(eq).trimmed();
    QStringView value = text.sliced(eq + 1).trimmed();
    // Quotes are dropped only when the same quote character opens and closes a value of at least
    // two characters; a mismatched pair or a lone quote is kept.
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'')
        && value.back() == value.front())
        value = value.sliced(1, value.size() - 2);
    out.value = value;
    return out;
}

namespace {

// Bytes beyond ASCII that happen to form valid UTF-8 would be read as UTF-8,
// and a start such as "þÿ" in a code page as the mark of UTF-16.
bool couldPassForAnotherForm(const QByteArray &bytes)
{
    // A code-page text counts when it starts with either UTF-16 mark, or when it has a byte above
    // 0x7F and still decodes as UTF-8 without error; an all-ASCII text never counts.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // decode() is lazy until converted
    return !utf8.hasError();
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileFile::ProfileFile(const DecodedText &decoded)
    : lines_(SplitTextLines(decoded.text))
    , encoding_(decoded.encoding)
    , utf8Mark_(decoded.utf8Mark)
    , codePage_(decoded.codePage)
    , reliable_(decoded.reliable)
{
}

std::optional<ProfileFile> ProfileFile::Load(const QString &path)
{
    if (!QFileInfo::exists(path))
        return ProfileFile();
    auto decoded = TextFile::Read(path);
    // An existing file that cannot be read gives nullopt rather than an empty file, so the writers
    // below refuse it instead of replacing its contents.
    if (!decoded)
        return std::nullopt;
    return ProfileFile(*decoded);
}

std::optional<QString> ProfileFile::Value(QStringView section, QStringView key) const
{
    bool seenSection = false;
    bool inSection = false;
    for (const QString &line : lines_) {
        const ProfileLine parsed = ParseProfileLine(line);
        // Trace for the lines "[A]", "x=1", "[B]", "[a]", "y=2" when looking up A/y: [A] is
        // entered, [B] ends it with nullopt, and the later [a] is never searched. Keys before the
        // first header are never found, since inSection starts false.
        if (parsed.kind == ProfileLine::Section) {
            if (inSection)
                return std::nullopt; // only the first section of a name counts
            inSection = !seenSection && sameName(parsed.name, section);
            seenSection = seenSection || inSection;
        } else if (inSection && parsed.kind == ProfileLine::Key && sameName(parsed.name, key)) {
            return parsed.value.toString();
        }
    }
    return std::nullopt;
}

void ProfileFile::SetValue(const QString &sectionIn, const QString &keyIn, const QString &valueIn)
{
    const QString section = OneLineText(sectionIn).trimmed();
    const QString key = OneLineText(keyIn).trimmed();
    const QString newLine = key + QLatin1Char('=') + OneLineText(valueIn);

    qsizetype sectionLine = -1;
    qsizetype lastContent = -1; // the section's last non-blank line
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const ProfileLine parsed = ParseProfileLine(lines_[i]);
        // Until the section header is met only headers matter; lastContent starts at the header,
        // so a key added to an empty section goes right after it.
        if (sectionLine < 0) {
            if (parsed.kind == ProfileLine::Section && sameName(parsed.name, section))
                sectionLine = lastContent = i;
            continue;
        }
        if (parsed.kind == ProfileLine::Section)
            break;
        if (parsed.kind == ProfileLine::Key && sameName(parsed.name, key)) {
            lines_[i] = newLine;
            return;
        }
        // Blank lines at the end of a section do not move lastContent, so an added key goes before
        // them: "[A]", "x=1", "", "[B]" with y set gives "[A]", "x=1", "y=…", "", "[B]".
        if (!QStringView(lines_[i]).trimmed().isEmpty())
            lastContent = i;
    }
    if (sectionLine >= 0) {
        lines_.insert(lastContent + 1, newLine);
        return;
    }
    lines_.append(QLatin1Char('[') + section + QLatin1Char(']'));
    lines_.append(newLine);
}

void ProfileFile::RemoveSections(const std::function<bool(QStringView name)> &remove)
{
    QStringList kept;
    bool dropping = false;
    for (const QString &line : lines_) {
        const ProfileLine parsed = ParseProfileLine(line);
        // Each header decides the fate of its lines up to the next header. Lines before the first
        // header are always kept, and with no remove function nothing is dropped.
        if (parsed.kind == ProfileLine::Section)
            dropping = remove && remove(parsed.name);
        if (!dropping)
            kept.append(line);
    }
    lines_ = std::move(kept);
}

QByteArray ProfileFile::Encode() const
{
    QString text;
    for (const QString &line : lines_)
        text += line + QStringLiteral("\r\n");
    switch (encoding_) {
    case TextEncoding::Utf8: {
        QByteArray out = utf8Mark_ ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
        return out + text.toUtf8();
    }
    case TextEncoding::CodePage:
        // Kept only while the next read cannot take it for another form.
        if (auto bytes = platform::encodeCodePage(text, codePage_.constData());
            bytes && !couldPassForAnotherForm(*bytes))
            return *bytes;
        // When the code page gives no bytes, or gives bytes that could be misread, control falls
        // through to UTF-16LE with the mark below.
        break;
    case TextEncoding::Utf16Be:
        return EncodeUtf16BeWithMark(text);
    case TextEncoding::Utf16Le:
        break;
    }
    return EncodeUtf16LeWithMark(text);
}

QString ReadProfileString(const QString &path, QStringView section, QStringView key,
                          const QString &fallback, int maxChars)
{
    std::optional<QString> value = CachedProfileValue(path, section, key);
    if (!value)
        return fallback;
    if (maxChars >= 0 && value->size() > maxChars)
        value->truncate(maxChars);
    return *value;
}

bool WriteProfileString(const QString &path, const QString &section, const QString &key,
                        const QString &value, FileAccess access)
{
    // The lock is taken before the cache check, so no other write through ProfileFileLock can
    // change the file between the check and the rewrite.
    std::lock_guard lock(ProfileFileLock(path));
    // A value the file already gives back as it stands needs no rewrite, which
    // for a large file is the cost of reading, writing and parsing it again.
    if (CachedProfileValue(path, section, key) == value)
        return true;
    // This point is also reached when the key is missing, since nullopt never equals a text, and
    // when the value differs only in letter case, since the comparison is exact.
    auto file = ProfileFile::Load(path);
    if (!file || !file->reliable())
        return false;
    file->SetValue(section, key, value);
    std::optional<QFileDevice::Permissions> permissions;
    if (access == FileAccess::OwnerOnly)
        permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const bool written =
        TextFile::WriteBytes(path, file->Encode(), permissions, nullptr, platform::PermissionsFor::NewFile);
    // The cached copy is dropped whether or not the write succeeded, so the next read goes to the
    // disk.
    ForgetCachedProfile(path);
    return written;
}

bool EditProfileFile(const QString &path, const std::function<void(ProfileFile &file)> &edit)
{
    std::lock_guard lock(ProfileFileLock(path));
    auto file = ProfileFile::Load(path);
    if (!file || !file->reliable())
        return false;
    if (edit)
        edit(*file);
    const bool written = TextFile::WriteBytes(path, file->Encode(), std::nullopt);
    ForgetCachedProfile(path);
    return written;
}

std::mutex &ProfileFileLock(const QString &path)
{
    static std::mutex registryLock;
    // Never shrinks: one small entry per file the program has written.
    static std::map<QString, std::unique_ptr<std::mutex>> locks;
    // Paths are keyed by their absolute form, so "a.ini" and "/dir/a.ini" share one lock when the
    // working folder is /dir.
    const QString key = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(registryLock);
    // operator[] adds an empty slot for a new path. Entries are never removed, so the returned
    // mutex stays valid after registryLock is released.
    auto &slot = locks[key];
    if (!slot)
        slot = std::make_unique<std::mutex>();
    return *slot;
}

QString OneLineText(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Each such character becomes one blank, so the length is kept: "a\r\nb" gives "a  b".
        if (c == u'\r' || c == u'\n' || c == u'\0')
            c = u' ';
    }
    return out;
}

} // namespace slate
