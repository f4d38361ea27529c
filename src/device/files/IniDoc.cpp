#include "device/files/IniDoc.h"

#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"
#include "device/files/TextFile.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>

namespace slate {

namespace {

// The old readers took at most this many characters of a number.
constexpr int kNumberChars = 9;

int readNumber(const std::optional<ProfileFile> &file, const QString &section, QStringView key)
{
    const std::optional<QString> value = file ? file->Value(section, key) : std::nullopt;
    return value ? LeadingInt(QStringView(*value).left(kNumberChars)) : 0;
}

} // namespace

IniDoc::Entry &IniDoc::Add(const QString &section, const QString &key)
{
    // Writers set the keys of one section in a row: the last one is tried first.
    if (sections_.empty() || sections_[last_].name != section) {
        auto found = index_.constFind(section);
        if (found == index_.cend()) {
            found = index_.insert(section, sections_.size());
            sections_.push_back(Section{section});
        }
        last_ = *found;
    }
    const int at = entries_++;
    if ((std::size_t(at) >> kChunkShift) == chunks_.size())
        chunks_.push_back(std::make_unique<Entry[]>(std::size_t(1) << kChunkShift));
    Section &s = sections_[last_];
    (s.last < 0 ? s.first : entry(s.last).next) = at;
    s.last = at;
    Entry &added = entry(at);
    added.key = key;
    return added;
}

void IniDoc::SetValue(const QString &section, const QString &key, const QString &value)
{
    Add(section, key).text = value;
}

void IniDoc::SetNumber(const QString &section, const QString &key, qint64 value)
{
    Entry &entry = Add(section, key);
    entry.number = value;
    entry.numeric = true;
}

void IniDoc::DropKeys(const std::function<bool(const QString &key)> &drop)
{
    for (int at = 0; at < entries_; ++at) {
        Entry &e = entry(at);
        e.dropped = e.dropped || drop(e.key);
    }
}

namespace {

// Appends text at out as UTF-16LE, a CR, LF or NUL written as a blank so no
// text can start a line of its own; returns the end. Copied in bulk (the
// bytes need not be aligned), then the rare line breaks blanked.
char *putOneLine(char *out, QStringView text)
{
    if (text.isEmpty()) // an empty view may have no data to copy from
        return out;
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.utf16()[i];
        if (u == u'\r' || u == u'\n' || u == u'\0')
            qToLittleEndian<char16_t>(u' ', out + 2 * i);
    }
    return out + 2 * text.size();
}

char *put(char *out, QStringView text)
{
    if (text.isEmpty())
        return out;
    qToLittleEndian<char16_t>(text.utf16(), text.size(), out);
    return out + 2 * text.size();
}

} // namespace

namespace {

// The digits of a number, sign first, written backwards from the end of buf;
// returns how many.
int Digits(qint64 value, char16_t (&buf)[24])
{
    // Through the unsigned value: the smallest number has no positive twin.
    quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
    int n = 0;
    do {
        buf[23 - n++] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        buf[23 - n++] = u'-';
    return n;
}

} // namespace

qsizetype IniDoc::TextSize() const
{
    qsizetype size = 0;
    for (const Section &section : sections_) {
        size += section.name.size() + 4; // [name] CR LF
        for (int at = section.first; at >= 0; at = entry(at).next) {
            const Entry &e = entry(at);
            if (e.dropped)
                continue;
            char16_t digits[24];
            size += e.key.size() + (e.numeric ? Digits(e.number, digits) : e.text.size()) + 3; // = CR LF
        }
    }
    return size;
}

void IniDoc::PutText(char *out) const
{
    for (const Section &section : sections_) {
        out = put(out, u"[");
        out = putOneLine(out, section.name);
        out = put(out, u"]\r\n");
        for (int at = section.first; at >= 0; at = entry(at).next) {
            const Entry &e = entry(at);
            if (e.dropped)
                continue;
            out = putOneLine(out, e.key);
            out = put(out, u"=");
            if (e.numeric) {
                char16_t digits[24];
                const int n = Digits(e.number, digits);
                out = put(out, QStringView(digits + 24 - n, n));
            } else {
                out = putOneLine(out, e.text);
            }
            out = put(out, u"\r\n");
        }
    }
}

QString IniDoc::Text() const
{
    const QByteArray bytes = Utf16LeWithMark();
    QString text((bytes.size() - 2) / 2, Qt::Uninitialized);
    if (!text.isEmpty())
        qFromLittleEndian<char16_t>(bytes.constData() + 2, text.size(), text.data());
    return text;
}

QByteArray IniDoc::Utf16LeWithMark() const
{
    // Sized first and written in place: one buffer for the whole file.
    QByteArray bytes(2 + 2 * TextSize(), Qt::Uninitialized);
    bytes[0] = '\xFF';
    bytes[1] = '\xFE';
    PutText(bytes.data() + 2);
    return bytes;
}

bool IniDoc::SaveFile(const QString &path) const
{
    std::lock_guard lock(ProfileFileLock(path));
    QString text;
    if (QFileInfo::exists(path)) {
        auto old = TextFile::Read(path);
        if (!old || !old->reliable)
            return false;
        text = old->text;
        // Lines appended to a last line without its line end would join it.
        if (!text.isEmpty() && !text.endsWith(u'\n'))
            text += QStringLiteral("\r\n");
    }
    text += Text();
    const bool written = TextFile::WriteBytes(path, EncodeUtf16LeWithMark(text));
    ForgetCachedProfile(path);
    return written;
}

bool IniDoc::WriteFile(const QString &path) const
{
    std::lock_guard lock(ProfileFileLock(path));
    const bool written = TextFile::WriteBytes(path, Utf16LeWithMark());
    ForgetCachedProfile(path);
    return written;
}

void ReadSeamsFromIni(std::uint16_t outputPort, int &left, int &top, int &right, int &bottom,
                      const QString &path)
{
    const auto file = ProfileFile::Load(path);
    const QString section = QString::number(outputPort);
    left = readNumber(file, section, u"LEFTSEAM");
    top = readNumber(file, section, u"TOPSEAM");
    right = readNumber(file, section, u"RIGHTSEAM");
    bottom = readNumber(file, section, u"BOTTOMSEAM");
}

int ReadSplitTypeFromIni(std::uint16_t outputPort, const QString &path)
{
    const int type = readNumber(ProfileFile::Load(path), QString::number(outputPort), u"WNDSPLITTYPE");
    return type >= 0 && type <= 12 ? type : 0;
}

} // namespace slate
