#pragma once

#include "controls/SkinColors.h"
#include "device/tables/LayerInfo.h"

#include <QString>

#include <array>
#include <optional>

namespace slate {

class InputTable;

// The columns of the layer list.
enum LayerColumn : int {
    kLayerColNumber = 0,
    kLayerColSource = 1,
    kLayerColLeft = 2,
    kLayerColTop = 3,
    kLayerColWidth = 4,
    kLayerColHeight = 5,
    kLayerColTransparency = 6,
    kLayerColOnOff = 7,
    kLayerColBorder = 8,
    kLayerColumnCount = 9,
};

inline constexpr COLORREF kLayerOpenText = 0x00FF00;   // green
inline constexpr COLORREF kLayerClosedText = 0x0000FF; // red
inline constexpr COLORREF kLayerWindowText = 0x00FFFF; // yellow, columns 2-5

// The words of the on/off cell and of a border cell without a border, in
// the language of the moment.
struct LayerStateWords {
    QString on;
    QString off;
    bool operator==(const LayerStateWords &) const = default;
};
LayerStateWords CurrentLayerStateWords();

// What one row of the layer list shows for a record.
struct LayerRowView {
    std::array<QString, kLayerColumnCount> texts;
    bool open = false;
    bool border = false;
    COLORREF borderColour = 0; // background of the border cell when the border is on
};

// The source's name with its area: " A".." D" for a four-area source's area
// 1..4, "-L" / "-R" for a split two-half source; "N/A" for no source or when
// the input table is empty. Without `withAreaSuffix`, only the name.
QString LayerSourceText(const _LAYER_INFO &layer, const InputTable &inputs, bool withAreaSuffix = true);

// The row of a record; nullopt for a two-half source the input table does not
// hold with a signal (the row keeps what it shows).
std::optional<LayerRowView> LayerRow(const _LAYER_INFO &layer, const InputTable &inputs,
                                     const LayerStateWords &words);

// Whether a record has a row: false for a two-half source the input table
// does not hold with a signal.
bool HasLayerRow(const _LAYER_INFO &layer, const InputTable &inputs);
// The row of a record whose source shows as `source` (LayerSourceText).
LayerRowView LayerRowWith(const _LAYER_INFO &layer, const QString &source, const LayerStateWords &words);
// Whether two records make the same row with the same source text: the
// fields LayerRowWith shows are equal.
bool SameLayerRow(const _LAYER_INFO &a, const _LAYER_INFO &b);

// The picker's entry for a record's source: PortId x 10 + area, or 0xFFFF for none.
std::uint32_t LayerPickerData(const _LAYER_INFO &layer);

} // namespace slate
