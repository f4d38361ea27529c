#pragma once

#include "device/tables/PortId.h"

#include <QString>

#include <array>
#include <vector>

namespace slate {

inline constexpr int kOutputGroupCount = 16;

// The sixteen named groups of outputs. A member is an output's whole id as
// listed; two ids are one member when port index and card agree, whatever
// their type. One owner thread (the window thread).
class OutputGroups {
public:
    OutputGroups() { ResetGroups(); }

    // "outputGroup1" .. "outputGroup16", every group empty.
    void ResetGroups();
    static QString DefaultName(int group);

    const QString &Name(int group) const;
    void SetName(int group, const QString &name);
    const std::vector<PortId> &Members(int group) const;

    // Whether a member of the group has the port's index and card.
    bool Contains(int group, PortId port) const;
    // Appends the port unless a member has its index and card; false then.
    bool Add(int group, PortId port);
    // Removes the first member with the port's index and card.
    bool Remove(int group, PortId port);
    // A group as a file gave it: the name and the members as they are.
    void SetGroup(int group, const QString &name, std::vector<PortId> members);

private:
    static bool InRange(int group) { return group >= 0 && group < kOutputGroupCount; }

    std::array<QString, kOutputGroupCount> names_;
    std::array<std::vector<PortId>, kOutputGroupCount> members_;
};

// Port index and card agree; the type is not compared.
constexpr bool SameGroupMember(PortId a, PortId b) { return ((a ^ b) & (kPortIndexMask | kPortCardMask)) == 0; }

} // namespace slate
