#pragma once

#include "device/tables/PortId.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace slate {

// What a read-back asked for and what of it came, over the rounds in which
// it asks again: the reports that name their count (input and output ports,
// layers), the screens that their outputs' settings reports (blending,
// gamma) name, and the inputs that open layers show: a read whose layers
// show inputs without a single input port report is not whole either.
class ReadBackTally {
public:
    // A port by its index and card, as the settings reports name outputs.
    using Port = std::pair<int, int>;

    struct Missing {
        std::vector<int> inputPorts;  // indexes in the processor's list
        std::vector<int> outputPorts; // likewise
        bool noInputPorts = false;    // open layers show inputs, not one input port report came
        std::vector<Port> screens;
        std::vector<int> layers;
        bool empty() const
        {
            return inputPorts.empty() && outputPorts.empty() && !noInputPorts && screens.empty() && layers.empty();
        }
    };

    // A read-back starts: nothing has come. `lastRound` is whether it asks
    // again when something is missing at its end.
    void Begin(bool lastRound);
    // It asks again; what came stays.
    void NextRound(bool lastRound);
    // Ended (whole or not); the reports after it count for nothing.
    void End();

    bool Counting() const { return counting_; }
    // A later round: what came already is taken once.
    bool Rereading() const { return counting_ && round_ > 1; }
    // Another round follows when something is missing at this one's end.
    bool MoreRoundsLeft() const { return counting_ && !lastRound_; }
    // Anything at all came in this read-back.
    bool AnythingCame() const { return anything_; }

    // Reports outside a read-back count for nothing.
    void NoteInputPort(std::uint32_t index, std::uint32_t total);
    void NoteOutputPort(std::uint32_t index, std::uint32_t total);
    // The output list was stored (the model's device data cleared with it).
    void NoteOutputListStored();
    void NoteScreen(PortId output);
    void NoteScreenSettings(int portIndex, int card);
    // `showsInput`: the layer is open on an input's picture.
    void NoteLayer(int id, int total, bool showsInput = false);
    // The device data was cleared: the screens that came before went with it.
    void ForgetScreens() { screens_.clear(); }

    bool HasInputPort(std::uint32_t index) const { return inputs_.indexes.count(index) != 0; }
    bool OutputPortsWhole() const { return outputs_.Whole(); }
    bool OutputListStored() const { return outputListStored_; }
    Missing Missed() const;

private:
    struct Counted {
        std::uint32_t total = 0;
        bool any = false;
        std::set<std::uint32_t> indexes;
        void Note(std::uint32_t index, std::uint32_t total);
        bool Whole() const { return any && indexes.size() >= total; }
        std::vector<int> Absent() const;
    };

    bool counting_ = false;
    bool lastRound_ = true;
    int round_ = 0;
    bool anything_ = false;
    bool outputListStored_ = false;
    bool layerShowsInput_ = false;
    Counted inputs_;
    Counted outputs_;
    Counted layers_;
    std::set<Port> screens_;
    std::set<Port> screenSettings_;
};

} // namespace slate
