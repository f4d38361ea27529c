/*
 * Turns the output, input and layer tables into scene packages, the fixed-size records the
 * processor reads table by table. Each encoder walks its table in order and skips entries that
 * lack the parts it needs. For every remaining entry it writes one record at fixed byte offsets
 * with RecordWriter. It then hands the records to Pack, which fills the LargePackage data area
 * with whole records and sets the header values b, c and d. Packages come back in wire order, each
 * with the pause to wait before the next one. The 4K table is capped so that it fits one package,
 * and any inputs left out are logged through LogCommandText.
 */
#include "device/protocol/SceneEncoder.h"

#include "device/files/CommandLog.h"
#include "device/tables/InputTable.h"
#include "device/tables/OutputTable.h"

#include <QString>

#include <algorithm>

namespace slate {

namespace {

using Record = std::vector<std::uint8_t>;

// Kept as int so the record counts and byte offsets in Pack use int arithmetic.
constexpr int kDataSize = int(LargePackage::kDataSize);

// Writes values into one record, high or low byte first.
class RecordWriter {
public:
    // The record starts zero-filled, so every byte an encoder does not write goes out as 0.
    explicit RecordWriter(int size) : bytes_(std::size_t(size), 0) {}

    RecordWriter &u8(std::size_t at, std::int64_t v)
    {
        // at() throws std::out_of_range for an offset past the record size instead of writing
        // beyond it; v keeps only its low 8 bits, so 0x1234 stores 0x34.
        bytes_.at(at) = std::uint8_t(v);
        return *this;
    }
    // be16 writes 0x1234 as 0x12 0x34 and le16 writes it as 0x34 0x12; be32 is two be16 halves, so
    // 0x01020304 becomes 01 02 03 04.
    RecordWriter &be16(std::size_t at, std::int64_t v) { return u8(at, v >> 8).u8(at + 1, v); }
    RecordWriter &le16(std::size_t at, std::int64_t v) { return u8(at, v).u8(at + 1, v >> 8); }
    RecordWriter &be32(std::size_t at, std::int64_t v) { return be16(at, v >> 16).be16(at + 2, v); }
    // Moves the buffer out and leaves the writer empty, which is why every record gets a fresh
    // writer.
    Record take() { return std::move(bytes_); }

private:
    Record bytes_;
};

// Cuts records into packages of as many whole records as fit. The data area
// is zeroed once and not between packages, as the processor expects. A table
// with fewer records than its total still sends its last package; with none
// at all it goes out as an empty table.
std::vector<ScenePackage> Pack(SceneDataKind kind, int size, const std::vector<Record> &records, int total,
                               int pauseMs)
{
    // One package object is reused for every output package. Its data array keeps earlier bytes,
    // so a shorter last package carries the previous package's records past its own.
    ScenePackage package;
    package.kind = kind;
    package.a = size;
    std::vector<ScenePackage> out;
    // Only whole records fit; with 30-byte records the data area takes 44, and any remainder stays
    // unused.
    const int perPackage = kDataSize / size;
    // Records beyond total are never sent, and a total above the record count does not add empty
    // records.
    const int count = std::min<int>(int(records.size()), total);
    // The empty table goes out as one package with b 1, c 0 and d 0, because d is left at its
    // default here even when total is positive.
    if (total <= 0 || count == 0) {
        package.b = 1;
        out.push_back(package);
        return out;
    }
    // Layer packages always carry c 0; every other table carries the number of its last record.
    const bool lastRecordInC = kind != SceneDataKind::Layers;
    int first = 1;
    int inPackage = 0;
    // written counts from 1, so b and c are record numbers from 1.
    for (int written = 1; written <= count; ++written) {
        const Record &r = records[std::size_t(written - 1)];
        std::copy(r.begin(), r.end(), package.data.begin() + std::ptrdiff_t(inPackage * size));
        ++inPackage;
        // Example: with 5 records and 2 per package, the packages carry b/c of 1/2, 3/4 and 5/5,
        // and each has d equal to total.
        if (inPackage == perPackage || written == count) {
            package.b = first;
            package.c = lastRecordInC ? written : 0;
            package.d = total;
            package.pauseAfterMs = pauseMs;
            out.push_back(package);
            first = written + 1;
            inPackage = 0;
        }
    }
    // count is above 0 here, so at least one package was pushed and back() exists.
    out.back().pauseAfterMs = 0;
    return out;
}

// The pointers point into outputs.entries() and stay valid only while the table is unchanged; they
// keep the table's order.
std::vector<const _OUTPUT_INFO *> OutputsWithScreens(const OutputTable &outputs)
{
    std::vector<const _OUTPUT_INFO *> found;
    for (const auto &output : outputs.entries())
        if (output.screen)
            found.push_back(&output);
    return found;
}

} // namespace

// Each record holds the port as index and card bytes, the on/off byte, then 16-bit levels and
// geometry high byte first. The mosaic left and top are 32 bits, and bytes 34 to 37 hold the logo.
std::vector<ScenePackage> EncodeScreenSettings(const OutputTable &outputs)
{
    std::vector<Record> records;
    for (const _OUTPUT_INFO *output : OutputsWithScreens(outputs)) {
        const _SCREEN_INFO &s = *output->screen;
        const PortId port = s.outputPortId();
        RecordWriter w(kScreenSettingsRecord);
        w.u8(0, PortIndexOf(port)).u8(1, PortCardOf(port)).u8(2, s.onOff);
        w.be16(3, s.brightness).be16(5, s.contrast).be16(7, s.timeAdjust);
        w.be16(9, s.windowLeft).be16(11, s.windowTop).be16(13, s.windowWidth).be16(15, s.windowHeight);
        w.be16(17, s.mosaicWidth).be16(19, s.mosaicHeight).be32(21, s.mosaicLeft).be32(25, s.mosaicTop);
        w.be16(29, s.outputWidth).be16(31, s.outputHeight).u8(33, s.resolutionIndex);
        // Without a logo record these stay zero, never a neighbour's bytes.
        if (output->logo) {
            const _LOGO_INFO &logo = *output->logo;
            w.u8(34, logo.choice).u8(35, logo.red).u8(36, logo.green).u8(37, logo.blue);
        }
        records.push_back(w.take());
    }
    // d counts only the outputs that have a screen.
    return Pack(SceneDataKind::ScreenSettings, kScreenSettingsRecord, records, int(records.size()), kScenePauseMs);
}

// Zone z starts at 2+8z, with its start and width low byte first, unlike the screen-settings
// record. The user tables follow from 34 in 4-byte steps, and bytes past them stay 0.
std::vector<ScenePackage> EncodeScreenBlending(const OutputTable &outputs)
{
    std::vector<Record> records;
    for (const _OUTPUT_INFO *output : OutputsWithScreens(outputs)) {
        const _SCREEN_INFO &s = *output->screen;
        const PortId port = s.outputPortId();
        RecordWriter w(kScreenBlendingRecord);
        w.u8(0, PortIndexOf(port)).u8(1, PortCardOf(port));
        for (std::size_t z = 0; z < kEdgeBlendZoneCount; ++z) {
            const EdgeBlendSetting &zone = s.edgeBlend[z];
            const std::size_t at = 2 + 8 * z;
            w.u8(at, zone.enable).u8(at + 1, zone.direction).u8(at + 2, zone.gammaCode).u8(at + 3, zone.userTable);
            w.le16(at + 4, zone.start).le16(at + 6, zone.width);
        }
        for (std::size_t t = 0; t < kUserGammaTableCount; ++t) {
            const UserTablePoints &p = s.userTables[t];
            const std::size_t at = 34 + 4 * t;
            w.u8(at, p.x1).u8(at + 1, p.y1).u8(at + 2, p.x2).u8(at + 3, p.y2);
        }
        records.push_back(w.take());
    }
    return Pack(SceneDataKind::ScreenBlending, kScreenBlendingRecord, records, int(records.size()), kScenePauseMs);
}

std::vector<ScenePackage> EncodeLayers(std::span<const _LAYER_INFO> snapshot)
{
    std::vector<Record> records;
    for (const _LAYER_INFO &layer : snapshot) {
        // Only layers whose onOff is exactly 1 get a record, which is why byte 28 is always
        // written as 1.
        if (layer.onOff != 1)
            continue;
        const PortId source = layer.sourcePort();
        RecordWriter w(kLayerRecord);
        // The layer id goes low byte first, while the zoom and position values that follow go high
        // byte first.
        w.le16(0, layer.id).u8(2, PortIndexOf(source)).u8(3, PortCardOf(source));
        w.be16(4, layer.ZOOMHS).be16(6, layer.ZOOMVS).be16(8, layer.ZOOMHACTIVE).be16(10, layer.ZOOMVACTIVE);
        w.be32(12, layer.HS).be32(16, layer.VS).be32(20, layer.HACTIVE).be32(24, layer.VACTIVE);
        w.u8(28, 1).u8(29, layer.transparency).u8(30, layer.area4k);
        records.push_back(w.take());
    }
    return Pack(SceneDataKind::Layers, kLayerRecord, records, int(records.size()), kScenePauseMs);
}

std::vector<ScenePackage> EncodeInputSignals(const InputTable &inputs)
{
    std::vector<Record> records;
    for (const auto &input : inputs.entries()) {
        // Inputs without both a signal record and a port are skipped.
        if (!input.signal || !input.port)
            continue;
        const _SIGNAL_INFO &s = *input.signal;
        const PortId port = input.port->id;
        RecordWriter w(kInputSignalRecord);
        w.u8(0, PortIndexOf(port)).u8(1, PortCardOf(port));
        w.u8(2, s.RED).u8(3, s.BRIGHTNESS).u8(4, s.GREEN).u8(5, s.CONTRAST).u8(6, s.BLUE).u8(7, s.SATURATION);
        w.u8(8, s.SHARPNESS).u8(9, s.MATRIXCONNECT).u8(10, s.MATRIXOPID).u8(11, s.MATRIXIPID).u8(12, s.CROPONOFF);
        w.be16(13, s.CROPHS).be16(15, s.CROPVS).be16(17, s.CROPHACTIVE).be16(19, s.CROPVACTIVE);
        w.be16(21, s.SIGNALHACTIVE).be16(23, s.SIGNALVACTIVE);
        records.push_back(w.take());
    }
    // d is the count of every input, so it can exceed the records sent; no pause is set, so every
    // package has pauseAfterMs 0.
    return Pack(SceneDataKind::InputSignals, kInputSignalRecord, records, int(inputs.count()), 0);
}

std::vector<ScenePackage> EncodeMultiPreview(const OutputTable &outputs, int multiPreviewCount)
{
    std::vector<Record> records;
    for (const auto &output : outputs.entries()) {
        // Only outputs with a port, a multi-preview record and the multi-preview port type
        // qualify.
        if (!output.port || !output.mpip || PortTypeMaskOf(output.port->id) != PortType::OutMultiPreview)
            continue;
        const _MPIP_INFO &m = *output.mpip;
        RecordWriter w(kMultiPreviewRecord);
        w.u8(0, PortIndexOf(m.outputPort())).u8(1, PortCardOf(m.outputPort())).u8(2, m.MPREVIEWTYPE);
        for (std::size_t k = 0; k < kMpipWindowCount; ++k) {
            const _MPIP_WINDOW &win = m.windows[k];
            // Only the low 16 bits of the stored input port are used as the PortId.
            const PortId input = PortId(m.MPREVIEWIPPORT[k] & 0xFFFF);
            // The 219-byte record is 3 header bytes plus nine 24-byte windows; any write past that
            // makes at() throw.
            const std::size_t at = 3 + 24 * k;
            w.u8(at, PortIndexOf(input)).u8(at + 1, PortCardOf(input)).u8(at + 2, win.ONOFF);
            w.be16(at + 3, win.HS).be16(at + 5, win.VS).be16(at + 7, win.HAC).be16(at + 9, win.VAC);
            w.u8(at + 11, win.CROP_ONOFF);
            w.be16(at + 12, win.CROP_HS).be16(at + 14, win.CROP_VS).be16(at + 16, win.CROP_HAC);
            w.be16(at + 18, win.CROP_VAC).be16(at + 20, win.CROP_HORG).be16(at + 22, win.CROP_VORG);
        }
        records.push_back(w.take());
    }
    // The caller's count sets d and caps how many records go out; a count of 0 sends the empty
    // package even when records exist.
    return Pack(SceneDataKind::MultiPreview, kMultiPreviewRecord, records, multiPreviewCount, 0);
}

std::vector<ScenePackage> EncodeLayerGroups(const LayerGroupMasks &masks)
{
    std::vector<Record> records;
    // Every group is written, so this table always has 8 records of the group number plus 54 mask
    // bytes.
    for (int g = 0; g < kLayerGroupCount; ++g) {
        RecordWriter w(kLayerGroupRecord);
        w.u8(0, g);
        for (int i = 0; i < kLayerGroupMaskBytes; ++i)
            w.u8(std::size_t(1 + i), masks[std::size_t(g)][std::size_t(i)]);
        records.push_back(w.take());
    }
    return Pack(SceneDataKind::LayerGroups, kLayerGroupRecord, records, kLayerGroupCount, 0);
}

std::vector<ScenePackage> EncodeInputs4K(const InputTable &inputs)
{
    std::vector<Record> records;
    int skipped = 0;
    for (const auto &input : inputs.entries()) {
        if (!input.port || PortTypeMaskOf(input.port->id) != PortType::FourK)
            continue;
        // Past the cap, inputs are only counted, so the table never needs a second package.
        if (int(records.size()) == kMaxInputs4kPerTable) {
            ++skipped;
            continue;
        }
        RecordWriter w(kInput4kRecord);
        for (std::size_t k = 0; k < kAreasPer4kInput; ++k) {
            const _AREA4K_INFO &a = input.areas[k];
            // The four areas take 6 bytes each at 0 to 23; bytes 24 to 29 come from area 0 alone.
            const std::size_t at = 6 * k;
            // The low bytes come first, then one byte packs bits 8 to 11 of Vs in its high nibble
            // and of Hs in its low nibble. Example: Hs 1920 (0x780) and Vs 1080 (0x438) give 0x80,
            // 0x38, 0x47; bits above 11 are dropped.
            w.u8(at, a.W_Hs).u8(at + 1, a.W_Vs).u8(at + 2, ((a.W_Vs >> 8) & 0x0F) << 4 | ((a.W_Hs >> 8) & 0x0F));
            w.u8(at + 3, a.W_Hactive).u8(at + 4, a.W_Vactive);
            w.u8(at + 5, ((a.W_Vactive >> 8) & 0x0F) << 4 | ((a.W_Hactive >> 8) & 0x0F));
        }
        const _AREA4K_INFO &first = input.areas[0];
        // The standard picture size goes low byte first, unlike most 16-bit values in these
        // tables.
        w.u8(24, first.portIndex).le16(25, first.W_Stand_Hact).le16(27, first.W_Stand_Vact).u8(29, input.PORTSRC);
        records.push_back(w.take());
    }
    if (skipped > 0)
        LogCommandText(QStringLiteral("4K table: %1 inputs past the first %2 left out").arg(skipped).arg(kMaxInputs4kPerTable));
    return Pack(SceneDataKind::Inputs4K, kInput4kRecord, records, int(records.size()), 0);
}

} // namespace slate
