#include "device/files/ProjectReader.h"

#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"
#include "device/files/TextFile.h"

#include <algorithm>

namespace slate {

ProjectKey SplitProjectKey(const QString &key)
{
    const qsizetype dash = key.indexOf(u'-');
    if (dash < 0)
        return {key, -1};
    return {key.left(dash), LeadingInt(QStringView(key).sliced(dash + 1))};
}

void ProjectLoadReport::Skip(const QString &section, const QString &reason)
{
    skipped_.append(section + QStringLiteral(": ") + reason);
}

void ProjectLoadReport::StopReading(const QString &section, const QString &reason)
{
    Skip(section, reason);
    stopped_ = true;
}

void ProjectReader::AddReader(const QStringList &families, ProjectSectionReader *reader)
{
    for (const QString &family : families)
        readers_.insert(family, reader);
    if (std::find(order_.begin(), order_.end(), reader) == order_.end())
        order_.push_back(reader);
}

void ProjectReader::ReadText(QStringView text, ProjectLoadReport &report)
{
    qsizetype start = 0;
    while (start < text.size() && !report.Stopped()) {
        qsizetype end = text.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? text.size() : end + 1;
        if (end < 0)
            end = text.size();
        QStringView line = text.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        start = next;
        // An overlong line comes in pieces, as the old line reader gave it.
        do {
            readLine(line.left(kMaxLineChars), report);
            line = line.size() > kMaxLineChars ? line.sliced(kMaxLineChars) : QStringView();
        } while (!line.isEmpty() && !report.Stopped());
    }
}

void ProjectReader::readLine(QStringView line, ProjectLoadReport &report)
{
    if (line.startsWith(u'[')) {
        const qsizetype close = line.indexOf(u']');
        section_ = (close < 0 ? QStringView() : line.sliced(1, close - 1)).toString();
        const qsizetype dash = section_.indexOf(u'-');
        if (dash >= 0) {
            family_ = section_.left(dash);
            number_ = LeadingInt(QStringView(section_).sliced(dash + 1));
        }
        keysSeen_.clear();
        repeatedSection_ = sectionsSeen_.contains(section_);
        if (repeatedSection_)
            report.Skip(section_, QStringLiteral("repeated section ignored"));
        else
            sectionsSeen_.insert(section_);
        return;
    }
    if (repeatedSection_)
        return;
    const qsizetype equals = line.indexOf(u'=');
    ProjectEntry entry;
    entry.section = section_;
    if (equals >= 0) {
        entry.key = line.left(equals).toString();
        entry.value = line.sliced(equals + 1).toString();
    }
    if (keysSeen_.contains(entry.key) || IsCameraPasswordKey(entry.key))
        return;
    keysSeen_.insert(entry.key);
    ProjectSectionReader *reader = nullptr;
    if (!section_.contains(u'-'))
        reader = readers_.value(section_);
    if (reader) {
        entry.family = section_;
        entry.number = 0;
    } else {
        entry.family = family_;
        entry.number = number_;
        reader = readers_.value(family_);
    }
    if (reader)
        reader->Entry(entry, report);
}

void ProjectReader::Finish(QStringView text, ProjectLoadReport &report)
{
    const ProfileIndex index(text);
    for (ProjectSectionReader *reader : order_)
        reader->Finish(index, report);
}

std::optional<QString> ReadProjectText(const QString &path)
{
    std::optional<DecodedText> decoded = TextFile::Read(path);
    if (!decoded)
        return std::nullopt;
    return std::move(decoded->text);
}

} // namespace slate
