/*
 * Keeps sixteen group names and member lists. Every access checks the group index, so out-of-range
 * reads get a shared empty name or list, and out-of-range writes are ignored. Members compare by
 * SameGroupMember, so Add refuses a port whose index and card a member already has, while SetGroup
 * stores a loaded list as given, duplicates included.
 */
#include "outputs/OutputGroups.h"

#include <algorithm>
#include <array>

namespace slate {

// Numbering starts at one: group 0 is "outputGroup1" and group 15 is "outputGroup16".
QString OutputGroups::DefaultName(int group) { return QStringLiteral("outputGroup%1").arg(group + 1); }

void OutputGroups::ResetGroups()
{
    // Every load resets them: the default names are made once and shared.
    static const std::array<QString, kOutputGroupCount> defaults = [] {
        std::array<QString, kOutputGroupCount> names;
        for (int g = 0; g < kOutputGroupCount; ++g)
            names[std::size_t(g)] = DefaultName(g);
        return names;
    }();
    for (int g = 0; g < kOutputGroupCount; ++g) {
        names_[std::size_t(g)] = defaults[std::size_t(g)];
        members_[std::size_t(g)].clear();
    }
}

const QString &OutputGroups::Name(int group) const
{
    // The empty string is static, so the returned reference stays valid for a bad index.
    static const QString none;
    return InRange(group) ? names_[std::size_t(group)] : none;
}

void OutputGroups::SetName(int group, const QString &name)
{
    if (InRange(group))
        names_[std::size_t(group)] = name;
}

const std::vector<PortId> &OutputGroups::Members(int group) const
{
    static const std::vector<PortId> none;
    return InRange(group) ? members_[std::size_t(group)] : none;
}

bool OutputGroups::Contains(int group, PortId port) const
{
    const auto &members = Members(group);
    return std::any_of(members.begin(), members.end(), [port](PortId m) { return SameGroupMember(m, port); });
}

bool OutputGroups::Add(int group, PortId port)
{
    if (!InRange(group) || Contains(group, port))
        return false;
    members_[std::size_t(group)].push_back(port);
    return true;
}

bool OutputGroups::Remove(int group, PortId port)
{
    if (!InRange(group))
        return false;
    auto &members = members_[std::size_t(group)];
    // Only the first matching member is removed; another with the same index and card, as SetGroup
    // may leave, stays.
    const auto it =
        std::find_if(members.begin(), members.end(), [port](PortId m) { return SameGroupMember(m, port); });
    if (it == members.end())
        return false;
    members.erase(it);
    return true;
}

void OutputGroups::SetGroup(int group, const QString &name, std::vector<PortId> members)
{
    if (!InRange(group))
        return;
    names_[std::size_t(group)] = name;
    members_[std::size_t(group)] = std::move(members);
}

} // namespace slate
