/*
 * Applies the scene packages a host sends to a ProcessorState, one table at a time.
 * StoreScenePackage reads a package's header (table kind, record size and record numbering) and
 * clears the table when the package carries record 1. It then hands each fixed-size record to the
 * Store function for that kind, which reads fields through Record and writes them into the
 * matching output, input, layer or group. It returns the kind once a package ends its table, so a
 * caller learns when a whole table has arrived. Records naming outputs or inputs the state lacks
 * are dropped.
 */
#include "sim/procsim/SceneStore.h"

#include "device/protocol/SceneEncoder.h"

#include <algorithm>

namespace slate::sim {

namespace {

// Reads the values of one record.
class Record {
public:
    // Reads fields at byte offsets of one record; the offsets used must lie within the record's
    // size.
    explicit Record(const std::uint8_t *bytes) : b_(bytes) {}
    int u8(std::size_t at) const { return b_[at]; }
    // Big-endian, so the bytes 0x01 0x2C read as 300, while le16 below reads them as 0x2C01.
    int be16(std::size_t at) const { return b_[at] << 8 | b_[at + 1]; }
    int le16(std::size_t at) const { return b_[at] | b_[at + 1] << 8; }
    std::int32_t be32(std::size_t at) const
    {
        // Joins two big-endian halves and casts to a signed 32-bit value, so 0xFFFFFF9C reads as
        // -100.
        return std::int32_t(std::uint32_t(be16(at)) << 16 | std::uint32_t(be16(at + 2)));
    }
    // Twelve-bit values whose top four bits sit in a byte shared with another value: low12 takes
    // the shared byte's low nibble and high12 its high nibble. Own 0x80 with shared 0x57 gives
    // 0x780 and 0x580.
    int low12(std::size_t own, std::size_t shared) const { return u8(own) | (u8(shared) & 0x0F) << 8; }
    int high12(std::size_t own, std::size_t shared) const { return u8(own) | (u8(shared) >> 4) << 8; }

private:
    const std::uint8_t *b_;
};

PortId InputPortOf(const ProcessorState &state, int index, int card)
{
    const SimInput *input = state.inputByPort(index, card);
    // With no input at that index and card, a port id is still built from them with a zero type,
    // so the layer keeps a source.
    return input ? input->id : MakePortId(index, card, 0);
}

void StoreScreen(ProcessorState &state, const Record &r)
{
    // Bytes 0 and 1 name the output by index and card; a record for an unknown output is ignored.
    SimOutput *output = state.outputByPort(r.u8(0), r.u8(1));
    if (!output)
        return;
    // Starts from the current screen so that the blend zones and gamma, which this record does not
    // carry, survive.
    SimScreen s = output->screen.value_or(SimScreen{});
    s.on = std::uint8_t(r.u8(2));
    s.brightness = std::uint16_t(r.be16(3));
    s.contrast = std::uint16_t(r.be16(5));
    s.timeAdjust = std::uint16_t(r.be16(7));
    s.windowLeft = std::uint16_t(r.be16(9));
    s.windowTop = std::uint16_t(r.be16(11));
    s.windowWidth = std::uint16_t(r.be16(13));
    s.windowHeight = std::uint16_t(r.be16(15));
    s.mosaicWidth = std::uint16_t(r.be16(17));
    s.mosaicHeight = std::uint16_t(r.be16(19));
    // Mosaic position is signed 32-bit and may be negative.
    s.mosaicLeft = r.be32(21);
    s.mosaicTop = r.be32(25);
    s.outputWidth = std::uint16_t(r.be16(29));
    s.outputHeight = std::uint16_t(r.be16(31));
    s.resolution = std::uint8_t(r.u8(33));
    s.logoChoice = std::uint8_t(r.u8(34));
    s.logoRed = std::uint8_t(r.u8(35));
    s.logoGreen = std::uint8_t(r.u8(36));
    s.logoBlue = std::uint8_t(r.u8(37));
    output->screen = s;
}

void StoreBlending(ProcessorState &state, const Record &r)
{
    SimOutput *output = state.outputByPort(r.u8(0), r.u8(1));
    // Blending only refines an existing screen; without one the record is dropped.
    if (!output || !output->screen)
        return;
    for (std::size_t z = 0; z < 4; ++z) {
        SimBlendZone &zone = output->screen->blend[z];
        // Zone z takes bytes 2+8z to 9+8z, with start and width little-endian unlike the screen's
        // fields; the gamma bytes follow at 34 to 49.
        const std::size_t at = 2 + 8 * z;
        zone.enable = std::uint8_t(r.u8(at));
        zone.direction = std::uint8_t(r.u8(at + 1));
        zone.gammaCode = std::uint8_t(r.u8(at + 2));
        zone.userTable = std::uint8_t(r.u8(at + 3));
        zone.start = std::uint16_t(r.le16(at + 4));
        zone.width = std::uint16_t(r.le16(at + 6));
    }
    for (std::size_t k = 0; k < 16; ++k)
        output->screen->gamma[k] = std::uint8_t(r.u8(34 + k));
}

void StoreLayer(ProcessorState &state, const Record &r)
{
    // The slot number is little-endian in bytes 0 and 1; numbers beyond the slot table are
    // dropped.
    const std::size_t id = std::size_t(r.le16(0));
    if (id >= state.layers.size())
        return;
    SimLayer &l = state.layers[id];
    // The on flag sits at byte 28, after the geometry; border and border colour are not written
    // here.
    l.on = std::uint8_t(r.u8(28));
    l.source = InputPortOf(state, r.u8(2), r.u8(3));
    l.zoomLeft = std::uint16_t(r.be16(4));
    l.zoomTop = std::uint16_t(r.be16(6));
    l.zoomWidth = std::uint16_t(r.be16(8));
    l.zoomHeight = std::uint16_t(r.be16(10));
    l.left = r.be32(12);
    l.top = r.be32(16);
    l.width = r.be32(20);
    l.height = r.be32(24);
    l.transparency = std::uint8_t(r.u8(29));
    l.area = std::uint8_t(r.u8(30));
}

void StoreSignal(ProcessorState &state, const Record &r)
{
    const SimInput *found = state.inputByPort(r.u8(0), r.u8(1));
    if (!found)
        return;
    // Turns the const pointer from the lookup back into the vector element by its position, so it
    // can be written through.
    SimInput &input = state.inputs[std::size_t(found - state.inputs.data())];
    SimSignal s;
    s.red = std::uint8_t(r.u8(2));
    s.brightness = std::uint8_t(r.u8(3));
    s.green = std::uint8_t(r.u8(4));
    s.contrast = std::uint8_t(r.u8(5));
    s.blue = std::uint8_t(r.u8(6));
    s.saturation = std::uint8_t(r.u8(7));
    s.sharpness = std::uint8_t(r.u8(8));
    s.matrixConnect = std::uint8_t(r.u8(9));
    s.matrixOutput = std::uint8_t(r.u8(10));
    s.matrixInput = std::uint8_t(r.u8(11));
    s.cropOn = std::uint8_t(r.u8(12));
    s.cropLeft = std::uint16_t(r.be16(13));
    s.cropTop = std::uint16_t(r.be16(15));
    s.cropWidth = std::uint16_t(r.be16(17));
    s.cropHeight = std::uint16_t(r.be16(19));
    s.signalWidth = std::uint16_t(r.be16(21));
    s.signalHeight = std::uint16_t(r.be16(23));
    // A record of zeros is what an input without a signal reported.
    if (s == SimSignal{})
        input.signal.reset();
    else
        input.signal = s;
}

void StoreInput4K(SimInput &input, const Record &r)
{
    for (std::size_t k = 0; k < 4; ++k) {
        // Each area takes six bytes: left and top share byte at+2 (left its low nibble, top its
        // high one), and width and height share byte at+5.
        const std::size_t at = 6 * k;
        input.areas[k] = {std::uint16_t(r.low12(at, at + 2)), std::uint16_t(r.high12(at + 1, at + 2)),
                          std::uint16_t(r.low12(at + 3, at + 5)), std::uint16_t(r.high12(at + 4, at + 5))};
    }
    input.areaPortIndex = std::uint8_t(r.u8(24));
    // The standard picture size is little-endian in bytes 25 to 28.
    input.standWidth = std::uint16_t(r.le16(25));
    input.standHeight = std::uint16_t(r.le16(27));
    input.sourceKind = std::uint8_t(r.u8(29));
}

void StorePreview(ProcessorState &state, const Record &r)
{
    SimOutput *output = state.outputByPort(r.u8(0), r.u8(1));
    if (!output)
        return;
    // A fresh preview replaces the old one whole: layout at byte 2, then nine 24-byte windows from
    // byte 3.
    SimPreview p;
    p.layout = std::uint8_t(r.u8(2));
    for (std::size_t k = 0; k < 9; ++k) {
        const std::size_t at = 3 + 24 * k;
        SimPreviewWindow &w = p.windows[k];
        w.inputIndex = std::uint8_t(r.u8(at));
        w.inputCard = std::uint8_t(r.u8(at + 1));
        w.on = std::uint8_t(r.u8(at + 2));
        w.left = std::uint16_t(r.be16(at + 3));
        w.top = std::uint16_t(r.be16(at + 5));
        w.width = std::uint16_t(r.be16(at + 7));
        w.height = std::uint16_t(r.be16(at + 9));
        w.cropOn = std::uint8_t(r.u8(at + 11));
        w.cropLeft = std::uint16_t(r.be16(at + 12));
        w.cropTop = std::uint16_t(r.be16(at + 14));
        w.cropWidth = std::uint16_t(r.be16(at + 16));
        w.cropHeight = std::uint16_t(r.be16(at + 18));
        w.fullWidth = std::uint16_t(r.be16(at + 20));
        w.fullHeight = std::uint16_t(r.be16(at + 22));
    }
    output->preview = p;
}

// A table starts over with its first package.
void ClearTable(SceneDataKind kind, ProcessorState &state)
{
    // Only these four tables are wiped; blending, layer groups and four-area records are
    // overwritten record by record instead.
    switch (kind) {
    case SceneDataKind::ScreenSettings:
        for (auto &o : state.outputs)
            o.screen.reset();
        break;
    case SceneDataKind::Layers:
        std::fill(state.layers.begin(), state.layers.end(), SimLayer{});
        break;
    case SceneDataKind::InputSignals:
        for (auto &i : state.inputs)
            i.signal.reset();
        break;
    case SceneDataKind::MultiPreview:
        for (auto &o : state.outputs)
            o.preview.reset();
        break;
    default:
        break;
    }
}

} // namespace

std::optional<int> StoreScenePackage(std::span<const std::uint8_t, LargePackage::kSize> package, ProcessorState &state)
{
    // Header: kind at byte 8, record size big-endian at 12 and 13. A kind past Inputs4K or a zero
    // size stores nothing and reports no finished table.
    const int kind = package[8];
    const int size = package[12] << 8 | package[13];
    if (kind > int(SceneDataKind::Inputs4K) || size <= 0)
        return std::nullopt;
    // b, c and d are read as the first record's number (counting from 1), the number of this
    // package's last record and the table's record count.
    int b = package[9];
    int c = package[10];
    int d = package[11];
    // Layer numbers go beyond 255: byte 10's low nibble becomes bits 8 to 11 of b and its high
    // nibble those of d. Bytes 0x20, 0x31, 0x40 give b = 288 and d = 832, and c is not used.
    if (kind == int(SceneDataKind::Layers)) {
        b |= (package[10] & 0x0F) << 8;
        d |= (package[10] >> 4) << 8;
    }
    // How many records fit the data area; this also caps the loop whatever the header claims.
    const int perPackage = int(LargePackage::kDataSize) / size;
    // The package carrying record 1 clears its table first, so a table sent again starts from
    // nothing instead of merging with the last one.
    if (b == 1)
        ClearTable(SceneDataKind(kind), state);
    // Layers take what remains of the table, at most a package's worth; other kinds take c - b +
    // 1. A count d of zero means an empty table.
    const int records = d == 0 ? 0 : (kind == int(SceneDataKind::Layers) ? std::min(perPackage, d - b + 1) : c - b + 1);
    const std::uint8_t *data = package.data() + LargePackage::kDataOffset;
    int fourK = 0;
    for (int k = 0; k < std::max(records, 0) && k < perPackage; ++k) {
        const Record r(data + std::size_t(k * size));
        switch (SceneDataKind(kind)) {
        case SceneDataKind::ScreenSettings: StoreScreen(state, r); break;
        case SceneDataKind::ScreenBlending: StoreBlending(state, r); break;
        case SceneDataKind::Layers: StoreLayer(state, r); break;
        case SceneDataKind::InputSignals: StoreSignal(state, r); break;
        case SceneDataKind::MultiPreview: StorePreview(state, r); break;
        case SceneDataKind::LayerGroups:
            if (r.u8(0) < kLayerGroupCount)
                std::copy_n(data + k * size + 1, kLayerGroupMaskBytes, state.groups[std::size_t(r.u8(0))].begin());
            break;
        case SceneDataKind::Inputs4K:
            // Records follow the four-area inputs in table order.
            for (auto &input : state.inputs)
                if (input.isFourK() && fourK++ == k) {
                    StoreInput4K(input, r);
                    break;
                }
            fourK = 0;
            break;
        }
    }
    // The last package: its last record is the table's last, or it is not full.
    const int last = b + std::max(records, 0) - 1;
    // An empty table or a package with fewer records than it can hold also ends the table.
    if (d == 0 || last >= d || records < perPackage)
        return kind;
    return std::nullopt;
}

} // namespace slate::sim
