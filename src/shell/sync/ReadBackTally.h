#pragma once

#include "device/protocol/SceneEncoder.h"
#include "device/tables/Area4kInfo.h"
#include "device/tables/MpipInfo.h"
#include "device/tables/PortId.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace slate {

// What a read-back asked for and what of it came, over the rounds in which
// it asks again: the reports that name their count (input and output ports,
// layers, output levels), the screens that their outputs' settings reports
// (blending, gamma) name, the layer groups' masks, and the inputs that open
// layers show: a read whose layers show inputs without a single input port
// report is not whole either. The settings that come in reports of their own
// are due for what the read took: a signal for each input port, the timing
// of each four-area input port, both levels for each output of the list
// stored, blending and gamma for each screen shown, the nine windows of each
// multi-preview layout reported; each counts once the model holds it. Once
// ended, it keeps what it found until the model is emptied or another
// read-back begins.
class ReadBackTally {
public:
    // A port by its index and card, as the settings reports name outputs.
    using Port = std::pair<int, int>;

    struct Missing {
        std::vector<int> inputPorts;  // indexes in the processor's list
        std::vector<int> outputPorts; // likewise
        bool noInputPorts = false;    // open layers show inputs, not one input port report came
        bool noOutputPorts = false;   // layers are open or screens reported, not one output port report came
        std::vector<Port> screens;
        std::vector<int> layers;
        std::vector<int> groups; // by their number from 0
        std::vector<int> inputSignals;  // input ports, by index, without their signal report
        std::vector<int> inputTiming;   // four-area input ports, by index, lacking an area's timing
        std::vector<int> levels;        // outputs, by index, without their brightness or contrast
        std::vector<Port> blending;     // screens shown without their edge blending
        std::vector<Port> gamma;        // screens shown without their gamma curves
        std::vector<Port> multiPreview; // multi-preview outputs lacking windows of their layout
        bool SettingsMissing() const
        {
            return !inputSignals.empty() || !inputTiming.empty() || !levels.empty() || !blending.empty()
                   || !gamma.empty() || !multiPreview.empty();
        }
        bool empty() const
        {
            return inputPorts.empty() && outputPorts.empty() && !noInputPorts && !noOutputPorts && screens.empty()
                   && layers.empty() && groups.empty() && !SettingsMissing();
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
    // Another round follows when something is missing at this one's end.
    bool MoreRoundsLeft() const { return counting_ && !lastRound_; }
    // Anything at all came in this read-back.
    bool AnythingCame() const { return anything_; }

    // Reports outside a read-back count for nothing. `fourAreas`: the
    // port's timing is due too.
    void NoteInputPort(std::uint32_t index, std::uint32_t total, bool fourAreas = false);
    void NoteOutputPort(std::uint32_t index, std::uint32_t total);
    // The output list was stored, `outputs` of them (the model's device
    // data cleared with it).
    void NoteOutputListStored(int outputs);
    void NoteScreen(PortId output);
    // The screen of `output` is shown: its blending and gamma are due.
    void NoteScreenShown(PortId output);
    void NoteScreenSettings(int portIndex, int card);
    // Settings the read's copy took from their reports: an input's signal
    // (by its port's index), an output's level (kind 0 brightness, 1
    // contrast; by its index), a screen's blending or gamma.
    void NoteInputSignal(std::uint32_t inputIndex);
    // Area `area` (1-4) of an input's timing, by its port's index.
    void NoteInputTiming(std::uint32_t inputIndex, int area);
    void NoteOutputLevel(int kind, int outputIndex);
    void NoteBlending(int portIndex, int card);
    void NoteGamma(int portIndex, int card);
    // Window `window` of the layout of multi-preview output `output` was
    // taken from its report (`reported`), or from the layout's own record,
    // which holds none (the layout is reported: its nine windows are due).
    void NoteMultiPreviewWindow(PortId output, int window, bool reported);
    // `open`: the layer shows a window; `showsInput`: on an input's
    // picture. A record whose source was not among the inputs reported so
    // far (`read` false) is not read: its slot stays missing.
    void NoteLayer(int id, int total, bool open = false, bool showsInput = false, bool read = true);
    // Mask bytes first..first + count of a layer group.
    void NoteGroupChunk(int group, int first, int count);
    // The device data was cleared: the screens and multi-preview layouts
    // that came before went with it, and their settings.
    void ForgetScreens();

    bool HasInputPort(std::uint32_t index) const { return inputs_.indexes.count(index) != 0; }
    bool InputPortsWhole() const { return inputs_.Whole(); }
    bool AnyOutputPort() const { return outputs_.any; }
    bool OutputPortsWhole() const { return outputs_.Whole(); }
    bool OutputListStored() const { return outputListStored_; }
    bool AnyGroupChunk() const { return anyGroupChunk_; }
    bool HasOutputLevel(int kind, int outputIndex) const;
    Missing Missed() const;

private:

    struct Counted {
        std::uint32_t total = 0;
        bool any = false;
        std::set<std::uint32_t> indexes;
        void NoteTotal(std::uint32_t total);
        void Note(std::uint32_t index, std::uint32_t total);
        bool Whole() const { return any && indexes.size() >= total; }
        std::vector<int> Absent() const;
    };

    bool counting_ = false;
    bool lastRound_ = true;
    bool anything_ = false;
    bool outputListStored_ = false;
    bool layerShowsInput_ = false;
    bool layerOpen_ = false;
    Counted inputs_;
    Counted outputs_;
    Counted layers_;
    std::set<Port> screens_;
    std::set<Port> screenSettings_;
    std::set<Port> shownScreens_;
    std::set<Port> blending_;
    std::set<Port> gamma_;
    std::set<std::uint32_t> signals_;
    std::set<std::uint32_t> fourAreaInputs_;
    std::map<std::uint32_t, std::bitset<kAreasPer4kInput>> timing_;
    int storedOutputs_ = 0;
    std::array<std::set<int>, 2> levels_;
    std::map<Port, std::bitset<kMpipWindowCount>> multiPreview_;
    bool anyGroupChunk_ = false;
    std::array<std::bitset<kLayerGroupMaskBytes>, kLayerGroupCount> groupBytes_{};
};

} // namespace slate
