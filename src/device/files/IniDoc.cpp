#include "device/files/IniDoc.h"

#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"
#include "device/files/TextFile.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>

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

void IniDoc::SetNumbers(const QString &section, std::span<const QString> keys, std::span<const qint64> values)
{
    Q_ASSERT(keys.size() == values.size());
    const std::size_t count = std::min(keys.size(), values.size());
    for (std::size_t from = 0; from < count; from += kMaxRun) {
        Entry &run = Add(section, QString());
        run.runKeys = keys.data() + from;
        run.runFirst = std::uint32_t(runValues_.size());
        run.runCount = std::uint32_t(std::min(kMaxRun, count - from));
        runValues_.insert(runValues_.end(), values.begin() + qsizetype(from),
                          values.begin() + qsizetype(from + run.runCount));
    }
}

void IniDoc::DropKeys(const std::function<bool(const QString &key)> &drop)
{
    // A run's keys are tested once per table: the runs of one writer share it.
    struct Tested {
        const QString *keys;
        std::uint32_t count;
        std::uint64_t dropped;
    };
    std::vector<Tested> tested;
    for (int at = 0; at < entries_; ++at) {
        Entry &e = entry(at);
        if (!e.runKeys) {
            e.dropped = e.dropped || drop(e.key);
            continue;
        }
        auto found = std::find_if(tested.begin(), tested.end(), [&e](const Tested &t) {
            return t.keys == e.runKeys && t.count == e.runCount;
        });
        if (found == tested.end()) {
            std::uint64_t dropped = 0;
            for (std::uint32_t k = 0; k < e.runCount; ++k)
                if (drop(e.runKeys[k]))
                    dropped |= std::uint64_t(1) << k;
            found = tested.insert(tested.end(), Tested{e.runKeys, e.runCount, dropped});
        }
        e.runDropped |= found->dropped;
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

// One ASCII character as UTF-16LE.
char *putAscii(char *out, char c)
{
    out[0] = c;
    out[1] = 0;
    return out + 2;
}

char *putLineEnd(char *out)
{
    return putAscii(putAscii(out, '\r'), '\n');
}

// Through the unsigned value: the smallest number has no positive twin.
quint64 magnitudeOf(qint64 value)
{
    return value < 0 ? 0 - quint64(value) : quint64(value);
}

// How many characters a number is written in, sign included.
int numberLength(qint64 value)
{
    quint64 magnitude = magnitudeOf(value);
    int n = value < 0 ? 2 : 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++n;
    }
    return n;
}

// The digits of a number, sign first, as QString::number writes them.
char *putNumber(char *out, qint64 value)
{
    if (value < 0)
        out = putAscii(out, '-');
    char16_t digits[20];
    int first = 20;
    quint64 magnitude = magnitudeOf(value);
    do {
        digits[--first] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    qToLittleEndian<char16_t>(digits + first, 20 - first, out);
    return out + 2 * (20 - first);
}

// The "key=" of every key of a run's table, encoded once per write: the runs
// of one writer share the table.
class RunPrefixes {
public:
    const std::vector<QByteArray> &For(const QString *keys, std::uint32_t count)
    {
        if (last_ < tables_.size() && tables_[last_].keys == keys && tables_[last_].prefixes.size() == count)
            return tables_[last_].prefixes;
        for (last_ = 0; last_ < tables_.size(); ++last_)
            if (tables_[last_].keys == keys && tables_[last_].prefixes.size() == count)
                return tables_[last_].prefixes;
        Table &table = tables_.emplace_back();
        table.keys = keys;
        for (std::uint32_t k = 0; k < count; ++k) {
            QByteArray prefix(2 * (keys[k].size() + 1), Qt::Uninitialized);
            putAscii(putOneLine(prefix.data(), keys[k]), '=');
            table.prefixes.push_back(std::move(prefix));
        }
        return table.prefixes;
    }

private:
    struct Table {
        const QString *keys = nullptr;
        std::vector<QByteArray> prefixes;
    };
    std::vector<Table> tables_;
    std::size_t last_ = 0;
};

} // namespace

qsizetype IniDoc::TextSize() const
{
    qsizetype size = 0;
    for (const Section &section : sections_) {
        size += section.name.size() + 4; // [name] CR LF
        for (int at = section.first; at >= 0; at = entry(at).next) {
            const Entry &e = entry(at);
            if (e.runKeys) {
                const qint64 *values = runValues_.data() + e.runFirst;
                for (std::uint32_t k = 0; k < e.runCount; ++k)
                    if (!(e.runDropped >> k & 1))
                        size += e.runKeys[k].size() + numberLength(values[k]) + 3; // = CR LF
                continue;
            }
            if (e.dropped)
                continue;
            size += e.key.size() + (e.numeric ? numberLength(e.number) : e.text.size()) + 3;
        }
    }
    return size;
}

void IniDoc::PutText(char *out) const
{
    RunPrefixes runPrefixes;
    for (const Section &section : sections_) {
        out = putAscii(out, '[');
        out = putOneLine(out, section.name);
        out = putLineEnd(putAscii(out, ']'));
        for (int at = section.first; at >= 0; at = entry(at).next) {
            const Entry &e = entry(at);
            if (e.runKeys) {
                const qint64 *values = runValues_.data() + e.runFirst;
                const std::vector<QByteArray> &prefixes = runPrefixes.For(e.runKeys, e.runCount);
                for (std::uint32_t k = 0; k < e.runCount; ++k) {
                    if (e.runDropped >> k & 1)
                        continue;
                    const QByteArray &prefix = prefixes[k];
                    std::memcpy(out, prefix.constData(), std::size_t(prefix.size()));
                    out = putLineEnd(putNumber(out + prefix.size(), values[k]));
                }
                continue;
            }
            if (e.dropped)
                continue;
            out = putAscii(putOneLine(out, e.key), '=');
            out = e.numeric ? putNumber(out, e.number) : putOneLine(out, e.text);
            out = putLineEnd(out);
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

bool IniDoc::WriteFile(const QString &path, platform::FileWriteFailure *failure) const
{
    std::lock_guard lock(ProfileFileLock(path));
    const bool written = TextFile::WriteBytes(path, Utf16LeWithMark(), std::nullopt, failure);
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
