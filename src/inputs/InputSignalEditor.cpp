/*
 * Drives the input signal panel's edits against the shown input's record in the InputTable. Select
 * and ShowInput choose the input and area. Edits are then bounded, written into the record and
 * sent through the send hook, after which the layer and preview hooks are told. Area 0 is the
 * whole signal, edited through CMD_SET_INPUT_PICTURE. Areas 1 to kAreasPer4kInput of a four-area
 * input are cropped live, one area at a time. Crop, level and matrix-link edits do nothing until
 * ShowInput has found a signal record.
 */
#include "inputs/InputSignalEditor.h"

#include "device/protocol/CommandIds.h"
#include "device/tables/PortName.h"
#include "inputs/InputSignalCommands.h"

#include <algorithm>

namespace slate {

namespace {

// The upper bound is raised to low when it falls below it, so a negative limit yields low and
// std::clamp's precondition holds: Clamp(5, 0, -3) is 0.
int Clamp(int value, int low, int high) { return std::clamp(value, low, std::max(low, high)); }

// A value that would push the window past the edge is pulled back; never below 0.
int KeepInside(int typed, int other, int limit)
{
    // For example, typed 1500, other 800 and limit 1920 give 1120. If other alone exceeds the
    // limit, the result is 0.
    int v = Clamp(typed, 0, limit);
    if (v + other > limit)
        v = limit - other;
    return std::max(v, 0);
}

std::uint16_t &AreaField(_AREA4K_INFO &a, CropField field)
{
    switch (field) {
    case kCropLeft: return a.W_Hs;
    case kCropTop: return a.W_Vs;
    case kCropWidth: return a.W_Hactive;
    default: return a.W_Vactive;
    }
}

} // namespace

EdgeRect AreaQuadrant(const _AREA4K_INFO &area, int number)
{
    // Quadrants of the standard frame, numbered row by row: 3840x2160 gives area 4 from
    // (1920,1080) to (3840,2160). Any other number gives a default EdgeRect.
    const int w = area.W_Stand_Hact / 2;
    const int h = area.W_Stand_Vact / 2;
    switch (number) {
    case 1: return {0, 0, w, h};
    case 2: return {w, 0, 2 * w, h};
    case 3: return {0, h, w, 2 * h};
    case 4: return {w, h, 2 * w, 2 * h};
    default: return {};
    }
}

InputSignalEditor::InputSignalEditor(InputTable &inputs, Hooks hooks) : m_inputs(inputs), m_hooks(std::move(hooks)) {}

void InputSignalEditor::Send(std::uint16_t id, const CommandFrame::Params &params) const
{
    if (m_hooks.send)
        m_hooks.send(id, params);
}

void InputSignalEditor::Select(PortId input, int area)
{
    m_shownPortId = input;
    // Area 0 stands for the whole signal, 1..kAreasPer4kInput pick an area, and larger values are
    // cut to the last area.
    m_area = std::clamp(area, 0, kAreasPer4kInput);
}

const _SIGNAL_INFO *InputSignalEditor::Signal() const
{
    const _INPUT_INFO *input = Input();
    return input && input->signal ? &*input->signal : nullptr;
}

_SIGNAL_INFO *InputSignalEditor::Signal()
{
    _INPUT_INFO *input = Input();
    return input && input->signal ? &*input->signal : nullptr;
}

bool InputSignalEditor::ShowInput(const QString &portName)
{
    const _SIGNAL_INFO *s = Signal();
    if (!s) {
        // The input's first report fills the panel when it arrives.
        m_showing = false;
        // Taking the port id here lets OnSignalInfo recognise that first report.
        m_shownInputPort = m_shownPortId;
        return false;
    }
    m_showing = true;
    m_shownInputPort = s->INPUTPORT;
    m_noteName = portName;
    // Checks the matrix type whose code equals the record's MATRIXCONNECT; none is checked if no
    // code matches.
    for (MatrixTypeItem &item : m_matrixTypes)
        item.checked = item.code == s->MATRIXCONNECT;
    return true;
}

bool InputSignalEditor::ShowsFourKArea() const
{
    return PortTypeMaskOf(m_shownPortId) == PortType::FourK && m_area >= 1 && m_area <= kAreasPer4kInput;
}

bool InputSignalEditor::OnSignalInfo(PortId input, int area)
{
    const bool shown = m_shownInputPort >= 0 && SamePort(input, PortId(m_shownInputPort));
    // Only an area 1 report renews the note name, which shows N/A while the table is empty.
    if (shown && area == 1)
        m_noteName = m_inputs.empty() ? QStringLiteral("N/A") : GetInputPortName(input, m_inputs);
    return shown && area == m_area;
}

int InputSignalEditor::BoundCropValue(CropField field, int typed) const
{
    // A four-area area is bounded by its standard size, otherwise by the signal's active size.
    // Each edge is checked together with the size along the same axis.
    if (ShowsFourKArea()) {
        const _INPUT_INFO *input = Input();
        if (!input)
            return typed;
        const _AREA4K_INFO &a = input->areas[std::size_t(m_area - 1)];
        switch (field) {
        case kCropLeft: return KeepInside(typed, a.W_Hactive, a.W_Stand_Hact);
        case kCropTop: return KeepInside(typed, a.W_Vactive, a.W_Stand_Vact);
        case kCropWidth: return KeepInside(typed, a.W_Hs, a.W_Stand_Hact);
        default: return KeepInside(typed, a.W_Vs, a.W_Stand_Vact);
        }
    }
    const _SIGNAL_INFO *s = Signal();
    if (!s)
        return typed;
    switch (field) {
    case kCropLeft: return KeepInside(typed, s->CROPHACTIVE, s->SIGNALHACTIVE);
    case kCropTop: return KeepInside(typed, s->CROPVACTIVE, s->SIGNALVACTIVE);
    case kCropWidth: return KeepInside(typed, s->CROPHS, s->SIGNALHACTIVE);
    default: return KeepInside(typed, s->CROPVS, s->SIGNALVACTIVE);
    }
}

int InputSignalEditor::OnCropEdit(CropField field, int typed, CropEdits &edits, const LevelEdits &levels)
{
    // Before a signal is shown, the value comes back untouched and the edits stay as they were.
    if (!IsShowing())
        return typed;
    const int value = BoundCropValue(field, typed);
    edits[std::size_t(field)] = value;
    if (ShowsFourKArea()) {
        _INPUT_INFO *input = Input();
        // The live crop goes out only when the bounded value differs from the area's stored field,
        // and area edits never reach Download.
        if (input && value != AreaField(input->areas[std::size_t(m_area - 1)], field))
            SendLiveCrop(m_area, false, edits);
        return value;
    }
    Download(edits, levels);
    return value;
}

int InputSignalEditor::BoundLevelValue(LevelField field, int typed)
{
    switch (field) {
    case kLevelBrightness:
    case kLevelContrast: return std::clamp(typed, 0, 100);
    case kLevelSaturation: return std::clamp(typed, 0, 255);
    default: return std::clamp(typed, -100, 100);
    }
}

void InputSignalEditor::Download(const CropEdits &crop, const LevelEdits &levels)
{
    _SIGNAL_INFO *s = Signal();
    if (!m_showing || !s)
        return;
    // Crops of a four-area area are sent per area by SendLiveCrop, so only area 0 writes them into
    // the record.
    if (m_area == 0) {
        // Kept inside the picture before the frame cuts them to 16 bits.
        s->CROPHS = Clamp(crop[kCropLeft], 0, s->SIGNALHACTIVE);
        s->CROPVS = Clamp(crop[kCropTop], 0, s->SIGNALVACTIVE);
        s->CROPHACTIVE = Clamp(crop[kCropWidth], 0, s->SIGNALHACTIVE);
        s->CROPVACTIVE = Clamp(crop[kCropHeight], 0, s->SIGNALVACTIVE);
    }
    s->BRIGHTNESS = BrightnessToLevel(BoundLevelValue(kLevelBrightness, levels.brightness));
    s->CONTRAST = BrightnessToLevel(BoundLevelValue(kLevelContrast, levels.contrast));
    s->SATURATION = BoundLevelValue(kLevelSaturation, levels.saturation);
    // Sharpness goes in as typed, without bounds or conversion.
    s->SHARPNESS = levels.sharpness;
    s->RED = ColourToLevel(BoundLevelValue(kLevelRed, levels.red));
    s->GREEN = ColourToLevel(BoundLevelValue(kLevelGreen, levels.green));
    s->BLUE = ColourToLevel(BoundLevelValue(kLevelBlue, levels.blue));
    // The whole record is sent, including CROPONOFF and the current crop.
    Send(CMD_SET_INPUT_PICTURE, InputPictureParams(*s));
    RefreshInputLayers(0);
}

void InputSignalEditor::SetCropOn(bool on, const CropEdits &crop, const LevelEdits &levels)
{
    _SIGNAL_INFO *s = Signal();
    if (!m_showing || !s)
        return;
    // The flag reaches the processor only through the frame that Download sends next.
    s->CROPONOFF = on ? 1 : 0;
    Download(crop, levels);
}

std::optional<CropEdits> InputSignalEditor::ResetCrop()
{
    _SIGNAL_INFO *s = Signal();
    if (!m_showing || !s)
        return std::nullopt;
    if (ShowsFourKArea()) {
        // A four-area area goes back to its default quadrant. The returned values let the panel
        // show it, since SendLiveCrop has updated the area.
        SendLiveCrop(m_area, true, {});
        const _AREA4K_INFO &a = Input()->areas[std::size_t(m_area - 1)];
        return CropEdits{a.W_Hs, a.W_Vs, a.W_Hactive, a.W_Vactive};
    }
    Send(CMD_SET_INPUT_PICTURE, InputPictureResetParams(s->INPUTPORT, InputPictureSub::ResetCrop));
    // The processor's reset crop values are not known here, so only the flag is cleared and the
    // reread hook fetches the rest.
    s->CROPONOFF = 0;
    RefreshInputLayers(0);
    if (m_hooks.scheduleReread)
        m_hooks.scheduleReread();
    return std::nullopt;
}

void InputSignalEditor::ResetLevels()
{
    const _SIGNAL_INFO *s = Signal();
    if (!m_showing || !s)
        return;
    Send(CMD_SET_INPUT_PICTURE, InputPictureResetParams(s->INPUTPORT, InputPictureSub::ResetLevels));
    // The record's levels are not changed here; the reread hook is how they update.
    if (m_hooks.scheduleReread)
        m_hooks.scheduleReread();
}

void InputSignalEditor::Reread()
{
    if (const _SIGNAL_INFO *s = Signal(); m_showing && s)
        Send(CMD_GET_INPUT_SIGNAL, InputSignalQueryParams(s->INPUTPORT));
}

void InputSignalEditor::SendLiveCrop(int area, bool defaultQuadrant, const CropEdits &edits)
{
    _INPUT_INFO *input = Input();
    const _SIGNAL_INFO *s = Signal();
    if (!input || !s || area < 1 || area > kAreasPer4kInput)
        return;
    _AREA4K_INFO &a = input->areas[std::size_t(area - 1)];
    EdgeRect window;
    if (defaultQuadrant) {
        window = AreaQuadrant(a, area);
    } else {
        // Left and top stay within the standard frame, and width and height within what remains: a
        // standard width of 3840, left 3000 and width 1500 give width 840.
        const int left = Clamp(edits[kCropLeft], 0, a.W_Stand_Hact);
        const int top = Clamp(edits[kCropTop], 0, a.W_Stand_Vact);
        window = EdgeRect::fromSize(left, top, Clamp(edits[kCropWidth], 0, a.W_Stand_Hact - left),
                                    Clamp(edits[kCropHeight], 0, a.W_Stand_Vact - top));
    }
    Send(CMD_SET_LIVE_CROP, LiveCropParams(s->INPUTPORT, area, window, a.W_Stand_Hact, a.W_Stand_Vact));
    // The area record takes the window only after the frame is sent, stored as 16-bit values.
    a.W_Hs = std::uint16_t(window.left);
    a.W_Vs = std::uint16_t(window.top);
    a.W_Hactive = std::uint16_t(window.width());
    a.W_Vactive = std::uint16_t(window.height());
    RefreshInputLayers(area);
}

void InputSignalEditor::RefreshInputLayers(int area)
{
    const _SIGNAL_INFO *s = Signal();
    if (!s)
        return;
    const PortId source = PortId(s->INPUTPORT & 0xFFFF);
    const EdgeRect full{0, 0, s->SIGNALHACTIVE, s->SIGNALVACTIVE};
    const _INPUT_INFO *input = Input();
    // An area beyond the last one, or one without an input, refreshes neither layers nor previews.
    if (area != 0 && (!input || area > kAreasPer4kInput))
        return;
    if (m_hooks.refreshLayers) {
        if (area == 0) {
            m_hooks.refreshLayers({source, full, CropOrFullFrame(*s), 0});
        } else {
            const _AREA4K_INFO &a = input->areas[std::size_t(area - 1)];
            m_hooks.refreshLayers(
                {source, full, EdgeRect::fromSize(a.W_Hs, a.W_Vs, a.W_Hactive, a.W_Vactive), area});
        }
    }
    if (m_hooks.refreshPreviews)
        m_hooks.refreshPreviews(m_shownPortId);
}

bool InputSignalEditor::PickMatrixType(int item, int inputFrom, int outputTo, int baudIndex)
{
    // An index outside the list changes nothing and returns true.
    if (item < 0 || item >= kMatrixTypeCount)
        return true;
    for (MatrixTypeItem &type : m_matrixTypes)
        type.checked = false;
    m_matrixTypes[std::size_t(item)].checked = true;
    // Only the not-connected type sends its link at once and returns false; any other pick sends
    // nothing here.
    if (m_matrixTypes[std::size_t(item)].code != kMatrixNotConnected)
        return true;
    SetMatrixLink(inputFrom, outputTo, baudIndex);
    return false;
}

void InputSignalEditor::SetMatrixLink(int inputFrom, int outputTo, int baudIndex)
{
    _SIGNAL_INFO *s = Signal();
    if (!m_showing || !s)
        return;
    // Sends one link frame per checked type; after PickMatrixType exactly one is checked.
    for (const MatrixTypeItem &type : m_matrixTypes) {
        if (!type.checked)
            continue;
        s->MATRIXCONNECT = type.code;
        s->MATRIXIPID = inputFrom;
        s->MATRIXOPID = outputTo;
        Send(CMD_SET_MATRIX, MatrixLinkParams(inputFrom, outputTo, type.code, baudIndex));
    }
}

void InputSignalEditor::ChangeBaudRate(int baudIndex)
{
    if (baudIndex >= 0)
        Send(CMD_SET_MATRIX, MatrixBaudParams(baudIndex));
}

void InputSignalEditor::AskTiming()
{
    if (m_shownInputPort >= 0)
        Send(CMD_EDID_TIMING, TimingAskParams(m_shownPortId));
}

bool InputSignalEditor::SwitchFourKSource()
{
    if (PortTypeMaskOf(m_shownPortId) != PortType::FourK)
        return false;
    _INPUT_INFO *input = Input();
    if (!input)
        return false;
    // PORTSRC 0 switches to DP and stores 1; any other value switches back and stores 0.
    const bool toDp = input->PORTSRC == 0;
    Send(CMD_SET_4K_SOURCE, FourKSourceParams(m_shownPortId, toDp));
    input->PORTSRC = toDp ? 1 : 0;
    // After the switch, the input is asked again, and the 4K layers, source tiles and note name
    // follow the new source.
    Send(CMD_EDID_TIMING, InputQueryParams(m_shownPortId));
    if (m_hooks.refreshFourKLayers)
        m_hooks.refreshFourKLayers();
    if (input->port) {
        if (m_hooks.refreshSourceTiles)
            m_hooks.refreshSourceTiles(*input->port);
        m_noteName = input->port->name;
    }
    return true;
}

} // namespace slate
