/*
 * Builds the report frames the simulated processor sends when asked to read all its state. Params
 * is a zeroed parameter block with chained little- and big-endian setters; each report function
 * writes its fields at fixed offsets and builds a frame with the report's id. ReadAllReports
 * assembles the complete set in a fixed order from ProcessorState. PackReplies then groups frames
 * into checksummed packages.
 */
#include "sim/procsim/StateReports.h"

#include "device/protocol/LargePackage.h"
#include "device/protocol/ReplyIds.h"

#include <algorithm>

namespace slate::sim {

namespace {

// An output-level report carries 13 two-byte values, at bytes 6 to 31.
constexpr int kLevelsPerReport = 13;
// Layer-group masks are sent 27 bytes per report, at bytes 3 to 29.
constexpr int kGroupChunk = 27;

// Parameter bytes of one report, zero where nothing is written.
class Params {
public:
    Params &u8(std::size_t at, long long v)
    {
        // Only the low 8 bits are kept; the wider setters pass shifted values through this.
        p_[at] = std::uint8_t(v);
        return *this;
    }
    Params &le16(std::size_t at, long long v) { return u8(at, v).u8(at + 1, v >> 8); }
    Params &be16(std::size_t at, long long v) { return u8(at, v >> 8).u8(at + 1, v); }
    // For example, 0x123456 at offset 13 writes 56 34 12 to bytes 13 to 15.
    Params &le24(std::size_t at, long long v) { return le16(at, v).u8(at + 2, v >> 16); }
    Params &le32(std::size_t at, long long v) { return le16(at, v).le16(at + 2, v >> 16); }
    CommandFrame frame(std::uint16_t id) const { return CommandFrame::build(id, p_); }

private:
    CommandFrame::Params p_{};
};

// A 12-bit value in its own byte and one nibble of a shared byte.
void Packed12(Params &p, std::size_t own, std::size_t shared, bool highNibble, int v, int &sharedValue)
{
    p.u8(own, v);
    // The low 8 bits go in the own byte and bits 8 to 11 in one nibble of the shared byte.
    // sharedValue accumulates, so the second call keeps the first nibble. Left 0x345 and top 0x678
    // give own bytes 0x45 and 0x78 and a shared byte of 0x63.
    sharedValue |= highNibble ? ((v >> 8) & 0x0F) << 4 : (v >> 8) & 0x0F;
    p.u8(shared, sharedValue);
}

void PortReports(std::vector<CommandFrame> &out, std::uint16_t id, const std::vector<PortId> &ports)
{
    const int total = int(ports.size());
    // Each report repeats the total and its first index and lists up to kPortsPerReport ids, each
    // in a 4-byte slot of which two bytes are written. An empty list produces no report.
    for (int first = 0; first < total; first += kPortsPerReport) {
        Params p;
        p.le16(0, total).le16(2, first);
        for (int k = 0; k < kPortsPerReport && first + k < total; ++k)
            p.le16(4 + 4 * std::size_t(k), ports[std::size_t(first + k)]);
        out.push_back(p.frame(id));
    }
}

// An input without a signal reports one all the same, of size 0.
CommandFrame SignalReport(const SimInput &input)
{
    // A missing signal falls back to a default-constructed SimSignal.
    const SimSignal s = input.signal.value_or(SimSignal{});
    Params p;
    p.le16(0, input.id).le16(4, s.signalWidth).le16(6, s.signalHeight);
    p.le16(19, s.cropLeft).le16(21, s.cropTop).le16(23, s.cropWidth).le16(25, s.cropHeight);
    p.u8(8, s.brightness).u8(10, s.contrast).u8(12, s.saturation).u8(14, s.sharpness);
    p.u8(9, s.red).u8(11, s.green).u8(13, s.blue);
    p.u8(15, s.matrixConnect).u8(16, s.matrixOutput).u8(17, s.matrixInput).u8(18, s.cropOn);
    return p.frame(RPL_INPUT_SIGNAL);
}

CommandFrame TimingReport(const SimInput &input)
{
    Params p;
    // Four areas of 6 bytes each fill bytes 0 to 23: left and top share byte 2, and width and
    // height share byte 5, of each group.
    for (std::size_t i = 0; i < 4; ++i) {
        const SimArea &a = input.areas[i];
        const std::size_t b = 6 * i;
        int position = 0;
        int size = 0;
        Packed12(p, b, b + 2, false, a.left, position);
        Packed12(p, b + 1, b + 2, true, a.top, position);
        Packed12(p, b + 3, b + 5, false, a.width, size);
        Packed12(p, b + 4, b + 5, true, a.height, size);
    }
    p.u8(24, input.areaPortIndex).le16(25, input.standWidth).le16(27, input.standHeight).u8(29, input.sourceKind);
    return p.frame(RPL_INPUT_TIMING);
}

CommandFrame ScreenReport(const SimOutput &output)
{
    // Dereferences the screen unchecked; ReadAllReports calls this only for outputs that have one.
    const SimScreen &s = *output.screen;
    Params p;
    p.le16(0, output.id).u8(2, s.on).u8(3, s.resolution);
    int outputSize = 0;
    int position = 0;
    int size = 0;
    Packed12(p, 4, 6, false, s.outputWidth, outputSize);
    Packed12(p, 5, 6, true, s.outputHeight, outputSize);
    Packed12(p, 7, 9, false, s.windowLeft, position);
    Packed12(p, 8, 9, true, s.windowTop, position);
    Packed12(p, 10, 12, false, s.windowWidth, size);
    Packed12(p, 11, 12, true, s.windowHeight, size);
    p.le24(13, s.mosaicLeft).le24(16, s.mosaicTop).be16(19, s.mosaicWidth).be16(21, s.mosaicHeight);
    p.u8(23, s.logoChoice).u8(24, s.logoRed).u8(25, s.logoGreen).u8(26, s.logoBlue);
    p.u8(27, s.brightness).u8(29, s.contrast);
    return p.frame(RPL_SCREEN);
}

void LevelReports(std::vector<CommandFrame> &out, const ProcessorState &state)
{
    const int count = int(state.outputs.size());
    // Kind 0 sends brightness and kind 1 contrast, each in chunks of 13. For 20 outputs, chunks
    // start at 0 and 13, giving four frames in all. An output without a screen reports 0.
    for (int kind = 0; kind < 2; ++kind)
        for (int first = 0; first < count; first += kLevelsPerReport) {
            Params p;
            p.u8(2, kind).u8(3, first).u8(4, count);
            for (int k = 0; k < kLevelsPerReport && first + k < count; ++k) {
                const auto &screen = state.outputs[std::size_t(first + k)].screen;
                const int value = screen ? (kind == 0 ? screen->brightness : screen->contrast) : 0;
                p.le16(6 + 2 * std::size_t(k), value);
            }
            out.push_back(p.frame(RPL_OUTPUT_ADJUST));
        }
}

CommandFrame BlendingReport(const SimOutput &output)
{
    const SimScreen &s = *output.screen;
    Params p;
    p.u8(0, PortIndexOf(output.id)).u8(1, PortCardOf(output.id));
    int flags = 0;
    for (std::size_t j = 0; j < 4; ++j) {
        const SimBlendZone &z = s.blend[j];
        // Two flag bits per zone: enable at bit 2j and direction at bit 2j+1. Each zone's fields
        // take 6 bytes from 3+6j, so zone 3 ends at byte 26.
        flags |= (z.enable & 1) << (2 * j) | (z.direction & 1) << (2 * j + 1);
        p.u8(3 + 6 * j, z.gammaCode).u8(4 + 6 * j, z.userTable).be16(5 + 6 * j, z.start).be16(7 + 6 * j, z.width);
    }
    p.u8(2, flags);
    return p.frame(RPL_EDGE_BLENDING);
}

CommandFrame GammaReport(const SimOutput &output)
{
    Params p;
    for (std::size_t k = 0; k < 16; ++k)
        p.u8(k, output.screen->gamma[k]);
    p.u8(20, PortIndexOf(output.id)).u8(21, PortCardOf(output.id));
    return p.frame(RPL_GAMMA_CURVE);
}

void PreviewReports(std::vector<CommandFrame> &out, const ProcessorState &state, const SimOutput &output)
{
    const SimPreview &preview = *output.preview;
    Params info;
    for (std::size_t w = 0; w < 9; ++w) {
        const SimPreviewWindow &win = preview.windows[w];
        // When no input is known at a window's port, the id is formed from the port index and card
        // with 0 as its third part.
        const SimInput *input = state.inputByPort(win.inputIndex, win.inputCard);
        info.le16(2 * w, input ? input->id : MakePortId(win.inputIndex, win.inputCard, 0));
    }
    info.le16(18, output.id).u8(20, preview.layout);
    out.push_back(info.frame(RPL_MPIP_INFO));
    // The info frame is followed by the nine per-window frames of the same output.
    const auto windows = PreviewWindowReports(output);
    out.insert(out.end(), windows.begin(), windows.end());
}

void GroupReports(std::vector<CommandFrame> &out, const ProcessorState &state)
{
    for (int g = 0; g < kLayerGroupCount; ++g)
        for (int first = 0; first < kLayerGroupMaskBytes; first += kGroupChunk) {
            Params p;
            p.u8(0, g).u8(1, first).u8(2, kGroupChunk);
            for (int k = 0; k < kGroupChunk; ++k)
                p.u8(3 + std::size_t(k), state.groups[std::size_t(g)][std::size_t(first + k)]);
            out.push_back(p.frame(RPL_LAYER_GROUPS));
        }
}

} // namespace

CommandFrame InputSignalReport(const SimInput &input) { return SignalReport(input); }

CommandFrame InputTimingReport(const SimInput &input) { return TimingReport(input); }

std::vector<CommandFrame> PreviewWindowReports(const SimOutput &output)
{
    std::vector<CommandFrame> out;
    // No preview gives no frames; otherwise there is always one frame per window, all nine.
    if (!output.preview)
        return out;
    const SimPreview &preview = *output.preview;
    for (std::size_t w = 0; w < 9; ++w) {
        const SimPreviewWindow &win = preview.windows[w];
        Params p;
        p.u8(0, PortIndexOf(output.id)).u8(1, PortCardOf(output.id)).u8(2, w).u8(3, win.on);
        p.be16(4, win.left).be16(6, win.top).be16(8, win.width).be16(10, win.height).u8(12, win.cropOn);
        p.be16(13, win.cropLeft).be16(15, win.cropTop).be16(17, win.cropWidth).be16(19, win.cropHeight);
        p.be16(21, win.fullWidth).be16(23, win.fullHeight).u8(25, preview.layout);
        p.u8(26, win.inputIndex).u8(27, win.inputCard);
        out.push_back(p.frame(RPL_MPIP_WINDOW));
    }
    return out;
}

CommandFrame LayerReport(int id, const SimLayer &layer, int total)
{
    Params p;
    p.le16(0, layer.source).le16(2, layer.zoomLeft).le16(4, layer.zoomTop).le16(6, layer.zoomWidth);
    p.le16(8, layer.zoomHeight).le32(10, layer.left).le32(14, layer.top).le32(18, layer.width);
    // On takes the low nibble of byte 26 and the area the high nibble.
    p.le32(22, layer.height).u8(26, (layer.on & 0x0F) | (layer.area << 4));
    // Total and id are split into a high byte at 27 and 28 and a low byte at 29 and 30. For id
    // 300, byte 28 is 1 and byte 30 is 44.
    p.u8(27, total >> 8).u8(28, id >> 8).u8(29, total).u8(30, id).u8(31, layer.transparency);
    return p.frame(RPL_LAYER);
}

CommandFrame InputPreviewReport(const ProcessorState &state, std::size_t board)
{
    // at() throws std::out_of_range for a board index past the end.
    const SimBoardStreams &b = state.previewBoards.at(board);
    Params p;
    p.u8(1, state.previewBoards.size()).u8(2, board).u8(3, b.streams.size()).u8(4, b.portIndex).u8(5, b.card);
    for (std::size_t k = 0; k < b.streams.size(); ++k)
        p.le16(6 + 2 * k, b.streams[k]);
    return p.frame(RPL_INPUT_PREVIEW);
}

std::vector<CommandFrame> ReadAllReports(const ProcessorState &state)
{
    std::vector<CommandFrame> out;
    std::vector<PortId> inputs;
    for (const auto &i : state.inputs)
        inputs.push_back(i.id);
    std::vector<PortId> outputs;
    for (const auto &o : state.outputs)
        outputs.push_back(o.id);
    PortReports(out, RPL_INPUT_PORT_INFO, inputs);
    PortReports(out, RPL_OUTPUT_PORT_INFO, outputs);
    // A cabled external matrix reports itself (type 4).
    if (!state.matrixCabling.empty())
        out.push_back(Params().u8(0, 4).frame(RPL_MATRIX_PRESENT));
    // Every input gets a signal report, but only 4K inputs also get a timing report.
    for (const auto &i : state.inputs)
        out.push_back(SignalReport(i));
    for (const auto &i : state.inputs)
        if (i.isFourK())
            out.push_back(TimingReport(i));
    for (const auto &o : state.outputs)
        if (o.screen)
            out.push_back(ScreenReport(o));
    LevelReports(out, state);
    for (const auto &o : state.outputs)
        if (o.screen) {
            out.push_back(BlendingReport(o));
            out.push_back(GammaReport(o));
        }
    for (const auto &o : state.outputs)
        if (o.preview)
            PreviewReports(out, state, o);
    for (std::size_t b = 0; b < state.previewBoards.size(); ++b)
        out.push_back(InputPreviewReport(state, b));
    GroupReports(out, state);
    // Layers past kLayerCount are not reported, and the total sent in each report counts only
    // those reported.
    const int total = std::min<int>(int(state.layers.size()), kLayerCount);
    for (int id = 0; id < total; ++id)
        out.push_back(LayerReport(id, state.layers[std::size_t(id)], total));
    return out;
}

std::vector<Answer> PackReplies(const std::vector<CommandFrame> &frames)
{
    std::vector<Answer> out;
    const auto &magic = LargePackage::magic(LargePackageKind::Package);
    // Frames are packed kMaxFrames to a package, and an empty list gives no package. With
    // kMaxFrames+1 frames there are two packages, the second with count 1.
    for (std::size_t first = 0; first < frames.size(); first += LargePackage::kMaxFrames) {
        Answer bytes(LargePackage::kSize, 0);
        std::copy(magic.begin(), magic.end(), bytes.begin());
        const std::size_t count = std::min(LargePackage::kMaxFrames, frames.size() - first);
        for (std::size_t k = 0; k < count; ++k) {
            const auto &f = frames[first + k].bytes();
            // Each frame is placed at kDataOffset plus k frame lengths, measured by the size of
            // the frame being copied.
            std::copy(f.begin(), f.end(), bytes.begin() + std::ptrdiff_t(LargePackage::kDataOffset + k * f.size()));
        }
        bytes[LargePackage::kCountOffset] = std::uint8_t(count);
        // The checksum is computed last, over the full block, once the magic, data and count are
        // all in place.
        bytes[LargePackage::kChecksumOffset] =
            LargePackage::checksumOf(std::span<const std::uint8_t, LargePackage::kSize>(bytes.data(), LargePackage::kSize));
        out.push_back(std::move(bytes));
    }
    return out;
}

} // namespace slate::sim
