/*
 * Models a video processor's answers on top of ProcessorSimulator. Install routes the listed
 * command ids, scene packages and caption packages to this object, which keeps a ProcessorState
 * plus logs and counters of what the host sent. Each of the three responders takes m_lock, as do
 * the accessors, which return copies; OnPreset, OnMultiPreview, ReportsLosingWhatIsLost and the
 * Store helpers are reached here only with the lock already held. OnCommand dispatches by frame id
 * and passes input-side commands to OnInputCommand. Every handler returns the frames to send back
 * as Answers, and an empty list means no reply.
 */
#include "sim/procsim/ProcessorModel.h"
#include "sim/procsim/SimReplies.h"

#include "device/protocol/ReplyIds.h"
#include "sim/procsim/SceneStore.h"
#include "sim/procsim/StateReports.h"

#include <algorithm>

namespace slate::sim {

namespace {

constexpr std::uint16_t CMD_SET_LAYER_WINDOW = 0x0100;
constexpr std::uint16_t CMD_GET_INPUT_SIGNAL = 0x0103;
constexpr std::uint16_t CMD_SET_INPUT_PICTURE = 0x0104;
constexpr std::uint16_t CMD_EDID_TIMING = 0x010C;
constexpr std::uint16_t CMD_GET_VGA_CLOCK = 0x0114;
constexpr std::uint16_t CMD_SET_INPUT_PARAMS = 0x0115;
constexpr std::uint16_t CMD_ADC_CALIBRATE = 0x0138;
constexpr std::uint16_t CMD_SET_MATRIX = 0x0133;
constexpr std::uint16_t CMD_DP_PAN = 0x0180;
constexpr std::uint16_t CMD_SET_4K_SOURCE = 0x0439;
constexpr std::uint16_t CMD_SET_LIVE_CROP = 0x043A;
// The value that picture mode 2 of StoreInputPicture writes to every colour level.
constexpr std::uint8_t kNeutralLevel = 128;
// Indexed by the baud code in CMD_SET_MATRIX; a code past the end of this table gets no answer.
constexpr const char *kBaudTexts[] = {"9600", "38400", "115200", "256000", "512000", "921600"};
constexpr std::uint16_t CMD_DATA_EXCHANGE = 0x0105;
constexpr std::uint16_t CMD_PRESET = 0x010E;
constexpr std::uint16_t CMD_SET_OUTPUT_ADJUST = 0x0150;
constexpr std::uint16_t CMD_SET_INPUT_PREVIEW = 0x0151;
constexpr std::uint16_t CMD_SET_EDGE_BLENDING = 0x0156;
constexpr std::uint16_t CMD_SET_GAMMA_CURVE = 0x0157;
constexpr std::uint16_t CMD_SET_OUTPUT_FORMAT = 0x0159;
constexpr std::uint16_t CMD_SET_OUTPUT_TIME_ADJUST = 0x0160;
constexpr std::uint16_t CMD_MATRIX_AUTO_CONFIG = 0x0242;
constexpr std::uint16_t CMD_READ_DATA = 0x0185;
constexpr std::uint16_t CMD_GET_DEVICE_INFO = 0x0250;
constexpr std::uint16_t CMD_SET_SOURCE_ALL_LAYERS = 0x043D;
constexpr std::uint16_t CMD_MOVE_LAYER_ORDER = 0x0204;
constexpr std::uint16_t CMD_SET_LAYER_GROUP = 0x0112;
constexpr std::uint16_t CMD_LAYER_GROUP_FADE = 0x0113;
constexpr std::uint16_t CMD_BITMAP_UPLOAD_CONTROL = 0x0223;
constexpr std::uint16_t CMD_SET_REMARK_GEOMETRY = 0x0226;
constexpr std::uint16_t CMD_SET_MPIP_LAYOUT = 0x012D;
constexpr std::uint16_t CMD_GET_MPIP_WINDOW = 0x013F;
constexpr std::uint16_t CMD_SET_MPIP_WINDOW = 0x0140;
// Sub-codes of CMD_DATA_EXCHANGE that open an exchange; the open sub-code is later echoed in the
// reply to each scene package.
constexpr int kDownload = 5;
constexpr int kOutputSettings = 7;

// Copies a frame's parameters into a fixed array so that upload starts, ends and remark geometry
// can be logged by value.
CommandFrame::Params ParamsOf(const CommandFrame &frame)
{
    CommandFrame::Params p;
    std::copy(frame.params().begin(), frame.params().end(), p.begin());
    return p;
}


// Reads parameter bytes as 16-bit values: FrameLe16 takes the low byte first and Be16 the high
// byte first. Bytes 0x34, 0x12 give 0x1234 in FrameLe16 and 0x3412 in Be16.
int FrameLe16(const CommandFrame &f, std::size_t at) { return f.params()[at] | f.params()[at + 1] << 8; }
int Be16(const CommandFrame &f, std::size_t at) { return f.params()[at] << 8 | f.params()[at + 1]; }
// Reads two little-endian halves, the low half first; bytes FF FF FF FF read as -1, so canvas
// positions can be negative.
std::int32_t Le32(const CommandFrame &f, std::size_t at)
{
    return std::int32_t(std::uint32_t(FrameLe16(f, at)) | std::uint32_t(FrameLe16(f, at + 2)) << 16);
}

// How many layers an output shows at once, by its type bits.
int LayersOneOutputShows(PortId output)
{
    // Looks only at the bits under 0x7800; a type the switch doesn't list allows four layers.
    switch (output & 0x7800) {
    case 0x0000: return 2;
    case 0x0800: return 4;
    case 0x2000:
    case 0x4000: return 6;
    case 0x2800: return 12;
    default: return 4;
    }
}

// An open layer whose window shares pixels with the screen's place on the
// canvas; touching along an edge shares none.
bool OpenLayerOverScreen(const SimLayer &l, const SimScreen &s)
{
    // The edges are computed in 64 bits so that left + width cannot overflow. With a layer at left
    // 0 and width 1920 and a screen at mosaicLeft 1920, the check 1920 < 1920 fails, so the two
    // don't overlap.
    const std::int64_t right = std::int64_t(l.left) + l.width, bottom = std::int64_t(l.top) + l.height;
    const std::int64_t screenRight = std::int64_t(s.mosaicLeft) + s.mosaicWidth;
    const std::int64_t screenBottom = std::int64_t(s.mosaicTop) + s.mosaicHeight;
    return l.on != 0 && l.width > 0 && l.height > 0 && l.left < screenRight && s.mosaicLeft < right
           && l.top < screenBottom && s.mosaicTop < bottom;
}

// Byte 0 is 1, followed by the layer id low byte first: layer 300 gives 1, 0x2C, 0x01.
CommandFrame::Params LayerErrorParams(int layer)
{
    CommandFrame::Params error{};
    error[0] = 1;
    error[1] = std::uint8_t(layer);
    error[2] = std::uint8_t(layer >> 8);
    return error;
}

} // namespace

// Every listed id is answered by OnCommand, and the SimState the simulator passes in is ignored
// because the model keeps its own state. The lambdas capture this, so the model must outlive the
// simulator's use of them.
void ProcessorModel::Install(ProcessorSimulator &simulator)
{
    for (std::uint16_t id : {CMD_SET_LAYER_WINDOW, CMD_DATA_EXCHANGE, CMD_PRESET, CMD_SET_OUTPUT_ADJUST, CMD_SET_INPUT_PREVIEW,
                             CMD_SET_EDGE_BLENDING, CMD_SET_GAMMA_CURVE, CMD_SET_OUTPUT_FORMAT, CMD_SET_OUTPUT_TIME_ADJUST,
                             CMD_MATRIX_AUTO_CONFIG,
                             CMD_READ_DATA, CMD_GET_DEVICE_INFO, CMD_SET_SOURCE_ALL_LAYERS,
                             CMD_MOVE_LAYER_ORDER, CMD_GET_INPUT_SIGNAL, CMD_SET_INPUT_PICTURE, CMD_EDID_TIMING,
                             CMD_GET_VGA_CLOCK, CMD_SET_INPUT_PARAMS, CMD_ADC_CALIBRATE, CMD_SET_MATRIX, CMD_DP_PAN,
                             CMD_SET_4K_SOURCE, CMD_SET_LIVE_CROP, CMD_SET_LAYER_GROUP, CMD_LAYER_GROUP_FADE,
                             CMD_BITMAP_UPLOAD_CONTROL, CMD_SET_REMARK_GEOMETRY, CMD_SET_MPIP_LAYOUT,
                             CMD_GET_MPIP_WINDOW, CMD_SET_MPIP_WINDOW})
        simulator.SetResponder(id, [this](const CommandFrame &frame, const SimState &) { return OnCommand(frame); });
    // Scene packages are answered only while a data exchange is open (OnScenePackage); caption
    // packages are picture chunks (OnCaptionPackage).
    simulator.SetPackageResponder(
        [this](std::span<const std::uint8_t, LargePackage::kSize> package) { return OnScenePackage(package); });
    simulator.SetCaptionResponder(
        [this](std::span<const std::uint8_t, LargePackage::kSize> package) { return OnCaptionPackage(package); });
}

// The filter is applied to every read-all report list built afterwards, including the one a preset
// recall sends.
void ProcessorModel::LoseReports(ReportFilter lost)
{
    std::lock_guard lock(m_lock);
    m_lostReports = std::move(lost);
}

void ProcessorModel::SetUploadAnswer(UploadAnswer answer)
{
    std::lock_guard lock(m_lock);
    m_uploadAnswer = answer;
}

// A positive count drops that many chunk acks and then acks again; a negative count is never
// decremented, so it drops every ack; zero acks every chunk.
void ProcessorModel::DropChunkAcks(int count)
{
    std::lock_guard lock(m_lock);
    m_dropAcks = count;
}

SimPictureUploads ProcessorModel::Uploads() const
{
    std::lock_guard lock(m_lock);
    return m_uploads;
}

std::vector<SimFade> ProcessorModel::Fades() const
{
    std::lock_guard lock(m_lock);
    return m_fades;
}

// Handles one chunk of a picture upload. The offset is read little-endian from bytes 8 to 11, the
// length big-endian from bytes 12 and 13, and the data starts at byte 14. Every chunk is logged,
// and in range it is also written into the assembled picture. The ack echoes the offset and the
// kind of the last upload start.
std::vector<Answer> ProcessorModel::OnCaptionPackage(std::span<const std::uint8_t, LargePackage::kSize> package)
{
    std::lock_guard lock(m_lock);
    SimPictureChunk chunk;
    chunk.offset = std::uint32_t(package[8] | package[9] << 8 | package[10] << 16 | std::uint32_t(package[11]) << 24);
    chunk.length = std::uint16_t(package[12] << 8 | package[13]);
    std::copy_n(package.begin() + 14, chunk.data.size(), chunk.data.begin());
    m_uploads.chunks.push_back(chunk);
    // A length larger than the data array is cut down to it, so only the bytes the package carried
    // are copied.
    const std::size_t length = std::min<std::size_t>(chunk.length, chunk.data.size());
    if (chunk.offset + length <= 1u << 20) { // a picture is far smaller; a wild offset is not stored
        // The picture grows to fit the chunk: a chunk at offset 100 with length 50 makes it at
        // least 150 bytes, and gaps stay zero.
        if (m_uploads.picture.size() < chunk.offset + length)
            m_uploads.picture.resize(chunk.offset + length);
        std::copy_n(chunk.data.begin(), length, m_uploads.picture.begin() + chunk.offset);
    }
    // The chunk is stored even when its ack is dropped, so a test can check the host's resend.
    if (m_dropAcks != 0) {
        if (m_dropAcks > 0)
            --m_dropAcks;
        return {};
    }
    CommandFrame::Params ack;
    ack.fill(0);
    ack[0] = 1;
    ack[1] = std::uint8_t(chunk.offset);
    ack[2] = std::uint8_t(chunk.offset >> 8);
    ack[3] = std::uint8_t(chunk.offset >> 16);
    ack[4] = std::uint8_t(chunk.offset >> 24);
    // m_uploadKind was set by the last upload start in CMD_BITMAP_UPLOAD_CONTROL.
    ack[5] = m_uploadKind;
    return {BytesOf(CommandFrame::build(RPL_BITMAP_ACK, ack))};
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

// Bit i is set for each filled preset slot: slots 0 and 2 filled give 0x0005.
std::uint16_t ProcessorModel::PresetMask() const
{
    std::lock_guard lock(m_lock);
    std::uint16_t mask = 0;
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (m_presets[i])
            mask = std::uint16_t(mask | 1u << i);
    return mask;
}

std::vector<std::pair<int, int>> ProcessorModel::PresetCommands() const
{
    std::lock_guard lock(m_lock);
    return m_presetCommands;
}

// Builds read-all reports of the current state and removes those the lost-report filter marks. The
// filter also gets the read-all count, so a test can lose reports on one chosen request only. It
// takes no lock: both callers already hold m_lock.
std::vector<CommandFrame> ProcessorModel::ReportsLosingWhatIsLost() const
{
    std::vector<CommandFrame> reports = ReadAllReports(m_state);
    if (m_lostReports)
        std::erase_if(reports, [this](const CommandFrame &report) { return m_lostReports(report, m_readAll); });
    return reports;
}

void ProcessorModel::StorePreset(int index, ProcessorState stored)
{
    std::lock_guard lock(m_lock);
    // at() throws for an index outside the preset slots.
    m_presets.at(std::size_t(index)) = std::move(stored);
}

// Action 1 saves the current state into slot index and action 0 recalls it. Each command is logged
// first, even when it is refused. An index out of range or any other action gets no reply.
// Recalling an empty slot leaves the state alone but still sends the reports. The answers are the
// preset mask first, then, for a recall, the read-all reports and a job-done frame.
std::vector<Answer> ProcessorModel::OnPreset(int action, int index)
{
    m_presetCommands.emplace_back(action, index);
    if (index < 0 || index >= int(m_presets.size()))
        return {};
    std::vector<Answer> answers;
    if (action == 1) {
        m_presets[std::size_t(index)] = m_state;
    } else if (action == 0) {
        if (m_presets[std::size_t(index)])
            m_state = *m_presets[std::size_t(index)];
        // The host cleared its model for the recall: the recalled state is
        // reported as a read-all reports it, and then the job is done.
        answers = PackReplies(ReportsLosingWhatIsLost());
        answers.push_back(BytesOf(CommandFrame::build(RPL_JOB_DONE, CommandFrame::Params{})));
    } else {
        return {};
    }
    // The mask is built after the save, so a save shows its own new bit.
    std::uint16_t mask = 0;
    for (std::size_t i = 0; i < m_presets.size(); ++i)
        if (m_presets[i])
            mask = std::uint16_t(mask | 1u << i);
    CommandFrame::Params report{};
    report[0] = std::uint8_t(mask);
    report[1] = std::uint8_t(mask >> 8);
    answers.insert(answers.begin(), BytesOf(CommandFrame::build(RPL_PRESET, report)));
    return answers;
}

int ProcessorModel::InputPreviewCommands() const
{
    std::lock_guard lock(m_lock);
    return m_inputPreviews;
}

int ProcessorModel::MultiPreviewCommits() const
{
    std::lock_guard lock(m_lock);
    return m_mpipCommits;
}

// Handles the multi-preview commands. The output id is at byte 18 for a layout and at byte 0
// otherwise, and only multi-preview outputs are served. A missing preview is created on first use,
// even by a read. A layout sets the layout code from byte 20 and nine window sources from
// little-endian ids at bytes 0 to 16. A read answers with the window reports. A window write with
// 0xAA in byte 31 is only counted as a commit.
std::vector<Answer> ProcessorModel::OnMultiPreview(const CommandFrame &frame)
{
    const auto &p = frame.params();
    const bool layout = frame.id() == CMD_SET_MPIP_LAYOUT;
    SimOutput *output = OutputById(PortId(FrameLe16(frame, layout ? 18 : 0)));
    if (!output || PortTypeMaskOf(output->id) != PortType::OutMultiPreview)
        return {};
    if (!output->preview)
        output->preview = SimPreview{};
    SimPreview &preview = *output->preview;
    if (layout) {
        preview.layout = p[20];
        for (std::size_t w = 0; w < 9; ++w) {
            const PortId source = PortId(FrameLe16(frame, 2 * w));
            preview.windows[w].inputIndex = std::uint8_t(PortIndexOf(source));
            preview.windows[w].inputCard = std::uint8_t(PortCardOf(source));
        }
        return {};
    }
    if (frame.id() == CMD_GET_MPIP_WINDOW) {
        std::vector<Answer> answers;
        for (const CommandFrame &report : PreviewWindowReports(*output))
            answers.push_back(BytesOf(report));
        return answers;
    }
    if (p[31] == 0xAA) {
        ++m_mpipCommits;
        return {};
    }
    // Byte 2 names one of the nine windows; any other value is ignored.
    if (p[2] >= 9)
        return {};
    SimPreviewWindow &w = preview.windows[p[2]];
    w.on = p[3];
    w.left = std::uint16_t(FrameLe16(frame, 4));
    w.top = std::uint16_t(FrameLe16(frame, 6));
    w.width = std::uint16_t(FrameLe16(frame, 8));
    w.height = std::uint16_t(FrameLe16(frame, 10));
    w.cropOn = p[12];
    w.cropLeft = std::uint16_t(FrameLe16(frame, 13));
    w.cropTop = std::uint16_t(FrameLe16(frame, 15));
    w.cropWidth = std::uint16_t(FrameLe16(frame, 17));
    w.cropHeight = std::uint16_t(FrameLe16(frame, 19));
    w.fullWidth = std::uint16_t(FrameLe16(frame, 21));
    w.fullHeight = std::uint16_t(FrameLe16(frame, 23));
    return {};
}

int ProcessorModel::ReadAllRequests() const
{
    std::lock_guard lock(m_lock);
    return m_readAll;
}

// Logs the pair before answering, so ExchangeReplies shows every reply in order. A result of 255
// opens an exchange, and scene packages reply with their table value.
Answer ProcessorModel::ExchangeReply(int sub, int result)
{
    m_exchangeReplies.emplace_back(sub, result);
    CommandFrame::Params p{};
    p[0] = std::uint8_t(sub);
    p[1] = std::uint8_t(result);
    return BytesOf(CommandFrame::build(RPL_DATA_EXCHANGE, p));
}

// Takes the lock for the whole command, and every helper it calls runs under it.
std::vector<Answer> ProcessorModel::OnCommand(const CommandFrame &frame)
{
    std::lock_guard lock(m_lock);
    const auto &p = frame.params();
    switch (frame.id()) {
    case CMD_GET_DEVICE_INFO: {
        // Five bytes a network board: its port index, and in the last byte
        // the last part of its address (port index + 234 here). The boards
        // are the preview boards reported, else the Ethernet outputs.
        std::vector<std::uint8_t> boards;
        for (const SimBoardStreams &board : m_state.previewBoards)
            boards.push_back(board.portIndex);
        if (boards.empty())
            for (const SimOutput &output : m_state.outputs)
                if (PortTypeMaskOf(output.id) == PortType::OutEthernet)
                    boards.push_back(std::uint8_t(PortIndexOf(output.id)));
        CommandFrame::Params info{};
        // At most four boards fit. Board b fills bytes 5b to 5b + 4, so a board at port index 3
        // writes 3 into byte 0 and 237 into byte 4.
        for (std::size_t b = 0; b < boards.size() && b < 4; ++b) {
            info[5 * b] = boards[b];
            info[5 * b + 4] = std::uint8_t(boards[b] + 234);
        }
        return {BytesOf(CommandFrame::build(RPL_DEVICE_INFO, info))};
    }
    case CMD_READ_DATA: {
        // Only a read of everything (0xFF) is answered. The count rises before the reports are
        // built, so the filter sees 1 on the first read-all.
        if (p[0] != 0xFF)
            return {};
        ++m_readAll;
        return PackReplies(ReportsLosingWhatIsLost());
    }
    case CMD_DATA_EXCHANGE:
        // Sub-codes 5 and 7 open an exchange, and scene packages are answered only while it is
        // open. Codes 4 and 6 close it. Codes 1 and 6 both answer with sub-code 8.
        switch (p[0]) {
        case kDownload:
        case kOutputSettings:
            m_openExchange = p[0];
            return {ExchangeReply(p[0], 255)};
        case 1: // the end of a download of output settings one command at a time
            ++m_outputDownloadsEnded;
            return {ExchangeReply(8, 0)};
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
    case CMD_PRESET:
        return OnPreset(p[0], p[1]);
    case CMD_SET_LAYER_WINDOW: {
        // The layer id is big-endian in bytes 29 and 30. An id past the layer table is answered
        // with the layer error and nothing is stored.
        const int id = p[29] << 8 | p[30];
        if (id >= int(m_state.layers.size()))
            return {BytesOf(CommandFrame::build(RPL_LAYER_ERROR, LayerErrorParams(id)))};
        // A layer that would put a screen over its output's limit is refused
        // and told: the layer stays as it was.
        const SimLayer before = m_state.layers[std::size_t(id)];
        // The new window is stored before the check because OverLayerLimit counts the stored layer
        // among those shown; the copy taken above restores it on refusal.
        StoreLayerWindow(frame);
        if (OverLayerLimit(m_state.layers[std::size_t(id)])) {
            m_state.layers[std::size_t(id)] = before;
            return {BytesOf(CommandFrame::build(RPL_LAYER_ERROR, LayerErrorParams(id)))};
        }
        return {};
    }
    case CMD_MOVE_LAYER_ORDER: {
        // The layer at from moves to position to, and the layers between shift by one. On
        // [a,b,c,d], from 1 to 3 gives [a,c,d,b] and from 3 to 1 gives [a,d,b,c]. Equal positions,
        // or either position out of range, change nothing.
        const std::size_t from = std::size_t(FrameLe16(frame, 0));
        const std::size_t to = std::size_t(FrameLe16(frame, 2));
        auto &layers = m_state.layers;
        if (from >= layers.size() || to >= layers.size())
            return {};
        if (to > from)
            std::rotate(layers.begin() + long(from), layers.begin() + long(from) + 1, layers.begin() + long(to) + 1);
        else if (to < from)
            std::rotate(layers.begin() + long(to), layers.begin() + long(from), layers.begin() + long(from) + 1);
        return {};
    }
    case CMD_SET_LAYER_GROUP: {
        const std::size_t group = p[0], first = p[1], count = p[2];
        // Writes count mask bytes from parameter byte 3 onward into the group, starting at byte
        // first. A count of at most 28 keeps the source within bytes 3 to 30, and the range check
        // keeps the target within the group mask. Anything else is dropped without a reply.
        if (group < m_state.groups.size() && count <= 28 && first + count <= kLayerGroupMaskBytes)
            std::copy_n(p.begin() + 3, count, m_state.groups[group].begin() + long(first));
        return {};
    }
    case CMD_LAYER_GROUP_FADE:
        // Fades are only logged, as group, then the two bytes that follow; layer state does not
        // change.
        m_fades.push_back({p[0], p[1], p[2]});
        return {};
    case CMD_SET_REMARK_GEOMETRY:
        m_uploads.geometry.push_back(ParamsOf(frame));
        return {};
    case CMD_BITMAP_UPLOAD_CONTROL: {
        // Byte 1 of 0xFF ends an upload and is answered with job done. Any other value starts an
        // upload: the start is logged, the assembled picture is cleared, and the kind from byte 2
        // is kept for the chunk acks.
        if (p[1] == 0xFF) {
            m_uploads.ends.push_back(ParamsOf(frame));
            return {BytesOf(CommandFrame::build(RPL_JOB_DONE, CommandFrame::Params{}))};
        }
        m_uploads.starts.push_back(ParamsOf(frame));
        m_uploads.picture.clear();
        m_uploadKind = p[2];
        if (m_uploadAnswer == UploadAnswer::Silent)
            return {};
        CommandFrame::Params answer;
        answer.fill(0);
        // The answer depends on m_uploadAnswer: Silent sends nothing, Go answers 0, and any other
        // setting answers 1. The kind is echoed in each case.
        answer[0] = m_uploadAnswer == UploadAnswer::Go ? 0 : 1;
        answer[1] = p[2];
        return {BytesOf(CommandFrame::build(RPL_BITMAP_UPLOAD, answer))};
    }
    case CMD_SET_SOURCE_ALL_LAYERS:
        // Only open layers take the new source (little-endian at byte 0) and the area from byte 2.
        for (SimLayer &l : m_state.layers) {
            if (l.on) {
                l.source = PortId(FrameLe16(frame, 0));
                l.area = p[2];
            }
        }
        return {};
    case CMD_SET_MPIP_LAYOUT:
    case CMD_GET_MPIP_WINDOW:
    case CMD_SET_MPIP_WINDOW:
        return OnMultiPreview(frame);
    case CMD_SET_OUTPUT_ADJUST:
        StoreLevel(frame);
        return {};
    case CMD_SET_INPUT_PREVIEW:
        return BindPreviewStreams(frame);
    case CMD_SET_OUTPUT_FORMAT:
        StoreFormat(frame);
        return {};
    case CMD_SET_OUTPUT_TIME_ADJUST:
        StoreTimeAdjust(frame);
        return {};
    case CMD_MATRIX_AUTO_CONFIG:
        return MatrixReports();
    case CMD_SET_EDGE_BLENDING:
        StoreBlending(frame);
        // Blending and gamma echo the request's parameters back in their reply.
        return {BytesOf(CommandFrame::build(RPL_EDGE_BLENDING, p))};
    case CMD_SET_GAMMA_CURVE:
        StoreGamma(frame);
        return {BytesOf(CommandFrame::build(RPL_GAMMA_CURVE, p))};
    default:
        // Ids not handled here, the input-side commands among them, go to OnInputCommand, which
        // answers unknown ids with nothing.
        return OnInputCommand(frame);
    }
}

std::vector<Answer> ProcessorModel::OnInputCommand(const CommandFrame &frame)
{
    const auto &p = frame.params();
    // Most input commands name their input by a little-endian id at byte 0.
    const PortId port = PortId(FrameLe16(frame, 0));
    // Builds a text reply: the string is copied into the parameters, cut at their size, and the
    // rest stays zero.
    const auto text = [](std::uint16_t id, const std::string &s) {
        CommandFrame::Params t{};
        std::copy_n(s.begin(), std::min(s.size(), t.size()), t.begin());
        return BytesOf(CommandFrame::build(id, t));
    };
    switch (frame.id()) {
    case CMD_GET_INPUT_SIGNAL: {
        const SimInput *input = m_state.inputById(port);
        // An unknown input, or one without a signal, gets no report.
        if (!input || !input->signal)
            return {};
        return {BytesOf(InputSignalReport(*input))};
    }
    case CMD_SET_INPUT_PICTURE:
        StoreInputPicture(frame);
        return {};
    case CMD_EDID_TIMING: {
        // Asked with [index, card, 0xFF] by the timing group, [low, high, 0xFF]
        // by the list; the report names the input as it was asked. Sent with
        // 0xFE (advanced) or 0x55 and the values low byte first.
        SimInput *input = m_state.inputById(port);
        // The timing group asks by index and card, so when byte 0 is not an input id the lookup
        // falls back to index p[0] on card p[1].
        if (!input)
            input = m_state.inputByPort(p[0], p[1]);
        if (!input)
            return {};
        SimAdjustments &a = input->adjust;
        // Any mode byte other than 0xFF is a write: the values are stored and the mode is kept as
        // timingMode, with no reply.
        if (p[2] != 0xFF) {
            a.width = std::uint16_t(FrameLe16(frame, 3));
            a.height = std::uint16_t(FrameLe16(frame, 5));
            a.refresh100 = std::uint16_t(FrameLe16(frame, 7));
            a.gamma100 = std::uint16_t(FrameLe16(frame, 9));
            a.htotal = std::uint16_t(FrameLe16(frame, 11));
            a.hsync = std::uint16_t(FrameLe16(frame, 13));
            a.vtotal = std::uint16_t(FrameLe16(frame, 15));
            a.vsync = std::uint16_t(FrameLe16(frame, 17));
            a.timingMode = p[2];
            return {};
        }
        CommandFrame::Params r{};
        r[0] = p[0];
        r[1] = p[1];
        const auto be16 = [&r](std::size_t at, int v) {
            r[at] = std::uint8_t(v >> 8);
            r[at + 1] = std::uint8_t(v);
        };
        // With no width stored, an input that has a signal reports the signal's size, for example
        // 1920x1080, in place of zeros. The reply is big-endian, unlike the write.
        const bool signalSize = a.width == 0 && input->signal;
        be16(3, signalSize ? input->signal->signalWidth : a.width);
        be16(5, signalSize ? input->signal->signalHeight : a.height);
        be16(7, a.refresh100);
        be16(9, a.gamma100);
        be16(11, a.htotal);
        be16(13, a.hsync);
        be16(15, a.vtotal);
        be16(17, a.vsync);
        return {BytesOf(CommandFrame::build(RPL_VGA_ADJUST, r))};
    }
    case CMD_GET_VGA_CLOCK: {
        const SimInput *input = m_state.inputById(port);
        if (!input)
            return {};
        const SimAdjustments &a = input->adjust;
        // The reply echoes bytes 0 and 1, puts the phase in byte 3 and the clock, positions and
        // standard clock little-endian from byte 4.
        CommandFrame::Params r{};
        r[0] = p[0];
        r[1] = p[1];
        r[3] = a.phase;
        const auto le16 = [&r](std::size_t at, int v) {
            r[at] = std::uint8_t(v);
            r[at + 1] = std::uint8_t(v >> 8);
        };
        le16(4, a.clock);
        le16(6, a.hpos);
        le16(8, a.vpos);
        le16(10, a.standardClock);
        return {BytesOf(CommandFrame::build(RPL_VGA_CLOCK, r))};
    }
    case CMD_SET_INPUT_PARAMS: {
        SimInput *input = m_state.inputById(port);
        if (!input)
            return {};
        SimAdjustments &a = input->adjust;
        // Mode 0x55 only counts an auto-adjust, and the stored values stay as they were.
        if (p[2] == 0x55) {
            ++a.autoAdjusts;
            return {};
        }
        a.phase = p[3];
        a.clock = std::uint16_t(FrameLe16(frame, 4));
        a.hpos = std::int16_t(FrameLe16(frame, 6));
        a.vpos = std::int16_t(FrameLe16(frame, 8));
        return {};
    }
    case CMD_ADC_CALIBRATE:
        if (SimInput *input = m_state.inputById(port))
            ++input->adjust.calibrations;
        return {};
    case CMD_DP_PAN: {
        SimInput *input = m_state.inputById(port);
        if (!input)
            return {};
        SimAdjustments &a = input->adjust;
        if (p[3] == 0) { // a write of one register
            const auto value = std::int16_t(Be16(frame, 5));
            // Register code 0x12 sets hpan and 0x13 sets vpan; other codes are accepted and
            // ignored. The value is big-endian at byte 5.
            if (p[4] == 0x12)
                a.hpan = value;
            else if (p[4] == 0x13)
                a.vpan = value;
            return {};
        }
        // A read answers both pans big-endian, hpan at byte 5 and vpan at byte 8.
        CommandFrame::Params r{};
        r[0] = p[0];
        r[1] = p[1];
        r[5] = std::uint8_t(std::uint16_t(a.hpan) >> 8);
        r[6] = std::uint8_t(a.hpan);
        r[8] = std::uint8_t(std::uint16_t(a.vpan) >> 8);
        r[9] = std::uint8_t(a.vpan);
        return {BytesOf(CommandFrame::build(RPL_EDID, r))};
    }
    case CMD_SET_MATRIX:
        // Mode 1 switches input p[0] to output p[1] and answers, for example, "IN2 OUT5 OK\r\n";
        // it also records the link that MatrixReports lists.
        if (p[31] == 1) {
            // One layout for the signal panel's link and the routing's switch.
            m_state.matrix = {p[0], p[1], p[2], p[3]};
            m_state.matrixLinks[p[1]] = p[0];
            return {text(RPL_MATRIX, "IN" + std::to_string(p[0]) + " OUT" + std::to_string(p[1]) + " OK\r\n")};
        }
        // Mode 2 with baud code 2 answers "BAUD 115200 OK\r\n"; a code past the table gets no
        // reply.
        if (p[31] == 2 && p[3] < std::size(kBaudTexts)) {
            m_state.matrix.baud = p[3];
            return {text(RPL_MATRIX, std::string("BAUD ") + kBaudTexts[p[3]] + " OK\r\n")};
        }
        return {};
    case CMD_SET_4K_SOURCE:
        // Every 4K input at port index p[0], on any card, takes the source kind in p[1].
        for (SimInput &input : m_state.inputs)
            if (input.isFourK() && PortIndexOf(input.id) == p[0])
                input.sourceKind = p[1];
        return {};
    case CMD_SET_LIVE_CROP:
        for (SimInput &input : m_state.inputs) {
            // The input is matched on the low byte of its id. Area numbers 1 to 4 map to areas[0]
            // to areas[3], and any other number is skipped.
            if (!input.isFourK() || (input.id & 0xFF) != p[0] || p[1] < 1 || p[1] > 4)
                continue;
            input.areas[std::size_t(p[1] - 1)] = {std::uint16_t(FrameLe16(frame, 2)), std::uint16_t(FrameLe16(frame, 4)),
                                                  std::uint16_t(FrameLe16(frame, 6)), std::uint16_t(FrameLe16(frame, 8))};
            input.standWidth = std::uint16_t(FrameLe16(frame, 10));
            input.standHeight = std::uint16_t(FrameLe16(frame, 12));
        }
        return {};
    default:
        return {};
    }
}

// Byte 2 picks the action: 0 stores crop and colour levels, 1 resets the crop to the full signal
// and turns it off, and 2 resets every level to neutral. Inputs without a signal, and other modes,
// are ignored.
void ProcessorModel::StoreInputPicture(const CommandFrame &f)
{
    const auto &p = f.params();
    SimInput *input = m_state.inputById(PortId(FrameLe16(f, 0)));
    if (!input || !input->signal)
        return;
    SimSignal &s = *input->signal;
    switch (p[2]) {
    case 0:
        s.cropLeft = std::uint16_t(FrameLe16(f, 3));
        s.cropTop = std::uint16_t(FrameLe16(f, 5));
        s.cropWidth = std::uint16_t(FrameLe16(f, 7));
        s.cropHeight = std::uint16_t(FrameLe16(f, 9));
        s.brightness = p[15];
        s.red = p[16];
        s.contrast = p[17];
        s.green = p[18];
        s.saturation = p[19];
        s.blue = p[20];
        s.sharpness = p[21];
        s.cropOn = p[22];
        break;
    case 1:
        s.cropLeft = s.cropTop = 0;
        s.cropWidth = s.signalWidth;
        s.cropHeight = s.signalHeight;
        s.cropOn = 0;
        break;
    case 2:
        s.brightness = s.contrast = s.saturation = kNeutralLevel;
        s.red = s.green = s.blue = kNeutralLevel;
        break;
    default: break;
    }
}

// The caller has checked the layer id against the table. In byte 26 the low four bits give on and
// bit 4 gives the border.
void ProcessorModel::StoreLayerWindow(const CommandFrame &f)
{
    const auto &p = f.params();
    SimLayer &l = m_state.layers[std::size_t(p[29] << 8 | p[30])];
    l.source = PortId(FrameLe16(f, 0));
    l.zoomLeft = std::uint16_t(FrameLe16(f, 2));
    l.zoomTop = std::uint16_t(FrameLe16(f, 4));
    l.zoomWidth = std::uint16_t(FrameLe16(f, 6));
    l.zoomHeight = std::uint16_t(FrameLe16(f, 8));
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

// For each screen the layer overlaps, it counts the open layers over that screen, the stored layer
// included. If the type of limit for that output is exceeded, the layer is refused. With a limit
// of 2 and two layers already there, the new one makes 3 and is refused. Outputs without a screen
// are skipped.
bool ProcessorModel::OverLayerLimit(const SimLayer &layer) const
{
    for (const SimOutput &output : m_state.outputs) {
        if (!output.screen || !OpenLayerOverScreen(layer, *output.screen))
            continue;
        const auto shown = std::count_if(m_state.layers.begin(), m_state.layers.end(), [&](const SimLayer &l) {
            return OpenLayerOverScreen(l, *output.screen);
        });
        if (shown > LayersOneOutputShows(output.id))
            return true;
    }
    return false;
}

// Returns the first output whose id SamePort matches, or null.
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
    // Byte 2 picks the level: 0 is brightness, 1 is contrast, and anything else is ignored.
    if (p[2] > 1)
        return;
    auto level = [&](SimScreen &s) -> std::uint16_t & { return p[2] == 0 ? s.brightness : s.contrast; };
    // Otherwise the output id is at byte 6 and its value at byte 8. An unknown output, or one
    // without a screen, is ignored.
    if (p[5] == 2) { // every output: the value in bytes 6 and 7
        for (SimOutput &output : m_state.outputs)
            if (output.screen)
                level(*output.screen) = std::uint16_t(FrameLe16(f, 6));
        return;
    }
    SimOutput *output = OutputById(PortId(FrameLe16(f, 6)));
    if (!output || !output->screen)
        return;
    level(*output->screen) = std::uint16_t(FrameLe16(f, 8));
}

void ProcessorModel::StoreTimeAdjust(const CommandFrame &f)
{
    const auto &p = f.params();
    // The value is little-endian at byte 1. Byte 5 of 1 sets it on every screen; otherwise the
    // output id at byte 3 picks one.
    const auto time = std::uint16_t(FrameLe16(f, 1));
    if (p[5] == 1) {
        for (SimOutput &output : m_state.outputs)
            if (output.screen)
                output.screen->timeAdjust = time;
        return;
    }
    if (SimOutput *output = OutputById(PortId(FrameLe16(f, 3))); output && output->screen)
        output->screen->timeAdjust = time;
}

std::vector<Answer> ProcessorModel::MatrixReports() const
{
    // The cabling ten triples a frame, the switched inputs sixteen pairs a
    // frame (a short frame repeats its last pair), then the job is done.
    std::vector<Answer> answers;
    const auto &cables = m_state.matrixCabling;
    for (std::size_t first = 0; first < cables.size(); first += 10) {
        CommandFrame::Params p{};
        // Unused triples stay zero. For example, 23 cables are sent as three frames of 10, 10 and
        // 3.
        for (std::size_t t = 0; t < 10 && first + t < cables.size(); ++t) {
            p[3 * t] = cables[first + t].output;
            p[3 * t + 1] = cables[first + t].portIndex;
            p[3 * t + 2] = cables[first + t].card;
        }
        answers.push_back(BytesOf(CommandFrame::build(RPL_MATRIX_SOURCES, p)));
    }
    std::vector<std::pair<int, int>> links(m_state.matrixLinks.begin(), m_state.matrixLinks.end());
    // With no links the loop never runs, so size() - 1 is never taken on an empty list. With 20
    // links the second frame holds links 16 to 19 and then repeats link 19 twelve times.
    for (std::size_t first = 0; first < links.size(); first += 16) {
        CommandFrame::Params p{};
        for (std::size_t k = 0; k < 16; ++k) {
            const auto &[output, input] = links[std::min(first + k, links.size() - 1)];
            p[2 * k] = std::uint8_t(output);
            p[2 * k + 1] = std::uint8_t(input);
        }
        answers.push_back(BytesOf(CommandFrame::build(RPL_MATRIX_LINKS, p)));
    }
    answers.push_back(BytesOf(CommandFrame::build(RPL_JOB_DONE, CommandFrame::Params{})));
    return answers;
}

void ProcessorModel::StoreFormat(const CommandFrame &f)
{
    const auto &p = f.params();
    SimOutput *output = OutputById(PortId(FrameLe16(f, 0)));
    if (!output)
        return;
    // Unlike the other stores, the format creates a screen for an output that has none.
    if (!output->screen)
        output->screen.emplace();
    SimScreen &s = *output->screen;
    s.on = p[2];
    s.resolution = p[3];
    s.outputWidth = std::uint16_t(FrameLe16(f, 4));
    s.outputHeight = std::uint16_t(FrameLe16(f, 6));
    s.windowLeft = std::uint16_t(FrameLe16(f, 8));
    s.windowTop = std::uint16_t(FrameLe16(f, 10));
    s.windowWidth = std::uint16_t(FrameLe16(f, 12));
    s.windowHeight = std::uint16_t(FrameLe16(f, 14));
    // The mosaic position is read as signed 32-bit, so a screen can start left of or above the
    // canvas origin.
    s.mosaicLeft = Le32(f, 16);
    s.mosaicTop = Le32(f, 20);
    s.mosaicWidth = std::uint16_t(FrameLe16(f, 24));
    s.mosaicHeight = std::uint16_t(FrameLe16(f, 26));
}

void ProcessorModel::StoreBlending(const CommandFrame &f)
{
    const auto &p = f.params();
    SimOutput *output = m_state.outputByPort(p[0], p[1]);
    if (!output || !output->screen)
        return;
    // Zone j takes enable from bit 2j and direction from bit 2j+1 of byte 2, plus six bytes from
    // byte 3 + 6j. Zone 1 reads its gamma code at byte 9, its table at 10, and its start and width
    // big-endian at 11 and 13.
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
    // The output is named by port index and card in bytes 20 and 21, while the curve is the first
    // 16 bytes.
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
    // Only a command that matches a board is counted.
    ++m_inputPreviews;
    for (std::size_t k = 0; k < board->streams.size(); ++k) {
        // Stream k reads its index and card from bytes 3 + 2k and 4 + 2k.
        const int index = p[3 + 2 * k], card = p[4 + 2 * k];
        const SimInput *input = m_state.inputByPort(index, card);
        board->streams[k] = input ? input->id : MakePortId(index, card, 0);
    }
    return {BytesOf(InputPreviewReport(m_state, std::size_t(board - boards.begin())))};
}

std::vector<Answer> ProcessorModel::OnScenePackage(std::span<const std::uint8_t, LargePackage::kSize> package)
{
    std::lock_guard lock(m_lock);
    // Packages that arrive while no exchange is open (sub 5 or 7) get no answer.
    if (m_openExchange == 0)
        return {};
    // StoreScenePackage gives the value to reply with, or nothing when the package is not stored,
    // and then there is no answer.
    const auto table = StoreScenePackage(package, m_state);
    if (!table)
        return {};
    return {ExchangeReply(m_openExchange, *table)};
}

} // namespace slate::sim
