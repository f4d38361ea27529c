/*
 * Holds the state of the screen properties panel as plain data and turns operator actions into
 * edits of the output table's screen records. Edit values are stored as text keyed by control id,
 * and every numeric read goes through Text and then LeadingInt. The mode decides where changes
 * land. In mode 0 the panel's own edge block and tables collect blending settings for a screen
 * that is not yet added. In mode 1 each action looks up the current screen again by the id edit
 * and changes its record in place. Records leave the panel through the screenAdded, screenRemoved,
 * screenChanged and send hooks.
 */
#include "workarea/ScreenPanel.h"

#include "device/files/LeadingInt.h"
#include "device/protocol/CommandIds.h"
#include "device/protocol/ScreenCommands.h"
#include "device/tables/OutputTable.h"
#include "device/tables/PortName.h"
#include "workarea/BlendZoneEdit.h"
#include "workarea/OutputWindowClamp.h"

namespace slate {

namespace {

// A new screen's window, mosaic and custom size start at this size, and choosing the custom row
// for a new screen resets to it.
constexpr int kNewScreenWidth = 1920;
constexpr int kNewScreenHeight = 1080;

bool IsSdiOutput(PortId port) { return PortTypeMaskOf(port) == PortType::OutSdi; }
bool IsEthernetOutput(PortId port) { return PortTypeMaskOf(port) == PortType::OutEthernet; }
// TV rows form the block that MarkResolutionItems offers only to SDI outputs.
bool IsTvRow(int row) { return row >= kFirstTvResolution && row <= kLastTvResolution; }

// The start and width edits of a zone's axis.
int StartEditOf(int zone) { return IsHorizontalZone(zone) ? ScreenPanel::kEditBlendHStart : ScreenPanel::kEditBlendVStart; }
int WidthEditOf(int zone) { return IsHorizontalZone(zone) ? ScreenPanel::kEditBlendHWidth : ScreenPanel::kEditBlendVWidth; }

} // namespace

// Starts with only the N/A item, so SelectedPort gives kNoPort until FillPortList runs. Every
// resolution starts offered, and every listed edit starts as an entry in the text map.
ScreenPanel::ScreenPanel(OutputTable &outputs) : m_outputs(outputs)
{
    m_ports.push_back({QStringLiteral("N/A"), kNoPort, false});
    m_resolutionOffered.fill(true);
    for (int id : kEditIds)
        m_texts[id] = QString();
    // Each zone's start and width show what a new screen starts with.
    ShowZoneEdits(DefaultEdgeBlendSetting(), 0);
    ShowZoneEdits(DefaultEdgeBlendSetting(), 2);
    // No tables yet; InitNewScreen hands the editor the panel's own tables, and ShowEdgeSettings
    // hands it a screen lookup.
    m_gamma.SetEdgeTables(nullptr);
}

void ScreenPanel::SetHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    // The gamma editor is given the send hook here, so the panel and the editor send through the
    // hooks of the last SetHooks call.
    m_gamma.SetCommandSender(m_hooks.send);
}

QString ScreenPanel::Text(int controlId) const
{
    const auto it = m_texts.find(controlId);
    return it == m_texts.end() ? QString() : it->second;
}

// Text set with SetText and text set with SetNumber are read back the same way.
int ScreenPanel::Value(int controlId) const { return LeadingInt(Text(controlId)); }

PortId ScreenPanel::SelectedPort() const
{
    // An out-of-range selection, including -1, reads as no port instead of indexing past the list.
    return m_selectedPort >= 0 && std::size_t(m_selectedPort) < m_ports.size() ? m_ports[std::size_t(m_selectedPort)].data
                                                                                : kNoPort;
}

bool ScreenPanel::ResolutionOffered(int row) const
{
    // Rows past the custom row are never offered.
    return row >= 0 && row <= kCustomResolutionIndex && m_resolutionOffered[std::size_t(row)];
}

// Returns the first real item whose port matches by SamePort and skips the N/A item. Returns -1
// when no item holds the port; callers treat that as nothing to mark, or as item 0.
int ScreenPanel::PortItemOf(PortId port) const
{
    for (std::size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].data != kNoPort && SamePort(m_ports[i].data, port))
            return int(i);
    return -1;
}

// --- screen side

void ScreenPanel::InitNewScreen()
{
    // Resets the form for a fresh screen: a free id with its default name, a 1920x1080 window at
    // 0,0, zero seams, and nothing held before for OnModify to free.
    m_mode = kModeNewScreen;
    const std::uint16_t id = m_outputs.GetFreeScreenId();
    SetNumber(kEditId, id);
    m_texts[kEditName] = DefaultScreenName(id);
    SetNumber(kEditWindowLeft, 0);
    SetNumber(kEditWindowTop, 0);
    SetNumber(kEditWindowWidth, kNewScreenWidth);
    SetNumber(kEditWindowHeight, kNewScreenHeight);
    SetNumber(kEditMosaicLeft, kNewScreenWidth);
    SetNumber(kEditMosaicTop, kNewScreenHeight);
    SetNumber(kEditMosaicWidth, kNewScreenWidth);
    SetNumber(kEditMosaicHeight, kNewScreenHeight);
    SetNumber(kEditCustomWidth, kNewScreenWidth);
    SetNumber(kEditCustomHeight, kNewScreenHeight);
    for (int seam : {kEditTopSeam, kEditBottomSeam, kEditLeftSeam, kEditRightSeam})
        SetNumber(seam, 0);
    m_previousPort = kNoPort;

    // The first output port that no screen uses.
    for (std::size_t i = 0; i < m_ports.size(); ++i) {
        const PortId port = m_ports[i].data;
        const _OUTPUT_INFO *entry = port == kNoPort ? nullptr : m_outputs.FindOutputByPortId(port);
        if (entry && !entry->screen && !m_ports[i].used) {
            m_selectedPort = int(i);
            break;
        }
    }
    const PortId port = SelectedPort();
    // An SDI port starts on the SDI grid row; any other port, and the N/A item, starts on row 0.
    m_resolution = port != kNoPort && IsSdiOutput(port) ? kSdiGridResolutionRow : 0;
    MarkResolutionItems(port);

    // The blending side starts from default zones and zeroed user tables held by the panel. The
    // editor works on those tables with table 1 selected and both control points at the origin
    // until a screen is shown.
    m_edgeZones.fill(DefaultEdgeBlendSetting());
    m_edgeTables = {};
    m_zone = 0;
    ShowZoneEdits(m_edgeZones[0], 0);
    ShowZoneEdits(m_edgeZones[2], 2);
    m_gamma.SetScreen({});
    m_gamma.SetEdgeTables(&m_edgeTables);
    m_gamma.SetTable(1);
    m_gamma.SetControlPoints({0, 0}, {0, 0});
}

void ScreenPanel::ShowScreen(const _SCREEN_INFO *screen)
{
    // A null record leaves the whole form as it was.
    if (!screen)
        return;
    SetNumber(kEditId, screen->id);
    m_texts[kEditName] = screen->name;
    SetNumber(kEditWindowLeft, screen->windowLeft);
    SetNumber(kEditWindowTop, screen->windowTop);
    SetNumber(kEditWindowWidth, screen->windowWidth);
    SetNumber(kEditWindowHeight, screen->windowHeight);
    SetNumber(kEditMosaicLeft, screen->mosaicLeft);
    SetNumber(kEditMosaicTop, screen->mosaicTop);
    SetNumber(kEditMosaicWidth, screen->mosaicWidth);
    SetNumber(kEditMosaicHeight, screen->mosaicHeight);
    SetNumber(kEditCustomWidth, screen->outputWidth);
    SetNumber(kEditCustomHeight, screen->outputHeight);
    SetNumber(kEditTopSeam, screen->topSeam);
    SetNumber(kEditBottomSeam, screen->bottomSeam);
    SetNumber(kEditLeftSeam, screen->leftSeam);
    SetNumber(kEditRightSeam, screen->rightSeam);

    const PortId port = screen->outputPortId();
    m_previousPort = port;
    const int item = PortItemOf(port);
    // A port that is not in the list falls back to item 0.
    m_selectedPort = item < 0 ? 0 : item;
    // A stored index that the resolution table does not know, or one past the custom row, shows as
    // row 0.
    m_resolution = FindResolution(screen->resolutionIndex) && screen->resolutionIndex <= kCustomResolutionIndex
                       ? screen->resolutionIndex
                       : 0;
    MarkResolutionItems(port);
    ShowEdgeSettings(*screen);
}

// Rebuilds the list from the output table's entries, not from the record itself. Each item starts
// unused and the selection returns to item 0, so any earlier used marks are lost.
void ScreenPanel::FillPortList(const _PORT_INFO &record)
{
    if (!record.isLast())
        return;
    m_ports.clear();
    for (const _OUTPUT_INFO &entry : m_outputs.entries()) {
        if (!entry.port || IsEthernetOutput(entry.port->id))
            continue;
        m_ports.push_back({GetOutputPortName(entry.port->id), entry.port->id, false});
    }
    // The list is never without an item to select.
    if (m_ports.empty())
        m_ports.push_back({QStringLiteral("N/A"), kNoPort, false});
    m_selectedPort = 0;
}

void ScreenPanel::MarkPortUsed(PortId port, bool used)
{
    if (const int item = PortItemOf(port); item >= 0)
        m_ports[std::size_t(item)].used = used;
}

void ScreenPanel::FreeAllPorts()
{
    for (PortItem &item : m_ports)
        item.used = false;
}

// Leaves the selection unchanged when every real item is used.
void ScreenPanel::SelectFirstFreePort()
{
    for (std::size_t i = 0; i < m_ports.size(); ++i)
        if (m_ports[i].data != kNoPort && !m_ports[i].used) {
            m_selectedPort = int(i);
            return;
        }
}

// Ignores items out of range. Choosing a port that already carries a screen shows a copy of that
// screen's record, without changing the mode. A free port only resets the resolution to the one
// for its kind.
void ScreenPanel::OnPortSelected(int item)
{
    if (item < 0 || std::size_t(item) >= m_ports.size())
        return;
    m_selectedPort = item;
    const PortId port = m_ports[std::size_t(item)].data;
    const _OUTPUT_INFO *entry = port == kNoPort ? nullptr : m_outputs.FindOutputByPortId(port);
    if (entry && entry->screen) {
        const _SCREEN_INFO shown = *entry->screen;
        ShowScreen(&shown);
        return;
    }
    m_resolution = IsSdiOutput(port) ? kSdiGridResolutionRow : 0;
    MarkResolutionItems(port);
}

void ScreenPanel::MarkResolutionItems(PortId port)
{
    // A row is offered when its TV-ness matches the port's kind. The N/A item counts as non-SDI,
    // so it gets the non-TV rows.
    const bool sdi = port != kNoPort && IsSdiOutput(port);
    for (int row = 0; row <= kCustomResolutionIndex; ++row)
        m_resolutionOffered[std::size_t(row)] = IsTvRow(row) == sdi;
}

// Ignores rows that are not offered. For a new screen, the window is reset to the row's full size
// at 0,0, and the custom row also resets the custom size to 1920x1080. For an existing screen, the
// custom row shows the stored output size and any other row resets the window. A deleted screen
// changes only the chosen row.
void ScreenPanel::OnResolutionSelected(int row)
{
    if (!ResolutionOffered(row))
        return;
    m_resolution = row;
    const ResolutionEntry *entry = FindResolution(row);
    if (m_mode == kModeNewScreen) {
        SetNumber(kEditWindowLeft, 0);
        SetNumber(kEditWindowTop, 0);
        if (row == kCustomResolutionIndex) {
            SetNumber(kEditCustomWidth, kNewScreenWidth);
            SetNumber(kEditCustomHeight, kNewScreenHeight);
            SetNumber(kEditWindowWidth, kNewScreenWidth);
            SetNumber(kEditWindowHeight, kNewScreenHeight);
        } else if (entry) {
            SetNumber(kEditWindowWidth, entry->width);
            SetNumber(kEditWindowHeight, entry->height);
        }
        return;
    }
    _SCREEN_INFO *screen = FindCurrentScreen();
    if (!screen)
        return;
    if (row == kCustomResolutionIndex) {
        SetNumber(kEditCustomWidth, screen->outputWidth);
        SetNumber(kEditCustomHeight, screen->outputHeight);
    } else if (entry) {
        SetNumber(kEditWindowLeft, 0);
        SetNumber(kEditWindowTop, 0);
        SetNumber(kEditWindowWidth, entry->width);
        SetNumber(kEditWindowHeight, entry->height);
    }
}

// Gives the size that bounds the window and blend edits: the custom edits for the custom row, the
// stored record's size in mode 1, and the table row's size otherwise. In mode 1 a newly chosen
// table row therefore does not count until Modify stores it. Returns -1,-1 when nothing is found,
// which isValid rejects.
QSize ScreenPanel::SelectedOutputSize()
{
    if (m_resolution == kCustomResolutionIndex)
        return {Value(kEditCustomWidth), Value(kEditCustomHeight)};
    if (m_mode == kModeScreenProperty) {
        const _SCREEN_INFO *screen = FindCurrentScreen();
        return screen ? QSize(screen->outputWidth, screen->outputHeight) : QSize(-1, -1);
    }
    const ResolutionEntry *entry = FindResolution(m_resolution);
    return entry ? QSize(entry->width, entry->height) : QSize(-1, -1);
}

// Clamps only the committed edit, against the current four window values and the output size. Ids
// other than the four window edits are ignored.
void ScreenPanel::CommitWindowEdit(int controlId)
{
    const QSize output = SelectedOutputSize();
    if (!output.isValid())
        return; // mode 1 after the screen was deleted
    const OutputWindowValues window{Value(kEditWindowLeft), Value(kEditWindowTop), Value(kEditWindowWidth),
                                    Value(kEditWindowHeight)};
    OutputWindowField field;
    switch (controlId) {
    case kEditWindowLeft: field = OutputWindowField::Left; break;
    case kEditWindowTop: field = OutputWindowField::Top; break;
    case kEditWindowWidth: field = OutputWindowField::Width; break;
    case kEditWindowHeight: field = OutputWindowField::Height; break;
    default: return;
    }
    SetNumber(controlId, ClampOutputWindowField(window, field, output.width(), output.height()));
}

// The window follows the custom size one axis at a time by copying the text as it is: a custom
// width of 1280 makes the window width 1280, with no clamping.
void ScreenPanel::CommitCustomSize(int controlId)
{
    if (controlId == kEditCustomWidth)
        m_texts[kEditWindowWidth] = Text(kEditCustomWidth);
    else if (controlId == kEditCustomHeight)
        m_texts[kEditWindowHeight] = Text(kEditCustomHeight);
}

// The window becomes the whole output at 0,0. It takes the stored size for an existing screen, or
// else the custom size or the table size, and 0x0 when none is found.
void ScreenPanel::OnResetWindow()
{
    SetNumber(kEditWindowLeft, 0);
    SetNumber(kEditWindowTop, 0);
    QSize size(0, 0);
    if (const _SCREEN_INFO *screen = m_mode == kModeScreenProperty ? FindCurrentScreen() : nullptr)
        size = {screen->outputWidth, screen->outputHeight};
    else if (m_resolution == kCustomResolutionIndex)
        size = {Value(kEditCustomWidth), Value(kEditCustomHeight)};
    else if (const ResolutionEntry *entry = FindResolution(m_resolution))
        size = {entry->width, entry->height};
    SetNumber(kEditWindowWidth, size.width());
    SetNumber(kEditWindowHeight, size.height());
}

void ScreenPanel::OnResetSeams()
{
    // Seams go back to the stored record's values in mode 1, and to zero for a new screen or a
    // deleted one.
    const _SCREEN_INFO *screen = m_mode == kModeScreenProperty ? FindCurrentScreen() : nullptr;
    SetNumber(kEditTopSeam, screen ? screen->topSeam : 0);
    SetNumber(kEditBottomSeam, screen ? screen->bottomSeam : 0);
    SetNumber(kEditLeftSeam, screen ? screen->leftSeam : 0);
    SetNumber(kEditRightSeam, screen ? screen->rightSeam : 0);
}

_SCREEN_INFO *ScreenPanel::FindCurrentScreen()
{
    // A new screen's id is a free one: no record has it.
    if (m_mode != kModeScreenProperty)
        return nullptr;
    // The lookup runs on every call, so editing the id text changes which record is found.
    const int id = Value(kEditId);
    for (_OUTPUT_INFO &entry : m_outputs.entries())
        if (entry.screen && entry.screen->id == id)
            return &*entry.screen;
    return nullptr;
}

// Copies only the fields backed by edits; callers set the id, port, resolution and output size.
void ScreenPanel::ReadFormInto(_SCREEN_INFO &s) const
{
    s.name = Text(kEditName);
    s.windowLeft = Value(kEditWindowLeft);
    s.windowTop = Value(kEditWindowTop);
    s.windowWidth = Value(kEditWindowWidth);
    s.windowHeight = Value(kEditWindowHeight);
    s.mosaicLeft = Value(kEditMosaicLeft);
    s.mosaicTop = Value(kEditMosaicTop);
    s.mosaicWidth = Value(kEditMosaicWidth);
    s.mosaicHeight = Value(kEditMosaicHeight);
    s.topSeam = Value(kEditTopSeam);
    s.bottomSeam = Value(kEditBottomSeam);
    s.leftSeam = Value(kEditLeftSeam);
    s.rightSeam = Value(kEditRightSeam);
}

// The resolution the panel has chosen: nothing when the custom size is invalid.
std::optional<QSize> ScreenPanel::ReadResolution(std::int32_t &index) const
{
    if (m_resolution == kCustomResolutionIndex) {
        const QSize size(Value(kEditCustomWidth), Value(kEditCustomHeight));
        if (!IsValidResolution(size.width(), size.height()))
            return std::nullopt;
        index = kCustomResolutionIndex;
        return size;
    }
    const ResolutionEntry *entry = FindResolution(m_resolution);
    if (!entry)
        return std::nullopt;
    index = entry->index;
    return QSize(entry->width, entry->height);
}

// Screen ids are 16-bit unsigned, so an ownId of -1 matches none of them, and any screen on the
// port counts as another's.
bool ScreenPanel::PortUsedByOtherScreen(PortId port, int ownId) const
{
    const _OUTPUT_INFO *entry = m_outputs.FindOutputByPortId(port);
    return entry && entry->screen && entry->screen->id != ownId;
}

// Checks, in order, that a real port is chosen, that the port is neither marked used nor carrying
// a screen, and that the resolution is valid. Nothing changes until all of these pass.
ScreenPanel::Outcome ScreenPanel::OnAddScreen()
{
    const PortId port = SelectedPort();
    if (port == kNoPort)
        return Outcome::NoPortChosen;
    if (m_ports[std::size_t(m_selectedPort)].used || PortUsedByOtherScreen(port, -1))
        return Outcome::PortInUse;
    std::int32_t index = 0;
    const auto size = ReadResolution(index);
    if (!size)
        return Outcome::InvalidResolution;

    // The id edit may still show the screen of a port chosen before: ids stay unique.
    auto id = std::uint16_t(Value(kEditId));
    // Id 0, or an id an existing screen holds, is replaced with a free id. Later entries then test
    // the new id, so the id a screen holds, say 3, never reaches the record.
    for (const _OUTPUT_INFO &entry : m_outputs.entries())
        if (id == 0 || (entry.screen && entry.screen->id == id))
            id = m_outputs.GetFreeScreenId();
    _SCREEN_INFO record = NewScreenInfo(id, port);
    ReadFormInto(record);
    record.resolutionIndex = index;
    record.outputWidth = size->width();
    record.outputHeight = size->height();
    // The port is marked used and the next free port selected before the hook runs, so the next
    // add starts on another port.
    m_ports[std::size_t(m_selectedPort)].used = true;
    SelectFirstFreePort();
    record.onOff = 1;
    record.splitType = 0;
    LoadOutputLevels(record, m_outputs);
    // The blending collected in mode 0 travels with the record.
    record.edgeBlend = m_edgeZones;
    record.userTables = m_edgeTables;
    if (m_hooks.screenAdded)
        m_hooks.screenAdded(record);
    return Outcome::Done;
}

ScreenPanel::Outcome ScreenPanel::OnModify()
{
    _SCREEN_INFO *screen = FindCurrentScreen();
    if (!screen)
        return Outcome::NoScreen;
    // Everything is checked before the record changes at all.
    std::int32_t index = 0;
    const auto size = ReadResolution(index);
    if (!size)
        return Outcome::InvalidResolution;
    const PortId port = SelectedPort();
    if (port == kNoPort)
        return Outcome::NoPortChosen;
    // The screen's own port counts as free for it.
    if (PortUsedByOtherScreen(port, screen->id))
        return Outcome::PortInUse;

    const PortId oldPort = screen->outputPortId();
    // The stored record changes only as a whole: a screen leaving its port
    // is removed while its record still names that port.
    _SCREEN_INFO updated = *screen;
    ReadFormInto(updated);
    updated.outputPort = port;
    updated.resolutionIndex = index;
    updated.outputWidth = size->width();
    updated.outputHeight = size->height();
    // The used mark moves from the port last shown or modified to the chosen port.
    MarkPortUsed(m_previousPort, false);
    MarkPortUsed(port, true);
    m_previousPort = port;

    if (!SamePort(oldPort, port)) {
        // The record moves to its new output's entry: one screen per output.
        if (m_hooks.screenRemoved)
            m_hooks.screenRemoved(oldPort);
        if (_OUTPUT_INFO *old = m_outputs.FindOutputByPortId(oldPort))
            old->screen.reset();
        if (m_hooks.screenAdded)
            m_hooks.screenAdded(updated);
        else
            m_outputs.UpdateOutputScreenInfo(updated);
        return Outcome::Done;
    }
    *screen = updated;
    if (_OUTPUT_INFO *entry = m_outputs.FindOutputByPortId(port)) {
        _SCREEN_INFO copy = *screen;
        entry->SetOutputScreenInfo(copy);
        if (m_hooks.screenChanged)
            m_hooks.screenChanged(*entry->screen);
    }
    return Outcome::Done;
}

void ScreenPanel::BuildScreenGrid(const ScreenGridSpec &grid)
{
    // Each rectangle becomes a record on the currently selected port, with ids 1, 2, ... in
    // rectangle order and a window covering the whole rectangle at 0,0. After each record, the
    // port is marked used and the next free port selected.
    const std::vector<QRect> rects = ScreenGridRects(grid);
    for (std::size_t p = 0; p < rects.size(); ++p) {
        const QRect &r = rects[p];
        const PortId port = SelectedPort();
        // Before the processor has reported its outputs no screen has a port to live on.
        if (port == kNoPort)
            return;
        _SCREEN_INFO record = NewScreenInfo(std::uint16_t(p + 1), port);
        record.mosaicLeft = r.left();
        record.mosaicTop = r.top();
        record.mosaicWidth = r.width();
        record.mosaicHeight = r.height();
        record.windowLeft = 0;
        record.windowTop = 0;
        record.windowWidth = r.width();
        record.windowHeight = r.height();
        record.topSeam = grid.topSeam;
        record.bottomSeam = grid.bottomSeam;
        record.leftSeam = grid.leftSeam;
        record.rightSeam = grid.rightSeam;
        MarkPortUsed(port, true);
        SelectFirstFreePort();
        record.onOff = 1;
        // SDI ports take the SDI grid row and other ports row 0. m_resolution ends on the row of
        // the last record.
        const int row = IsSdiOutput(port) ? kSdiGridResolutionRow : 0;
        m_resolution = row;
        const ResolutionEntry *entry = FindResolution(row);
        record.resolutionIndex = row;
        record.outputWidth = entry->width;
        record.outputHeight = entry->height;
        record.brightness = kDefaultOutputLevel;
        record.contrast = kDefaultOutputLevel;
        if (m_hooks.screenAdded)
            m_hooks.screenAdded(record);
    }
}

// --- blending side

EdgeBlendSetting *ScreenPanel::TargetZone()
{
    // Mode 0 points into the panel's edge block. Mode 1 points into the found record, so blending
    // edits land directly in the table. Returns null when the screen is gone.
    if (m_mode == kModeNewScreen)
        return &m_edgeZones[std::size_t(m_zone)];
    _SCREEN_INFO *screen = FindCurrentScreen();
    return screen ? &screen->edgeBlend[std::size_t(m_zone)] : nullptr;
}

const EdgeBlendSetting *ScreenPanel::ShownZone() const
{
    // Reuses TargetZone's lookup; the result is only read.
    return const_cast<ScreenPanel *>(this)->TargetZone();
}

void ScreenPanel::ShowZoneEdits(const EdgeBlendSetting &zone, int zoneIndex)
{
    // Each axis has one pair of edits, so showing a zone overwrites whichever zone of that axis
    // was shown.
    SetNumber(StartEditOf(zoneIndex), zone.start);
    SetNumber(WidthEditOf(zoneIndex), zone.width);
}

// Shows zones 2 and then 0, and makes zone 0 current. The editor starts on table 1 with that
// table's control points.
void ScreenPanel::ShowEdgeSettings(const _SCREEN_INFO &screen)
{
    ShowZoneEdits(screen.edgeBlend[2], 2);
    ShowZoneEdits(screen.edgeBlend[0], 0);
    m_zone = 0;
    const std::uint16_t id = screen.id;
    // The editor gets a lookup by id instead of a pointer: it finds the record at each call and
    // returns null once the screen is deleted.
    m_gamma.SetScreen([this, id]() -> _SCREEN_INFO * {
        for (_OUTPUT_INFO &entry : m_outputs.entries())
            if (entry.screen && entry.screen->id == id)
                return &*entry.screen;
        return nullptr;
    });
    m_gamma.SetTable(1);
    const UserTablePoints &t = screen.userTables[0];
    m_gamma.SetControlPoints({t.x1, t.y1}, {t.x2, t.y2});
}

void ScreenPanel::OnZoneButton(int zone)
{
    // Out-of-range zones, and a deleted screen in mode 1, leave the current zone unchanged, so
    // TargetZone is non-null below.
    if (zone < 0 || zone >= kEdgeBlendZoneCount)
        return;
    if (m_mode == kModeScreenProperty && !FindCurrentScreen())
        return;
    m_zone = zone;
    ShowZoneEdits(*TargetZone(), zone);
}

void ScreenPanel::OnEnableCheck()
{
    EdgeBlendSetting *zone = TargetZone();
    if (!zone)
        return;
    // Any nonzero enable becomes 0. The send is attempted in both modes; in mode 0
    // SendEdgeBlending finds no screen and sends nothing.
    zone->enable = zone->enable ? 0 : 1;
    SendEdgeBlending();
}

void ScreenPanel::OnUserTableCheck(int position)
{
    EdgeBlendSetting *zone = TargetZone();
    // A disabled zone ignores the check.
    if (!zone || !zone->enable || position < 0 || position > kUserGammaTableCount)
        return;
    zone->userTable = std::uint8_t(position);
    if (m_mode == kModeScreenProperty)
        SendEdgeBlending();
}

void ScreenPanel::OnDirectionButton(int direction)
{
    EdgeBlendSetting *zone = TargetZone();
    if (!zone)
        return;
    // Any nonzero direction is stored as 1.
    zone->direction = std::uint8_t(direction ? 1 : 0);
    if (m_mode == kModeScreenProperty)
        SendEdgeBlending();
}

void ScreenPanel::OnGammaSelected(int code)
{
    EdgeBlendSetting *zone = TargetZone();
    if (!zone)
        return;
    zone->gammaCode = std::uint8_t(code);
    if (m_mode == kModeScreenProperty)
        SendEdgeBlending();
}

void ScreenPanel::CommitEdgeEdit(int controlId)
{
    // Only the current zone's own start or width edit changes the zone, bounded by the output size
    // along its axis, and the edits then show the adjusted values. An edit of the other axis
    // changes nothing but still sends. An invalid new-screen size gives -1 along the axis and
    // skips the change.
    const bool horizontal = IsHorizontalZone(m_zone);
    const bool startEdit = controlId == StartEditOf(m_zone);
    const bool widthEdit = controlId == WidthEditOf(m_zone);
    if (startEdit || widthEdit) {
        int outputSize = -1;
        if (m_mode == kModeNewScreen) {
            QSize size = SelectedOutputSize();
            outputSize = horizontal ? size.width() : size.height();
        } else if (const _SCREEN_INFO *screen = FindCurrentScreen()) {
            outputSize = horizontal ? screen->outputWidth : screen->outputHeight;
        }
        EdgeBlendSetting *zone = outputSize >= 0 ? TargetZone() : nullptr;
        if (zone) {
            *zone = ApplyBlendZoneEdit(*zone, startEdit ? BlendZoneField::Start : BlendZoneField::Width,
                                       Value(controlId), outputSize);
            ShowZoneEdits(*zone, m_zone);
        }
    }
    SendEdgeBlending();
}

void ScreenPanel::OnUserTableButton(int table)
{
    // Buttons count from 1 and tables are stored from 0, so button 2 loads entry 1. The editor
    // switches only when a table exists for the mode.
    if (table < 1 || table > kUserGammaTableCount)
        return;
    const UserTablePoints *points = nullptr;
    if (m_mode == kModeNewScreen)
        points = &m_edgeTables[std::size_t(table - 1)];
    else if (const _SCREEN_INFO *screen = FindCurrentScreen())
        points = &screen->userTables[std::size_t(table - 1)];
    if (!points)
        return;
    m_gamma.SetTable(table);
    m_gamma.SetControlPoints({points->x1, points->y1}, {points->x2, points->y2});
}

void ScreenPanel::SendEdgeBlending()
{
    _SCREEN_INFO *screen = FindCurrentScreen();
    // Sends only for an existing screen with a send hook set, so a new screen's blending goes out
    // only through screenAdded.
    if (!screen || !m_hooks.send)
        return;
    m_hooks.send(CMD_SET_EDGE_BLENDING, EdgeBlendingParams(*screen));
    // The whole set went out as the operator holds it: it is theirs now,
    // whatever a read lacked of it.
    screen->SettingHeld(kBlendingUnreported);
}

// Takes the mosaic and output sizes from the form in mode 0 and from the stored record in mode 1.
// A non-null TargetZone already rules out a missing record in mode 1.
std::optional<BlendPreview> ScreenPanel::Preview()
{
    BlendPreviewInput in;
    const EdgeBlendSetting *zone = TargetZone();
    if (!zone)
        return std::nullopt;
    if (m_mode == kModeNewScreen) {
        const QSize output = SelectedOutputSize();
        in.mosaicWidth = Value(kEditMosaicWidth);
        in.mosaicHeight = Value(kEditMosaicHeight);
        in.outputWidth = output.width();
        in.outputHeight = output.height();
    } else {
        const _SCREEN_INFO *screen = FindCurrentScreen();
        in.mosaicWidth = screen->mosaicWidth;
        in.mosaicHeight = screen->mosaicHeight;
        in.outputWidth = screen->outputWidth;
        in.outputHeight = screen->outputHeight;
    }
    in.zone = m_zone;
    in.start = zone->start;
    in.width = zone->width;
    return ComputeBlendPreview(in);
}

} // namespace slate
