#include "device/files/IniDoc.h"

#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/ProfileCache.h"
#include "device/files/TextFile.h"

#include <QFileInfo>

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

void IniDoc::SetValue(const QString &section, const QString &key, const QString &value)
{
    auto found = index_.constFind(section);
    if (found == index_.cend()) {
        found = index_.insert(section, sections_.size());
        sections_.push_back(Section{section, {}});
    }
    sections_[*found].pairs.emplace_back(key, value);
}

void IniDoc::DropKeys(const std::function<bool(const QString &key)> &drop)
{
    for (Section &section : sections_)
        std::erase_if(section.pairs, [&drop](const auto &pair) { return drop(pair.first); });
}

QString IniDoc::Text() const
{
    QString text;
    for (const Section &section : sections_) {
        text += QLatin1Char('[') + OneLineText(section.name) + QStringLiteral("]\r\n");
        for (const auto &[key, value] : section.pairs)
            text += OneLineText(key) + QLatin1Char('=') + OneLineText(value) + QStringLiteral("\r\n");
    }
    return text;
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
    const bool written = TextFile::WriteBytes(path, EncodeUtf16LeWithMark(Text()));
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
