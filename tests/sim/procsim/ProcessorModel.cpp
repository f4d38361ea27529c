#include "sim/procsim/ProcessorModel.h"

#include "device/protocol/ReplyIds.h"
#include "sim/procsim/SceneStore.h"
#include "sim/procsim/StateReports.h"

#include <algorithm>

namespace slate::sim {

namespace {

constexpr std::uint16_t CMD_SET_LAYER_WINDOW = 0x0100;
constexpr std::uint16_t CMD_DATA_EXCHANGE = 0x0105;
constexpr std::uint16_t CMD_SET_OUTPUT_ADJUST = 0x0150;
constexpr std::uint16_t CMD_SET_INPUT_PREVIEW = 0x0151;
constexpr std::uint16_t CMD_SET_EDGE_BLENDING = 0x0156;
constexpr std::uint16_t CMD_SET_GAMMA_CURVE = 0x0157;
constexpr std::uint16_t CMD_SET_OUTPUT_FORMAT = 0x0159;
constexpr std::uint16_t CMD_READ_DATA = 0x0185;
constexpr std::uint16_t CMD_GET_DEVICE_INFO = 0x0250;
constexpr std::uint16_t CMD_SET_SOURCE_ALL_LAYERS = 0x043D;
constexpr std::uint16_t CMD_MOVE_LAYER_ORDER = 0x0204;
constexpr int kDownload = 5;
constexpr int kOutputSettings = 7;

Answer Bytes(const CommandFrame &frame) { return {frame.bytes().begin(), frame.bytes().end()}; }

int Le16(const CommandFrame &f, std::size_t at) { return f.params()[at] | f.params()[at + 1] << 8; }
int Be16(const CommandFrame &f, std::size_t at) { return f.params()[at] << 8 | f.params()[at + 1]; }
std::int32_t Le32(const CommandFrame &f, std::size_t at)
{
    return std::int32_t(std::uint32_t(Le16(f, at)) | std::uint32_t(Le16(f, at + 2)) << 16);
}

} // namespace

void ProcessorModel::Install(ProcessorSimulator &simulator)
{
    for (std::uint16_t id : {CMD_SET_LAYER_WINDOW, CMD_DATA_EXCHANGE, CMD_SET_OUTPUT_ADJUST, CMD_SET_INPUT_PREVIEW, CMD_SET_EDGE_BLENDING,
                             CMD_SET_GAMMA_CURVE, CMD_SET_OUTPUT_FORMAT,
                             CMD_READ_DATA, CMD_GET_DEVICE_INFO, CMD_SET_SOURCE_ALL_LAYERS,
                             CMD_MOVE_LAYER_ORDER})
        simulator.SetResponder(id, [this](const CommandFrame &frame, const SimState &) { return OnCommand(frame); });
    simulator.SetPackageResponder(
        [this](std::span<const std::uint8_t, LargePackage::kSize> package) { return OnScenePackage(package); });
}

ProcessorState ProcessorModel::State() const
{
    std::lock_guard lock(m_lock);
    return m_state;
}

void ProcessorModel::SetState(ProcessorState state)
{
    std::lock_guard lock(m_lock);
    m_state = std::move(state);
}

std::vector<std::pair<int, int>> ProcessorModel::ExchangeReplies() const
{
    std::lock_guard lock(m_lock);
    return m_exchangeReplies;
}

int ProcessorModel::OutputDownloadsEnded() const
{
    std::lock_guard lock(m_lock);
    return m_outputDownloadsEnded;
}

int ProcessorModel::InputPreviewCommands() const
{
    std::lock_guard lock(m_lock);
    return m_inputPreviews;
}

int ProcessorModel::ReadAllRequests() const
{
    std::lock_guard lock(m_lock);
    return m_readAll;
}

Answer ProcessorModel::ExchangeReply(int sub, int result)
{
    m_exchangeReplies.emplace_back(sub, result);
    CommandFrame::Params p{};
    p[0] = std::uint8_t(sub);
    p[1] = std::uint8_t(result);
    return Bytes(CommandFrame::build(RPL_DATA_EXCHANGE, p));
}

std::vector<Answer> ProcessorModel::OnCommand(const CommandFrame &frame)
{
    std::lock_guard lock(m_lock);
    const auto &p = frame.params();
    switch (frame.id()) {
    case CMD_GET_DEVICE_INFO: {
        // Five bytes a preview board: its port index, and in the last byte
        // the last part of its address (port index + 234 here).
        CommandFrame::Params info{};
        for (std::size_t b = 0; b < m_state.previewBoards.size() && b < 4; ++b) {
            info[5 * b] = m_state.previewBoards[b].portIndex;
            info[5 * b + 4] = std::uint8_t(m_state.previewBoards[b].portIndex + 234);
        }
        return {Bytes(CommandFrame::build(RPL_DEVICE_INFO, info))};
    }
    case CMD_READ_DATA:
        if (p[0] != 0xFF)
            return {};
        ++m_readAll;
        return PackReplies(ReadAllReports(m_state));
    case CMD_DATA_EXCHANGE:
        switch (p[0]) {
        case kDownload:
        case kOutputSettings:
            m_openExchange = p[0];
            return {ExchangeReply(p[0], 255)};
        case 1: // the end of a download of output settings one command at a time
            ++m_outputDownloadsEnded;
            return {};
        case 3: // "Delete All Layers" on the canvas
            for (SimLayer &layer : m_state.layers)
                layer.on = 0;
            return {};
        case 4:
            m_openExchange = 0;
            return {ExchangeReply(4, 0)};
        case 6:
            m_openExchange = 0;
            return {ExchangeReply(8, 0)};
        default:
            return {};
        }
    case CMD_SET_LAYER_WINDOW: {
        const int id = p[29] << 8 | p[30];
        if (id >= int(m_state.layers.size())) {
            CommandFrame::Params error{};
            error[0] = 1;
            error[1] = std::uint8_t(id);
            error[2] = std::uint8_t(id >> 8);
            return {Bytes(CommandFrame::build(RPL_LAYER_ERROR, error))};
        }
        StoreLayerWindow(frame);
        return {};
    }
    case CMD_MOVE_LAYER_ORDER: {
        const std::size_t from = std::size_t(Le16(frame, 0));
        const std::size_t to = std::size_t(Le16(frame, 2));
        auto &layers = m_state.layers;
        if (from >= layers.size() || to >= layers.size())
            return {};
        if (to > from)
            std::rotate(layers.begin() + long(from), layers.begin() + long(from) + 1, layers.begin() + long(to) + 1);
        else if (to < from)
            std::rotate(layers.begin() + long(to), layers.begin() + long(from), layers.begin() + long(from) + 1);
        return {};
    }
    case CMD_SET_SOURCE_ALL_LAYERS:
        for (SimLayer &l : m_state.layers) {
            if (l.on) {
                l.source = PortId(Le16(frame, 0));
                l.area = p[2];
            }
        }
        return {};
    case CMD_SET_OUTPUT_ADJUST:
        StoreLevel(frame);
        return {};
    case CMD_SET_INPUT_PREVIEW:
        return BindPreviewStreams(frame);
    case CMD_SET_OUTPUT_FORMAT:
        StoreFormat(frame);
        return {};
    case CMD_SET_EDGE_BLENDING:
        StoreBlending(frame);
        return {Bytes(CommandFrame::build(RPL_EDGE_BLENDING, p))};
    case CMD_SET_GAMMA_CURVE:
        StoreGamma(frame);
        return {Bytes(CommandFrame::build(RPL_GAMMA_CURVE, p))};
    default:
        return {};
    }
}

void ProcessorModel::StoreLayerWindow(const CommandFrame &f)
{
    const auto &p = f.params();
    SimLayer &l = m_state.layers[std::size_t(p[29] << 8 | p[30])];
    l.source = PortId(Le16(f, 0));
    l.zoomLeft = std::uint16_t(Le16(f, 2));
    l.zoomTop = std::uint16_t(Le16(f, 4));
    l.zoomWidth = std::uint16_t(Le16(f, 6));
    l.zoomHeight = std::uint16_t(Le16(f, 8));
    l.left = Le32(f, 10);
    l.top = Le32(f, 14);
    l.width = Le32(f, 18);
    l.height = Le32(f, 22);
    l.on = p[26] & 0x0F;
    l.border = (p[26] >> 4) & 1;
    l.area = p[27];
    l.borderColour = p[28];
    l.transparency = p[31];
}

SimOutput *ProcessorModel::OutputById(PortId id)
{
    for (SimOutput &output : m_state.outputs)
        if (SamePort(output.id, id))
            return &output;
    return nullptr;
}

void ProcessorModel::StoreLevel(const CommandFrame &f)
{
    const auto &p = f.params();
    SimOutput *output = OutputById(PortId(Le16(f, 6)));
    if (!output || !output->screen || p[2] > 1)
        return;
    (p[2] == 0 ? output->screen->brightness : output->screen->contrast) = std::uint16_t(Le16(f, 8));
}

void ProcessorModel::StoreFormat(const CommandFrame &f)
{
    const auto &p = f.params();
    SimOutput *output = OutputById(PortId(Le16(f, 0)));
    if (!output)
        return;
    if (!output->screen)
        output->screen.emplace();
    SimScreen &s = *output->screen;
    s.on = p[2];
    s.resolution = p[3];
    s.outputWidth = std::uint16_t(Le16(f, 4));
    s.outputHeight = std::uint16_t(Le16(f, 6));
    s.windowLeft = std::uint16_t(Le16(f, 8));
    s.windowTop = std::uint16_t(Le16(f, 10));
    s.windowWidth = std::uint16_t(Le16(f, 12));
    s.windowHeight = std::uint16_t(Le16(f, 14));
    s.mosaicLeft = Le32(f, 16);
    s.mosaicTop = Le32(f, 20);
    s.mosaicWidth = std::uint16_t(Le16(f, 24));
    s.mosaicHeight = std::uint16_t(Le16(f, 26));
}

void ProcessorModel::StoreBlending(const CommandFrame &f)
{
    const auto &p = f.params();
    SimOutput *output = m_state.outputByPort(p[0], p[1]);
    if (!output || !output->screen)
        return;
    for (std::size_t j = 0; j < 4; ++j) {
        SimBlendZone &z = output->screen->blend[j];
        z.enable = (p[2] >> (2 * j)) & 1;
        z.direction = (p[2] >> (2 * j + 1)) & 1;
        z.gammaCode = p[3 + 6 * j];
        z.userTable = p[4 + 6 * j];
        z.start = std::uint16_t(Be16(f, 5 + 6 * j));
        z.width = std::uint16_t(Be16(f, 7 + 6 * j));
    }
}

void ProcessorModel::StoreGamma(const CommandFrame &f)
{
    const auto &p = f.params();
    SimOutput *output = m_state.outputByPort(p[20], p[21]);
    if (!output || !output->screen)
        return;
    std::copy_n(p.begin(), 16, output->screen->gamma.begin());
}

// The board named by port index and card shows, on each stream, the input of
// that index and card (the port id as given when it has no such input), and
// reports itself again.
std::vector<Answer> ProcessorModel::BindPreviewStreams(const CommandFrame &f)
{
    const auto &p = f.params();
    auto &boards = m_state.previewBoards;
    const auto board = std::find_if(boards.begin(), boards.end(), [&](const SimBoardStreams &b) {
        return b.portIndex == p[1] && b.card == p[2];
    });
    if (board == boards.end())
        return {};
    ++m_inputPreviews;
    for (std::size_t k = 0; k < board->streams.size(); ++k) {
        const int index = p[3 + 2 * k], card = p[4 + 2 * k];
        const SimInput *input = m_state.inputByPort(index, card);
        board->streams[k] = input ? input->id : MakePortId(index, card, 0);
    }
    return {Bytes(InputPreviewReport(m_state, std::size_t(board - boards.begin())))};
}

std::vector<Answer> ProcessorModel::OnScenePackage(std::span<const std::uint8_t, LargePackage::kSize> package)
{
    std::lock_guard lock(m_lock);
    if (m_openExchange == 0)
        return {};
    const auto table = StoreScenePackage(package, m_state);
    if (!table)
        return {};
    return {ExchangeReply(m_openExchange, *table)};
}

} // namespace slate::sim
