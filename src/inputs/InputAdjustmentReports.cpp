/*
 * Keeps the last adjustment report per input in three lists. Store upserts through a key function
 * that reads the input from the report. VgaOf and TimingOf search with the same key and return a
 * copy, or nothing when the input has no entry.
 */
#include "inputs/InputAdjustmentReports.h"

#include <algorithm>

namespace slate {

namespace {

// A linear scan that replaces the first entry with an equal key. Because the lists are only filled
// here, each key appears at most once.
template <class Report, class Key>
void Upsert(std::vector<Report> &list, const Report &report, Key key)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const Report &r) { return key(r) == key(report); });
    if (it == list.end())
        list.push_back(report);
    else
        *it = report;
}

template <class Report, class Key>
std::optional<Report> Find(const std::vector<Report> &list, std::int32_t input, Key key)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const Report &r) { return key(r) == input; });
    return it == list.end() ? std::nullopt : std::optional<Report>(*it);
}

std::int32_t VgaKey(const VgaClockReply &r) { return r.inputPort; }
// Timing reports carry their input in values[0] rather than in a named field.
std::int32_t TimingKey(const VgaAdjustReply &r) { return r.values[0]; }
std::int32_t EdidKey(const EdidReply &r) { return r.inputPort; }

} // namespace

void InputAdjustmentReports::Store(const VgaClockReply &report) { Upsert(m_vga, report, VgaKey); }
void InputAdjustmentReports::Store(const VgaAdjustReply &report) { Upsert(m_timing, report, TimingKey); }
// EDID entries are not looked up by input; callers read the whole list through EdidEntries.
void InputAdjustmentReports::Store(const EdidReply &report) { Upsert(m_edid, report, EdidKey); }

std::optional<VgaClockReply> InputAdjustmentReports::VgaOf(std::int32_t input) const
{
    return Find(m_vga, input, VgaKey);
}

std::optional<VgaAdjustReply> InputAdjustmentReports::TimingOf(std::int32_t input) const
{
    return Find(m_timing, input, TimingKey);
}

} // namespace slate
