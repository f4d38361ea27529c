/*
 * Maps the panel's 80 tiles to screens in the output table by screen number, and tracks the page
 * and the selected tile. Level edits become processor commands plus matching writes to the screen
 * records. Every lookup goes through ScreenOfTile, so a tile counts only when it is below the
 * table's entry count and some entry's screen has id tile + 1. Commands go out through the sender
 * given at construction; without one, the records still change.
 */
#include "outputs/OutputInfoModel.h"

#include "device/protocol/CommandIds.h"
#include "device/protocol/ScreenCommands.h"
#include "device/tables/OutputTable.h"
#include "outputs/OutputLevels.h"

namespace slate {

namespace {

// The scan runs in table order: the first entry whose screen has the number wins, and later
// duplicates are never seen.
const _SCREEN_INFO *ScreenNumbered(const OutputTable &outputs, int number)
{
    for (const _OUTPUT_INFO &output : outputs.entries())
        if (output.screen && output.screen->id == number)
            return &*output.screen;
    return nullptr;
}

bool InTiles(int tile) { return tile >= 0 && tile < kOutputTileCount; }

} // namespace

OutputInfoModel::OutputInfoModel(OutputTable &outputs, OutputCommandSender send)
    : m_outputs(outputs), m_send(std::move(send))
{
}

const _SCREEN_INFO *OutputInfoModel::ScreenOfTile(int tile) const
{
    // With 10 entries in the table, tile 12 gives null even if an entry's screen is numbered 13.
    if (!InTiles(tile) || std::size_t(tile) >= m_outputs.count())
        return nullptr;
    return ScreenNumbered(m_outputs, tile + 1);
}

_SCREEN_INFO *OutputInfoModel::ScreenOfTile(int tile)
{
    // The non-const overload reuses the const lookup; the model was given the table as non-const.
    return const_cast<_SCREEN_INFO *>(static_cast<const OutputInfoModel &>(*this).ScreenOfTile(tile));
}

void OutputInfoModel::SetPage(int page)
{
    if (page >= 1 && page <= kOutputPageCount)
        m_page = page;
}

void OutputInfoModel::SelectTile(std::optional<int> tile)
{
    m_selected = tile && InTiles(*tile) ? tile : std::nullopt;
}

void OutputInfoModel::SelectScreenNumber(int number)
{
    // A number from the processor or a file: only 1..72 names a tile here.
    if (number >= 1 && number <= kEditableScreenNumbers)
        m_selected = number - 1;
    else
        m_selected.reset();
}

_SCREEN_INFO *OutputInfoModel::ApplyWallField(WallField field, int value)
{
    // Tile 71 (screen 72) is the last editable tile; tile 72 gives null, as no selection does.
    if (!m_selected || *m_selected + 1 > kEditableScreenNumbers)
        return nullptr;
    _SCREEN_INFO *screen = ScreenOfTile(*m_selected);
    if (!screen)
        return nullptr;
    switch (field) {
    case WallField::Left: screen->mosaicLeft = value; break;
    case WallField::Top: screen->mosaicTop = value; break;
    case WallField::Width: screen->mosaicWidth = value; break;
    case WallField::Height: screen->mosaicHeight = value; break;
    }
    return screen;
}

bool OutputInfoModel::SendOutputAdjust(OutputAdjustKind kind, int value)
{
    if (m_bSelectAll) {
        AdjustAll(kind, value);
        // With Select All the command goes out whatever the values, so the result is always true.
        return true;
    }
    return AdjustOne(kind, value);
}

void OutputInfoModel::AdjustAll(OutputAdjustKind kind, int value)
{
    // Brightness and contrast pass through HeldLevel once, and that value is both sent and stored;
    // a time value is used as given.
    const int held = kind == OutputAdjustKind::Time ? value : HeldLevel(value);
    if (kind == OutputAdjustKind::Time)
        Send(CMD_SET_OUTPUT_TIME_ADJUST, TimeAdjustAllParams(held));
    else
        Send(CMD_SET_OUTPUT_ADJUST, OutputAdjustAllParams(OutputLevel(kind), held));
    const int count = int(m_outputs.count());
    // Only screen numbers 1 to the entry count are visited; a screen numbered above the count is
    // not written.
    for (int number = 1; number <= count; ++number) {
        auto *screen = const_cast<_SCREEN_INFO *>(ScreenNumbered(m_outputs, number));
        if (!screen)
            continue;
        switch (kind) {
        case OutputAdjustKind::Brightness:
            screen->brightness = held;
            screen->SettingHeld(kBrightnessUnreported);
            break;
        case OutputAdjustKind::Contrast:
            screen->contrast = held;
            screen->SettingHeld(kContrastUnreported);
            break;
        case OutputAdjustKind::Time: screen->timeAdjust = held; break;
        }
    }
}

bool OutputInfoModel::AdjustOne(OutputAdjustKind kind, int value)
{
    if (!m_selected)
        return false;
    _SCREEN_INFO *screen = ScreenOfTile(*m_selected);
    if (!screen)
        return false;
    switch (kind) {
    case OutputAdjustKind::Brightness:
    case OutputAdjustKind::Contrast: {
        const int held = HeldLevel(value);
        std::int32_t &stored = kind == OutputAdjustKind::Brightness ? screen->brightness : screen->contrast;
        // An unchanged level sends nothing and returns false, so repeating one value costs a
        // single command.
        if (stored == held)
            return false;
        stored = held;
        screen->SettingHeld(kind == OutputAdjustKind::Brightness ? kBrightnessUnreported : kContrastUnreported);
        Send(CMD_SET_OUTPUT_ADJUST, OutputAdjustParams(*screen, OutputLevel(kind)));
        return true;
    }
    case OutputAdjustKind::Time:
        if (screen->timeAdjust == value)
            return false;
        screen->timeAdjust = value;
        Send(CMD_SET_OUTPUT_TIME_ADJUST, TimeAdjustParams(screen->outputPortId(), value));
        return true;
    }
    return false;
}

bool OutputInfoModel::CanPasteOnto(int dragged, int target) const
{
    // Dragging tile 3 onto empty tile 10 is allowed when tile 3 has a screen. A drop onto itself,
    // onto an occupied tile, or onto tile 72 or above is not.
    return target != dragged && InTiles(target) && target + 1 <= kEditableScreenNumbers && !ScreenOfTile(target)
           && ScreenOfTile(dragged);
}

void OutputInfoModel::Send(std::uint16_t id, const CommandFrame::Params &params)
{
    if (m_send)
        m_send(id, params);
}

} // namespace slate
