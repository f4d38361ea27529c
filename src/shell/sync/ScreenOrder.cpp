/*
 * Records screen reports as answers, each in the processor's order, together with screens named
 * only by settings reports. Ordered merges them with a topological sort. Note opens a new answer
 * when a screen repeats within the current one, and NoteNamed ignores screens already reported or
 * named.
 */
#include "shell/sync/ScreenOrder.h"

#include <algorithm>
#include <map>
#include <set>

namespace slate {

void ScreenOrder::StartAnswer()
{
    // An empty last answer is reused, so repeated starts add no empty answers.
    if (answers_.empty() || !answers_.back().empty())
        answers_.emplace_back();
}

void ScreenOrder::Note(PortId output)
{
    if (answers_.empty() || std::count(answers_.back().begin(), answers_.back().end(), output) != 0)
        answers_.emplace_back();
    answers_.back().push_back(output);
}

bool ScreenOrder::NoteNamed(PortId output)
{
    if (Reported(output) || std::count(named_.begin(), named_.end(), output) != 0)
        return false;
    named_.push_back(output);
    return true;
}

bool ScreenOrder::Reported(PortId output) const
{
    return std::any_of(answers_.begin(), answers_.end(), [output](const std::vector<PortId> &answer) {
        return std::count(answer.begin(), answer.end(), output) != 0;
    });
}

std::vector<PortId> ScreenOrder::Ordered(const std::vector<PortId> &outputs) const
{
    const auto place = [&outputs](PortId port) {
        // A port missing from the output list gets outputs.size() and sorts after every listed
        // port.
        return std::size_t(std::find(outputs.begin(), outputs.end(), port) - outputs.begin());
    };
    // Each answer's neighbours give one screen before another.
    std::map<PortId, std::set<PortId>> after;
    std::map<PortId, int> before;
    for (PortId port : named_)
        before.try_emplace(port, 0);
    for (const auto &answer : answers_)
        for (std::size_t k = 0; k < answer.size(); ++k) {
            before.try_emplace(answer[k], 0);
            // The insert result keeps a repeated pair from counting twice toward the later screen.
            if (k > 0 && after[answer[k - 1]].insert(answer[k]).second)
                ++before[answer[k]];
        }
    std::vector<PortId> ordered;
    while (!before.empty()) {
        // The first free of any screen before it; answers at odds (a report
        // taken out of its turn) give way to the output list.
        auto next = before.end();
        for (auto it = before.begin(); it != before.end(); ++it) {
            // A screen with no pending predecessor is preferred, and among equals the earlier
            // place in the output list wins. For example, answers {A,B} and {B,A} leave both
            // counts at 1, so the output list decides.
            const bool free = it->second == 0, nextFree = next != before.end() && next->second == 0;
            if (next == before.end() || (free && !nextFree)
                || (free == nextFree && place(it->first) < place(next->first)))
                next = it;
        }
        const PortId port = next->first;
        before.erase(next);
        ordered.push_back(port);
        for (PortId later : after[port])
            if (auto it = before.find(later); it != before.end() && it->second > 0)
                --it->second;
    }
    return ordered;
}

} // namespace slate
