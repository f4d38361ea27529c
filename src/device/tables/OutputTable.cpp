/*
 * Finds outputs by port and stores reply records into them: screen settings (which also refresh
 * the output's brightness and contrast copy), multi-preview layouts, logo state, edge blending and
 * gamma points. A record whose port matches no entry stores nothing. The table also gives the n-th
 * output of a port type, a free screen id, and the board address behind a preview port.
 */
#include "device/tables/OutputTable.h"

#include "device/protocol/OutputReplies.h"

#include <algorithm>
#include <utility>

namespace slate {

void _OUTPUT_INFO::SetOutputScreenInfo(_SCREEN_INFO &record)
{
    // The first screen report creates the record. Later reports keep the stored name, and it is
    // written back into the caller's record before the copy.
    if (!screen)
        screen.emplace();
    else
        record.name = screen->name;
    if (!adjust)
        adjust.emplace();
    // The report's levels are cut to 16 bits, and the port comes from the report itself.
    adjust->brightness = std::uint16_t(record.brightness);
    adjust->contrast = std::uint16_t(record.contrast);
    adjust->port = record.outputPortId();
    *screen = record;
}

const _OUTPUT_INFO *OutputTable::FindOutputByPort(int portIndex, int card) const
{
    return FindFirst(
        [portIndex, card](PortId id) { return PortIndexOf(id) == portIndex && PortCardOf(id) == card; });
}

_OUTPUT_INFO *OutputTable::FindOutputByPort(int portIndex, int card)
{
    return const_cast<_OUTPUT_INFO *>(std::as_const(*this).FindOutputByPort(portIndex, card));
}

void OutputTable::UpdateOutputScreenInfo(_SCREEN_INFO &screen)
{
    if (_OUTPUT_INFO *entry = FindOutputByPortId(screen.outputPortId()))
        entry->SetOutputScreenInfo(screen);
}

void OutputTable::SetOutputMpipInfo(const _MPIP_INFO &record)
{
    // The whole layout is replaced, its unreported-window bits included.
    if (_OUTPUT_INFO *entry = FindOutputByPortId(record.outputPort()))
        entry->mpip = record;
}

void OutputTable::SetOutputLogoInfo(const _LOGO_INFO &record)
{
    _OUTPUT_INFO *entry = FindOutputByPortId(record.port);
    if (!entry)
        return;
    if (!entry->logo)
        entry->logo.emplace();
    // Thumbnails already held survive; only thumbnail reports fill them.
    CopyLogoState(*entry->logo, record);
}

_MPIP_INFO *OutputTable::nthRecordOfType(int n, std::uint16_t typeMask)
{
    // There cannot be more matches than entries, so an n at or past the entry count ends early.
    if (n < 0 || std::size_t(n) >= entries_.size())
        return nullptr;
    int seen = 0;
    for (auto &entry : entries_) {
        // Entries without a port do not count. An entry of the right type that has no layout still
        // counts, and yields null.
        if (!entry.port || PortTypeMaskOf(entry.port->id) != typeMask)
            continue;
        if (seen++ == n)
            return entry.mpip ? &*entry.mpip : nullptr;
    }
    return nullptr;
}

_MPIP_INFO *OutputTable::GetMpipInfo(int n)
{
    return nthRecordOfType(n, PortType::OutMultiPreview);
}

_MPIP_INFO *OutputTable::GetEthOutputInfo(int n)
{
    return nthRecordOfType(n, PortType::OutEthernet);
}

bool OutputTable::SetOutputEdgeBlending(const EdgeBlendingReply &record)
{
    _OUTPUT_INFO *entry = FindOutputByPort(record.portIndex, record.card);
    if (!entry || !entry->screen)
        return false;
    entry->screen->edgeBlend = record.zones;
    // The blending flag goes to SettingHeld only after the zones are stored.
    entry->screen->SettingHeld(kBlendingUnreported);
    return true;
}

bool OutputTable::SetOutputGammaPoints(const GammaCurveReply &record)
{
    _OUTPUT_INFO *entry = FindOutputByPort(record.portIndex, record.card);
    if (!entry || !entry->screen)
        return false;
    // The gamma flag goes to SettingHeld before the points are copied.
    entry->screen->SettingHeld(kGammaUnreported);
    // The reply holds four points per table, as x1 y1 x2 y2, so table 1 reads points 4 to 7.
    for (std::size_t table = 0; table < kUserGammaTableCount; ++table) {
        UserTablePoints &points = entry->screen->userTables[table];
        points.x1 = record.points[table * 4 + 0];
        points.y1 = record.points[table * 4 + 1];
        points.x2 = record.points[table * 4 + 2];
        points.y2 = record.points[table * 4 + 3];
    }
    return true;
}

std::uint16_t OutputTable::GetFreeScreenId() const
{
    std::vector<int> used;
    for (const auto &entry : entries_) {
        if (entry.screen)
            used.push_back(entry.screen->id);
    }
    std::sort(used.begin(), used.end());
    // Ids from 1 up to the entry count are tried in order: with screens 1, 2 and 4 among four
    // entries, the answer is 3. When every one of them is taken, 1 comes back.
    for (std::size_t j = 1; j <= entries_.size(); ++j) {
        if (!std::binary_search(used.begin(), used.end(), int(j)))
            return std::uint16_t(j);
    }
    return 1;
}

void OutputTable::ClearOutputCaptionFlags()
{
    for (auto &entry : entries_) {
        if (entry.screen)
            entry.screen->captionShown.fill(0);
    }
}

QString OutputTable::GetBoardIpOfOutput(PortId key, std::span<const _BOARD_INFO> boards) const
{
    if (boards.empty())
        return {};
    // The first board's count decides how many boards are read, clamped to 0 and to the span's
    // size.
    const std::size_t boardCount = std::min<std::size_t>(std::size_t(std::max(boards.front().boardCount, 0)), boards.size());
    for (const _BOARD_INFO &board : boards.first(boardCount)) {
        const _OUTPUT_INFO *output = FindOutputByPort(board.portIndex, board.card);
        // The whole preview port value is compared with the key, not just its low 16 bits.
        if (output && output->mpip && output->mpip->MPREVIEWOPPORT == key)
            return board.ip;
    }
    return {};
}

void LoadOutputLevels(_SCREEN_INFO &screen, const OutputTable &outputs)
{
    const _OUTPUT_INFO *entry = outputs.FindOutputByPortId(screen.outputPortId());
    // The levels come from the output's stored copy. With no matching entry, or no copy yet, both
    // get the default.
    if (entry && entry->adjust) {
        screen.brightness = entry->adjust->brightness;
        screen.contrast = entry->adjust->contrast;
    } else {
        screen.brightness = kDefaultOutputLevel;
        screen.contrast = kDefaultOutputLevel;
    }
}

} // namespace slate
