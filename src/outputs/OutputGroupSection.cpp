#include "outputs/OutputGroupSection.h"

#include "device/files/IniDoc.h"
#include "device/files/LeadingInt.h"
#include "device/files/Profile.h"

namespace slate {

namespace {

struct LoadedGroup {
    QString name;
    std::vector<PortId> members;
};

class Reader : public ProjectSectionReader {
public:
    Reader(std::function<OutputGroups *()> groups, std::function<void()> loaded)
        : groups_(std::move(groups)), loaded_(std::move(loaded))
    {
    }

    // The sections are looked up by name once the file is read.
    void Entry(const ProjectEntry &, ProjectLoadReport &) override {}

    void Finish(const ProfileIndex &file, ProjectLoadReport &) override
    {
        for (int g = 0; g < kOutputGroupCount; ++g) {
            const QString section = OutputGroupSection::SectionName(g);
            auto value = [&](const QString &key) {
                return file.Value(section, key).value_or(QString()).left(OutputGroupSection::kValueChars);
            };
            LoadedGroup &group = groups[std::size_t(g)];
            group.name = value(QStringLiteral("GroupRname"));
            if (group.name.isEmpty())
                group.name = OutputGroups::DefaultName(g);
            const int count = ProjectCount(LeadingInt(value(QStringLiteral("GroupOpNum"))));
            group.members.reserve(std::size_t(count));
            for (int k = 0; k < count; ++k)
                group.members.push_back(PortId(LeadingInt(value(QStringLiteral("output%1").arg(k)))));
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
    std::function<OutputGroups *()> groups_;
    std::function<void()> loaded_;
    std::array<LoadedGroup, kOutputGroupCount> groups;
};

} // namespace

OutputGroupSection::OutputGroupSection(std::function<OutputGroups *()> groups, std::function<void()> loaded)
    : groups_(std::move(groups)), loaded_(std::move(loaded))
{
}

QStringList OutputGroupSection::Families() const
{
    // Named, so that their lines never fall to the family of the section before.
    QStringList names;
    for (int g = 0; g < kOutputGroupCount; ++g)
        names << SectionName(g);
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
    return std::make_unique<Reader>(groups_, loaded_);
}

} // namespace slate
