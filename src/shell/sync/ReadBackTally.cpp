#include "shell/sync/ReadBackTally.h"

#include "device/tables/LayerInfo.h"

namespace slate {

void ReadBackTally::Counted::Note(std::uint32_t index, std::uint32_t count)
{
    any = true;
    total = count;
    if (index < count)
        indexes.insert(index);
}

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
    counting_ = true;
    round_ = 1;
    lastRound_ = lastRound;
}

void ReadBackTally::NextRound(bool lastRound)
{
    ++round_;
    lastRound_ = lastRound;
}

void ReadBackTally::End()
{
    counting_ = false;
}

void ReadBackTally::NoteInputPort(std::uint32_t index, std::uint32_t total)
{
    if (!counting_)
        return;
    anything_ = true;
    inputs_.Note(index, total);
}

void ReadBackTally::NoteOutputPort(std::uint32_t index, std::uint32_t total)
{
    if (!counting_)
        return;
    anything_ = true;
    outputs_.Note(index, total);
}

void ReadBackTally::NoteOutputListStored()
{
    if (!counting_)
        return;
    outputListStored_ = true;
}

void ReadBackTally::NoteScreen(PortId output)
{
    if (!counting_)
        return;
    anything_ = true;
    screens_.insert({PortIndexOf(output), PortCardOf(output)});
}

void ReadBackTally::NoteScreenSettings(int portIndex, int card)
{
    if (!counting_)
        return;
    anything_ = true;
    screenSettings_.insert({portIndex, card});
}

void ReadBackTally::NoteLayer(int id, int total, bool showsInput)
{
    if (!counting_)
        return;
    anything_ = true;
    layerShowsInput_ = layerShowsInput_ || showsInput;
    if (id >= 0 && total > 0)
        layers_.Note(std::uint32_t(id), std::uint32_t(total));
}

ReadBackTally::Missing ReadBackTally::Missed() const
{
    Missing missing;
    missing.inputPorts = inputs_.Absent();
    missing.outputPorts = outputs_.Absent();
    missing.noInputPorts = layerShowsInput_ && !inputs_.any;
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
    return missing;
}

} // namespace slate
