#include "outputs/OutputGroupSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"

#include <map>

namespace slate {

namespace {

struct LoadedGroup {
    QString name;
    std::vector<PortId> members;
};

class GroupReader : public ProjectSectionReader {
public:
    GroupReader(std::function<OutputGroups *()> groups, std::function<void()> loaded)
        : groups_(std::move(groups)), loaded_(std::move(loaded))
    {
    }

    // The sections are looked up by name, wherever they stand.
    void Entry(const ProjectEntry &, ProjectLoadReport &) override {}

    bool LooksUp(QStringView section) const override { return GroupOf(section) >= 0; }
    bool LooksUpWithDash() const override { return false; } // "OutputGroup" and its digits

    void Lookup(QStringView section, QStringView key, QStringView value, ProjectLoadReport &) override
    {
        const int g = GroupOf(section);
        RawGroup &group = raw_[std::size_t(g)];
        const QStringView text = value.left(OutputGroupSection::kValueChars);
        if (SameNameIgnoringCase(key, u"GroupRname")) {
            group.name = text.toString();
        } else if (SameNameIgnoringCase(key, u"GroupOpNum")) {
            group.count = ProjectCount(LeadingInt(text));
        } else if (key.startsWith(u"output", Qt::CaseInsensitive)) {
            // "output%d" as written: no sign, no zeros in front; members past
            // the largest count a file may give are never read.
            const QStringView digits = key.sliced(6);
            bool ok = false;
            const int k = digits.toInt(&ok);
            if (ok && k >= 0 && k < kProjectMaxCount && digits == QString::number(k))
                group.members[k] = PortId(LeadingInt(text));
        }
    }

    void Finish(ProjectLoadReport &) override
    {
        for (int g = 0; g < kOutputGroupCount; ++g) {
            const RawGroup &raw = raw_[std::size_t(g)];
            LoadedGroup &group = groups[std::size_t(g)];
            group.name = raw.name.isEmpty() ? OutputGroups::DefaultName(g) : raw.name;
            group.members.reserve(std::size_t(raw.count));
            for (int k = 0; k < raw.count; ++k) {
                const auto found = raw.members.find(k);
                group.members.push_back(found == raw.members.end() ? PortId(0) : found->second);
            }
        }
    }

    void Apply(ProjectLoadReport &) override
    {
        if (OutputGroups *table = groups_ ? groups_() : nullptr) {
            for (int g = 0; g < kOutputGroupCount; ++g)
                table->SetGroup(g, groups[std::size_t(g)].name, std::move(groups[std::size_t(g)].members));
        }
        if (loaded_)
            loaded_();
    }

private:
    // The group a section's name gives, -1 for none (letter case ignored).
    static int GroupOf(QStringView section)
    {
        constexpr QStringView kPrefix = u"OutputGroup";
        // Two digits at most; the size and the first letter first, as most
        // names are none of these.
        if (section.size() <= kPrefix.size() || section.size() > kPrefix.size() + 2
            || (section.front().unicode() | 0x20) != u'o'
            || !SameNameIgnoringCase(section.first(kPrefix.size()), kPrefix))
            return -1;
        // The number as written: no sign, no zeros in front.
        const QStringView digits = section.sliced(kPrefix.size());
        const auto digit = [](QChar c) { return c >= u'0' && c <= u'9' ? int(c.unicode() - u'0') : -1; };
        int g = digit(digits[0]);
        if (digits.size() == 2)
            g = g > 0 && digit(digits[1]) >= 0 ? g * 10 + digit(digits[1]) : -1;
        return g < kOutputGroupCount ? g : -1;
    }

    struct RawGroup {
        QString name;
        int count = 0;
        std::map<int, PortId> members;
    };

    std::function<OutputGroups *()> groups_;
    std::function<void()> loaded_;
    std::array<RawGroup, kOutputGroupCount> raw_;
    std::array<LoadedGroup, kOutputGroupCount> groups;
};

} // namespace

OutputGroupSection::OutputGroupSection(std::function<OutputGroups *()> groups, std::function<void()> loaded)
    : groups_(std::move(groups)), loaded_(std::move(loaded))
{
}

QStringList OutputGroupSection::Families() const
{
    // Named, so that their lines never fall to the family of the section
    // before. Made once: every load asks.
    static const QStringList names = [] {
        QStringList made;
        for (int g = 0; g < kOutputGroupCount; ++g)
            made << SectionName(g);
        return made;
    }();
    return names;
}

ProjectSectionWrite OutputGroupSection::CaptureSave(const ProjectSaveOptions &)
{
    const OutputGroups *table = groups_ ? groups_() : nullptr;
    if (!table)
        return {};
    return [copy = *table](IniDoc &doc) {
        for (int g = 0; g < kOutputGroupCount; ++g) {
            const QString section = SectionName(g);
            const auto &members = copy.Members(g);
            doc.SetValue(section, QStringLiteral("GroupRname"), copy.Name(g));
            doc.SetValue(section, QStringLiteral("GroupOpNum"), QString::number(members.size()));
            for (std::size_t k = 0; k < members.size(); ++k)
                doc.SetValue(section, QStringLiteral("output%1").arg(k), QString::number(members[k]));
        }
    };
}

std::unique_ptr<ProjectSectionReader> OutputGroupSection::NewReader(const ProjectLoadOptions &options)
{
    // Only an opened project carries the groups; scenes and presets leave them.
    if (options.kind != ProjectLoadKind::Full)
        return nullptr;
    return std::make_unique<GroupReader>(groups_, loaded_);
}

} // namespace slate
