/*
 * Keeps the tally of one read-back. The Note calls, which take effect only between Begin and End,
 * record what each report brought in index sets, bitsets and per-port maps. Missed compares those
 * records with what the reports said is due. Begin resets everything, NextRound keeps what came,
 * and ForgetScreens drops the screen records. Missed can be called at any time, including after
 * End.
 */
#include "shell/sync/ReadBackTally.h"

#include "device/tables/LayerInfo.h"

namespace slate {

// Marks the list as reported and takes the latest total. A later report with another count
// replaces it.
void ReadBackTally::Counted::NoteTotal(std::uint32_t count)
{
    any = true;
    total = count;
}

void ReadBackTally::Counted::Note(std::uint32_t index, std::uint32_t count)
{
    NoteTotal(count);
    // An index at or past its report's count is not kept, so Absent never lists it.
    if (index < count)
        indexes.insert(index);
}

// Lists each index below the latest total that has not been noted. For example, total 4 with
// indexes {0, 2} gives {1, 3}. With no report, total is 0 and the list is empty.
std::vector<int> ReadBackTally::Counted::Absent() const
{
    std::vector<int> absent;
    for (std::uint32_t i = 0; i < total; ++i)
        if (indexes.count(i) == 0)
            absent.push_back(int(i));
    return absent;
}

void ReadBackTally::Begin(bool lastRound)
{
    *this = ReadBackTally();
    // Set after the whole object has been reset to its defaults, so nothing of an earlier
    // read-back survives.
    counting_ = true;
    lastRound_ = lastRound;
}

void ReadBackTally::NextRound(bool lastRound)
{
    // Only the round flag changes: everything noted in earlier rounds stays, so a later round only
    // has to fill the gaps.
    lastRound_ = lastRound;
}

void ReadBackTally::End()
{
    counting_ = false;
}

void ReadBackTally::NoteInputPort(std::uint32_t index, std::uint32_t total, bool fourAreas)
{
    if (!counting_)
        return;
    anything_ = true;
    inputs_.Note(index, total);
    if (fourAreas && index < total)
        fourAreaInputs_.insert(index);
}

void ReadBackTally::NoteOutputPort(std::uint32_t index, std::uint32_t total)
{
    if (!counting_)
        return;
    anything_ = true;
    outputs_.Note(index, total);
}

void ReadBackTally::NoteOutputListStored(int outputs)
{
    if (!counting_)
        return;
    // Missed asks for both output levels of indexes 0 to outputs - 1 from this count, not from the
    // reported total.
    outputListStored_ = true;
    storedOutputs_ = outputs;
}

void ReadBackTally::NoteScreen(PortId output)
{
    if (!counting_)
        return;
    anything_ = true;
    screens_.insert({PortIndexOf(output), PortCardOf(output)});
}

void ReadBackTally::NoteScreenShown(PortId output)
{
    // A shown screen makes its blending and gamma due in Missed, but does not set anything_ by
    // itself.
    if (counting_)
        shownScreens_.insert({PortIndexOf(output), PortCardOf(output)});
}

void ReadBackTally::NoteScreenSettings(int portIndex, int card)
{
    if (!counting_)
        return;
    anything_ = true;
    screenSettings_.insert({portIndex, card});
}

void ReadBackTally::NoteInputSignal(std::uint32_t inputIndex)
{
    if (!counting_)
        return;
    anything_ = anything_ || counting_;
    signals_.insert(inputIndex);
}

void ReadBackTally::NoteInputTiming(std::uint32_t inputIndex, int area)
{
    // Areas are 1-based, so area 1 sets bit 0. An input's bitset is full only when every area has
    // come.
    if (!counting_ || area < 1 || area > kAreasPer4kInput)
        return;
    anything_ = true;
    timing_[inputIndex].set(std::size_t(area - 1));
}

void ReadBackTally::NoteOutputLevel(int kind, int outputIndex)
{
    if (!counting_ || kind < 0 || kind > 1)
        return;
    anything_ = anything_ || counting_;
    levels_[std::size_t(kind)].insert(outputIndex);
}

bool ReadBackTally::HasOutputLevel(int kind, int outputIndex) const
{
    return kind >= 0 && kind <= 1 && levels_[std::size_t(kind)].count(outputIndex) != 0;
}

void ReadBackTally::NoteBlending(int portIndex, int card)
{
    if (counting_)
        blending_.insert({portIndex, card});
}

void ReadBackTally::NoteGamma(int portIndex, int card)
{
    if (counting_)
        gamma_.insert({portIndex, card});
}

void ReadBackTally::NoteMultiPreviewWindow(PortId output, int window, bool reported)
{
    if (!counting_ || window < 0 || window >= kMpipWindowCount)
        return;
    anything_ = anything_ || counting_;
    // operator[] creates the layout's entry even when reported is false. A layout whose windows
    // came from its own record is therefore still due all its windows.
    auto &windows = multiPreview_[{PortIndexOf(output), PortCardOf(output)}];
    if (reported)
        windows.set(std::size_t(window));
}

void ReadBackTally::ForgetScreens()
{
    // Runs even outside a read-back; ports, layers, groups, signals, timing and levels stay.
    screens_.clear();
    shownScreens_.clear();
    blending_.clear();
    gamma_.clear();
    multiPreview_.clear();
}

void ReadBackTally::NoteLayer(int id, int total, bool open, bool showsInput, bool read)
{
    if (!counting_)
        return;
    anything_ = true;
    // These flags are taken before the id check, so a record with a bad id or total still makes
    // ports due.
    layerOpen_ = layerOpen_ || open;
    layerShowsInput_ = layerShowsInput_ || showsInput;
    if (id < 0 || total <= 0)
        return;
    if (read)
        layers_.Note(std::uint32_t(id), std::uint32_t(total));
    else // it still tells how many slots the processor reports
        layers_.NoteTotal(std::uint32_t(total));
}

void ReadBackTally::NoteGroupChunk(int group, int first, int count)
{
    if (!counting_ || group < 0 || group >= kLayerGroupCount || first < 0)
        return;
    anything_ = true;
    anyGroupChunk_ = true;
    // Bytes past the mask's size are cut off, and a zero or negative count sets nothing.
    for (int at = first; at < first + count && at < kLayerGroupMaskBytes; ++at)
        groupBytes_[std::size_t(group)].set(std::size_t(at));
}

ReadBackTally::Missing ReadBackTally::Missed() const
{
    Missing missing;
    missing.inputPorts = inputs_.Absent();
    missing.outputPorts = outputs_.Absent();
    // An output list never stored leaves the model without any of it.
    if (outputs_.any && !outputListStored_) {
        // Every index below the reported total is listed, since none of them reached the model.
        missing.outputPorts.clear();
        for (std::uint32_t i = 0; i < outputs_.total; ++i)
            missing.outputPorts.push_back(int(i));
    }
    missing.noInputPorts = layerShowsInput_ && !inputs_.any;
    // A processor with windows or screens has outputs to show them on.
    missing.noOutputPorts = !outputs_.any && (layerOpen_ || !screens_.empty() || !screenSettings_.empty());
    for (const Port &port : screenSettings_)
        if (screens_.count(port) == 0)
            missing.screens.push_back(port);
    if (layers_.any) {
        missing.layers = layers_.Absent();
    } else {
        // A processor always reports its layer slots.
        for (int id = 0; id < kLayerCount; ++id)
            missing.layers.push_back(id);
    }
    // A processor that reports its groups reports all eight whole.
    for (int group = 0; anyGroupChunk_ && group < kLayerGroupCount; ++group)
        if (!groupBytes_[std::size_t(group)].all())
            missing.groups.push_back(group);
    // Only inputs that were reported are due a signal; the others appear in inputPorts instead.
    for (std::uint32_t index : inputs_.indexes)
        if (signals_.count(index) == 0)
            missing.inputSignals.push_back(int(index));
    for (std::uint32_t index : fourAreaInputs_)
        if (const auto timed = timing_.find(index); timed == timing_.end() || !timed->second.all())
            missing.inputTiming.push_back(int(index));
    for (int index = 0; index < storedOutputs_; ++index)
        if (!HasOutputLevel(0, index) || !HasOutputLevel(1, index))
            missing.levels.push_back(index);
    for (const Port &port : shownScreens_) {
        if (blending_.count(port) == 0)
            missing.blending.push_back(port);
        if (gamma_.count(port) == 0)
            missing.gamma.push_back(port);
    }
    for (const auto &[port, windows] : multiPreview_)
        if (!windows.all())
            missing.multiPreview.push_back(port);
    return missing;
}

} // namespace slate
