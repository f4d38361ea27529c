#pragma once

#include "device/protocol/LargePackage.h"
#include "device/tables/LayerInfo.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace slate {

class InputTable;
class OutputTable;

// The table a scene package carries (its header byte 8).
enum class SceneDataKind : int {
    ScreenSettings = 0,
    MultiPreview = 1,
    Layers = 2,
    InputSignals = 3,
    LayerGroups = 4,
    ScreenBlending = 5,
    Inputs4K = 6,
};

inline constexpr int kLayerGroupCount = 8;
inline constexpr int kLayerGroupMaskBytes = 54; // one bit per layer id 0..431
using LayerGroupMasks = std::array<std::array<std::uint8_t, kLayerGroupMaskBytes>, kLayerGroupCount>;

// Record sizes of the seven tables.
inline constexpr int kScreenSettingsRecord = 38;
inline constexpr int kMultiPreviewRecord = 219;
inline constexpr int kLayerRecord = 31;
inline constexpr int kInputSignalRecord = 25;
inline constexpr int kLayerGroupRecord = 55;
inline constexpr int kScreenBlendingRecord = 54;
inline constexpr int kInput4kRecord = 30;
// 44 x 30 bytes fill the data area; further 4K inputs do not fit.
inline constexpr int kMaxInputs4kPerTable = int(LargePackage::kDataSize) / kInput4kRecord;
// The processor takes these tables in steps: a pause after each package but the last.
inline constexpr int kScenePauseMs = 40;

// One scene package as SendScene takes it: header values, the whole data
// area and the pause before the next package of the same table.
struct ScenePackage {
    SceneDataKind kind = SceneDataKind::ScreenSettings;
    int a = 0; // record size
    int b = 0; // number of the first record, from 1
    int c = 0; // number of the last record (0 for layers and empty tables)
    int d = 0; // records in the table
    std::array<std::uint8_t, LargePackage::kDataSize> data{};
    int pauseAfterMs = 0;

    LargePackage build() const { return LargePackage::buildScene(int(kind), a, b, c, d, data); }
};

// Each encoder returns the whole table as it goes on the wire, in order.
// Outputs with a screen, in output-table order.
std::vector<ScenePackage> EncodeScreenSettings(const OutputTable &outputs);
std::vector<ScenePackage> EncodeScreenBlending(const OutputTable &outputs);
// The open layers of the snapshot, in id order.
std::vector<ScenePackage> EncodeLayers(std::span<const _LAYER_INFO> snapshot);
// Inputs with a signal record; d counts every input of the table.
std::vector<ScenePackage> EncodeInputSignals(const InputTable &inputs);
// Multi-preview outputs with a record; d is the multi-preview count.
std::vector<ScenePackage> EncodeMultiPreview(const OutputTable &outputs, int multiPreviewCount);
std::vector<ScenePackage> EncodeLayerGroups(const LayerGroupMasks &masks);
// 4K inputs, one package; inputs past the 44th are left out and logged.
std::vector<ScenePackage> EncodeInputs4K(const InputTable &inputs);

} // namespace slate
