/*
 * Looks up ports in a processor state and builds states, either in code or from the line-based
 * fixture text. ParseProcessorState feeds each line to ReadLine, which picks a branch by the
 * line's first word and writes straight into one ProcessorState. Lines that refine an item
 * (signal, areas, screen, blend, window) must therefore come after the line that creates it, and a
 * slots line must come before any layer line. The first line ReadLine rejects ends the parse.
 * LoadProcessorState only adds reading the file, and SmallWallState parses a fixed text the same
 * way.
 */
#include "sim/procsim/ProcessorState.h"

#include <utility>

#include <fstream>
#include <sstream>

namespace slate::sim {

// Linear scan that compares only the index and card taken from each id; the first input with both
// equal is returned, and nullptr when none matches.
const SimInput *ProcessorState::inputByPort(int index, int card) const
{
    for (const auto &input : inputs)
        if (PortIndexOf(input.id) == index && PortCardOf(input.id) == card)
            return &input;
    return nullptr;
}

SimInput *ProcessorState::inputByPort(int index, int card)
{
    // Reuses the const scan; the const_cast only restores the constness this non-const call
    // already had.
    return const_cast<SimInput *>(std::as_const(*this).inputByPort(index, card));
}

// Matching goes through SamePort, unlike InputOf below, which needs the ids to be exactly equal.
SimInput *ProcessorState::inputById(PortId id)
{
    for (auto &input : inputs)
        if (SamePort(input.id, id))
            return &input;
    return nullptr;
}

SimOutput *ProcessorState::outputByPort(int index, int card)
{
    for (auto &output : outputs)
        if (PortIndexOf(output.id) == index && PortCardOf(output.id) == card)
            return &output;
    return nullptr;
}

// Counts the outputs whose id carries the multi-preview output type.
int ProcessorState::multiPreviewOutputs() const
{
    int n = 0;
    for (const auto &output : outputs)
        n += PortTypeMaskOf(output.id) == PortType::OutMultiPreview ? 1 : 0;
    return n;
}

namespace {

// Splits one fixture line into whitespace-separated tokens, read left to right; every read
// consumes a token, even one that then fails.
class Line {
public:
    explicit Line(const std::string &text) : in_(text) {}
    bool word(std::string &w) { return bool(in_ >> w); }
    // Base 0 lets a token be decimal, 0x-prefixed hex or 0-prefixed octal, so 0x1800 and 6144 read
    // alike. Trailing characters such as 12px fail the used check, and the exceptions stoll throws
    // on junk or overflow become false.
    bool number(long long &v)
    {
        std::string token;
        if (!(in_ >> token))
            return false;
        try {
            std::size_t used = 0;
            v = std::stoll(token, &used, 0);
            return used == token.size();
        } catch (...) {
            return false;
        }
    }
    // The number is converted with T(v), so it has to fit the field it is read into.
    template <class T>
    bool read(T &out)
    {
        long long v = 0;
        if (!number(v))
            return false;
        out = T(v);
        return true;
    }
    // Reads one number per argument in order; the fold's && stops at the first failure and leaves
    // the later arguments untouched.
    template <class... T>
    bool all(T &...out)
    {
        return (read(out) && ...);
    }
    // True only when no token is left, which turns extra values at a line's end into a rejected
    // line.
    bool atEnd()
    {
        std::string rest;
        return !(in_ >> rest);
    }

private:
    std::istringstream in_;
};

// Needs exact id equality, so a signal or areas line must name an input by the very id its input
// line gave.
SimInput *InputOf(ProcessorState &s, PortId id)
{
    for (auto &input : s.inputs)
        if (input.id == id)
            return &input;
    return nullptr;
}

SimOutput *OutputOf(ProcessorState &s, PortId id)
{
    for (auto &output : s.outputs)
        if (output.id == id)
            return &output;
    return nullptr;
}

// Returns false to reject the line. Blank lines and lines whose first word starts with # are
// accepted and change nothing.
bool ReadLine(ProcessorState &s, const std::string &text)
{
    Line line(text);
    std::string kind;
    if (!line.word(kind) || kind[0] == '#')
        return true;
    PortId port = 0;
    // Resets the whole layer table to n off layers (at most 4096), discarding earlier layer lines
    // and bounding the ids later ones may use.
    if (kind == "slots") {
        std::size_t n = 0;
        if (!line.read(n) || n > 4096)
            return false;
        s.layers.assign(n, SimLayer{});
        return line.atEnd();
    }
    if (kind == "preset")
        return line.read(s.presetMask) && line.atEnd();
    if (kind == "board") {
        SimBoardStreams b;
        // The port index and card come first, then exactly nine stream port ids.
        if (!line.all(b.portIndex, b.card))
            return false;
        for (PortId &stream : b.streams)
            if (!line.read(stream))
                return false;
        s.previewBoards.push_back(b);
        return line.atEnd();
    }
    if (kind == "group") {
        int g = 0;
        if (!line.read(g) || g < 0 || g >= kLayerGroupCount)
            return false;
        long long id = 0;
        // Each further number is a layer id that sets bit id % 8 of byte id / 8 in group g's mask,
        // so id 10 sets 0x04 in byte 1. Bits are only ORed in, so repeated ids and several lines
        // for one group add up.
        while (line.number(id)) {
            if (id < 0 || id >= kLayerCount)
                return false;
            s.groups[std::size_t(g)][std::size_t(id / 8)] |= std::uint8_t(1u << (id % 8));
        }
        return true;
    }
    if (kind == "layer") {
        std::size_t id = 0;
        SimLayer l;
        // A layer line turns the slot on and replaces it whole; border and border colour stay at
        // their defaults.
        l.on = 1;
        if (!line.all(id, l.source, l.left, l.top, l.width, l.height, l.zoomLeft, l.zoomTop, l.zoomWidth,
                      l.zoomHeight, l.transparency, l.area) ||
            id >= s.layers.size())
            return false;
        s.layers[id] = l;
        return line.atEnd();
    }
    // Every remaining kind takes a port id as its first value.
    if (!line.read(port))
        return false;
    if (kind == "input") {
        SimInput input;
        input.id = port;
        s.inputs.push_back(input);
        return line.atEnd();
    }
    if (kind == "output") {
        SimOutput output;
        output.id = port;
        s.outputs.push_back(output);
        return line.atEnd();
    }
    if (kind == "signal" || kind == "areas") {
        SimInput *input = InputOf(s, port);
        if (!input)
            return false;
        if (kind == "signal") {
            SimSignal g;
            if (!line.all(g.signalWidth, g.signalHeight, g.cropLeft, g.cropTop, g.cropWidth, g.cropHeight,
                          g.brightness, g.contrast, g.saturation, g.sharpness, g.red, g.green, g.blue,
                          g.matrixConnect, g.matrixOutput, g.matrixInput, g.cropOn))
                return false;
            input->signal = g;
            return line.atEnd();
        }
        // Writes straight into the input, so a line that fails partway leaves some fields set,
        // though the parse then fails as a whole.
        if (!line.all(input->sourceKind, input->areaPortIndex, input->standWidth, input->standHeight))
            return false;
        for (auto &a : input->areas)
            if (!line.all(a.left, a.top, a.width, a.height))
                return false;
        return line.atEnd();
    }
    SimOutput *output = OutputOf(s, port);
    if (!output)
        return false;
    // Builds a fresh SimScreen, which undoes any earlier blend line for this output.
    if (kind == "screen") {
        SimScreen c;
        if (!line.all(c.on, c.brightness, c.contrast, c.timeAdjust, c.windowLeft, c.windowTop, c.windowWidth,
                      c.windowHeight, c.mosaicWidth, c.mosaicHeight, c.mosaicLeft, c.mosaicTop, c.outputWidth,
                      c.outputHeight, c.resolution, c.logoChoice, c.logoRed, c.logoGreen, c.logoBlue))
            return false;
        output->screen = c;
        return line.atEnd();
    }
    // Four zones of six values (enable, direction, gamma code, user table, start, width) followed
    // by the 16 gamma bytes: 40 numbers in all.
    if (kind == "blend") {
        if (!output->screen)
            return false;
        for (auto &z : output->screen->blend)
            if (!line.all(z.enable, z.direction, z.gammaCode, z.userTable, z.start, z.width))
                return false;
        for (auto &g : output->screen->gamma)
            if (!line.read(g))
                return false;
        return line.atEnd();
    }
    // Keeps only the layout and resets all nine windows; window lines fill them in afterwards.
    if (kind == "preview") {
        SimPreview p;
        if (!line.read(p.layout))
            return false;
        output->preview = p;
        return line.atEnd();
    }
    if (kind == "window") {
        std::size_t k = 0;
        // k picks one of the nine windows, 0 to 8.
        if (!output->preview || !line.read(k) || k >= 9)
            return false;
        SimPreviewWindow &w = output->preview->windows[k];
        return line.all(w.inputIndex, w.inputCard, w.on, w.left, w.top, w.width, w.height, w.cropOn, w.cropLeft,
                        w.cropTop, w.cropWidth, w.cropHeight, w.fullWidth, w.fullHeight) &&
               line.atEnd();
    }
    // An unknown kind is rejected once its port names an existing output.
    return false;
}

} // namespace

// Line numbers in the error count from 1 and the error carries the rejected line's text; the
// partly built state is discarded.
std::optional<ProcessorState> ParseProcessorState(const std::string &text, std::string *error)
{
    ProcessorState state;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!ReadLine(state, line)) {
            if (error)
                *error = "line " + std::to_string(number) + ": " + line;
            return std::nullopt;
        }
    }
    return state;
}

std::string ShippedStateFile(const std::string &name)
{
    // Joins the state directory named by SLATE_SIM_STATES with the file name.
    return std::string(SLATE_SIM_STATES) + "/" + name;
}

std::optional<ProcessorState> LoadProcessorState(const std::string &path, std::string *error)
{
    // Reads the whole file into memory and parses it like fixture text; a file that cannot be
    // opened sets error to cannot read followed by the path.
    std::ifstream file(path);
    if (!file) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return ParseProcessorState(text.str(), error);
}

ProcessorState SmallWallState()
{
    // Screen values run on, brightness, contrast, time adjustment, window left, top, width,
    // height, mosaic width, height, mosaic left, top, then output size. The second screen's mosaic
    // left of 1920 places it beside the first.
    static const char *const kText = "input 0x1800\n"
                                     "input 0x1801\n"
                                     "signal 0x1800 1920 1080 0 0 1920 1080 128 128 128 8 128 128 128 0 0 0 0\n"
                                     "signal 0x1801 1920 1080 0 0 1920 1080 128 128 128 8 128 128 128 0 0 0 0\n"
                                     "output 0x0000\n"
                                     "output 0x0001\n"
                                     "screen 0x0000 1 128 128 0 0 0 1920 1080 1920 1080 0 0 1920 1080 0 0 0 0 0\n"
                                     "screen 0x0001 1 128 128 0 0 0 1920 1080 1920 1080 1920 0 1920 1080 0 0 0 0 0\n";
    // The text is fixed and parses, so the optional is dereferenced without a check.
    return *ParseProcessorState(kText);
}

ProcessorState OneLayerState(PortId input, PortId output)
{
    ProcessorState state;
    SimSignal signal;
    signal.signalWidth = 1920;
    signal.signalHeight = 1080;
    // Only the signal size is set; the signal's other values and the input's adjustments and areas
    // keep their defaults, and the output gets a default screen and no preview.
    state.inputs.push_back({input, signal});
    state.outputs.push_back(SimOutput{output, SimScreen{}, std::nullopt});
    // Slot 0 exists because layers starts with kLayerCount default slots.
    SimLayer &layer = state.layers[0];
    layer.on = 1;
    layer.source = input;
    layer.left = 400;
    layer.top = 300;
    layer.width = 640;
    layer.height = 480;
    return state;
}

} // namespace slate::sim
