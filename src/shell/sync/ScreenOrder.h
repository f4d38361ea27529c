#pragma once

#include "device/tables/PortId.h"

#include <vector>

namespace slate {

// The order in which the processor reports its screens, pieced together
// from the answers of a read-back that lost some of them. Screens are
// numbered by that order, as a read that lost nothing numbers them by their
// arrival: one whose report came only in a later answer takes its own place,
// not the next number free. Each answer keeps the processor's order, so
// two screens that came in one answer keep theirs.
class ScreenOrder {
public:
    void Clear()
    {
        answers_.clear();
        named_.clear();
    }
    // The processor starts another answer (its port list begins again).
    void StartAnswer();
    // A report of a screen shown on `output`, in the answer under way; a
    // screen already in that answer starts another.
    void Note(PortId output);
    // A screen its output's settings reports name: it keeps its place
    // whether or not its own report comes. True when it was not known.
    bool NoteNamed(PortId output);
    bool Reported(PortId output) const;
    // The screens reported or named, in the processor's order. `outputs` is
    // the output list: where no answer sets two screens apart, its order does.
    std::vector<PortId> Ordered(const std::vector<PortId> &outputs) const;

private:
    std::vector<std::vector<PortId>> answers_;
    std::vector<PortId> named_;
};

} // namespace slate
