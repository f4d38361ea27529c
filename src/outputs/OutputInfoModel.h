#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/ScreenInfo.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace slate {

class OutputTable;

// Sends one command to the processor (fire and forget).
using OutputCommandSender = std::function<void(std::uint16_t id, const CommandFrame::Params &params)>;

inline constexpr int kOutputTileCount = 80;
inline constexpr int kOutputTilesPerPage = 16;
inline constexpr int kOutputPageCount = 5;
// Screens numbered above this are drawn but never edited or dropped onto.
inline constexpr int kEditableScreenNumbers = 72;

// Which level an adjustment of the output information panel sets.
enum class OutputAdjustKind { Brightness = 0, Contrast = 1, Time = 3 };
// The screen's rectangle on the wall, field by field.
enum class WallField { Left, Top, Width, Height };

// The output information panel without its widgets: 80 tiles, one per screen
// number, the selected tile, "Select All", and the level changes that go to
// the processor at once. Screens live in the output table; the model keeps
// no copy of them.
class OutputInfoModel {
public:
    OutputInfoModel(OutputTable &outputs, OutputCommandSender send);

    OutputTable &Outputs() { return m_outputs; }

    // The screen tile k (0-79) stands for: the first screen in table order
    // numbered k + 1, looked up only below the output count.
    _SCREEN_INFO *ScreenOfTile(int tile);
    const _SCREEN_INFO *ScreenOfTile(int tile) const;

    int Page() const { return m_page; }
    // 1 to 5; other values change nothing.
    void SetPage(int page);
    // The tile of a page position (0-15) on the shown page.
    int TileAt(int position) const { return (m_page - 1) * kOutputTilesPerPage + position; }

    std::optional<int> SelectedTile() const { return m_selected; }
    void SelectTile(std::optional<int> tile);
    // The tile of a screen number becomes selected; none for 0 or above 72.
    void SelectScreenNumber(int number);

    bool SelectAll() const { return m_bSelectAll; }
    void SetSelectAll(bool on) { m_bSelectAll = on; }

    // A wall field typed for the selected screen: the changed record (to tell
    // the canvas), or null when no editable screen is selected.
    _SCREEN_INFO *ApplyWallField(WallField field, int value);

    // A level edit's value (already clamped to its range) for the selected
    // screen or, with "Select All", for every screen. Returns whether a
    // command went out.
    bool SendOutputAdjust(OutputAdjustKind kind, int value);

    // Whether a drop of the dragged tile onto the target tile pastes a copy
    // of the dragged screen under the target's number.
    bool CanPasteOnto(int dragged, int target) const;

private:
    bool AdjustOne(OutputAdjustKind kind, int value);
    void AdjustAll(OutputAdjustKind kind, int value);
    void Send(std::uint16_t id, const CommandFrame::Params &params);

    OutputTable &m_outputs;
    OutputCommandSender m_send;
    int m_page = 1;
    std::optional<int> m_selected;
    bool m_bSelectAll = false;
};

} // namespace slate
