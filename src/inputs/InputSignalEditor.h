#pragma once

#include "device/protocol/CommandFrame.h"
#include "device/tables/InputTable.h"
#include "inputs/InputAreaRects.h"

#include <QString>

#include <array>
#include <optional>
#include <functional>

namespace slate {

// The crop edits of the signal panel in their order: left, top, width, height.
enum CropField : int { kCropLeft = 0, kCropTop = 1, kCropWidth = 2, kCropHeight = 3 };
using CropEdits = std::array<int, 4>;

// The level edits as the operator sees them.
struct LevelEdits {
    int brightness = 100;
    int contrast = 100;
    int saturation = 128;
    int sharpness = 1; // the sharpness choice's item data
    int red = 0;
    int green = 0;
    int blue = 0;
};

enum LevelField : int { kLevelBrightness, kLevelContrast, kLevelSaturation, kLevelRed, kLevelGreen, kLevelBlue };

// The kinds of external matrix, as the panel lists them (two share code 0).
struct MatrixTypeItem {
    const char *label;
    int code;
    bool checked = false;
};
inline constexpr int kMatrixTypeCount = 5;
inline constexpr int kMatrixNotConnected = 255;

// What the input signal panel does, without its widgets: which input (or
// area) it shows, and every edit of crop, levels, area windows, the external
// matrix link and the 4K connector, sent to the processor and kept in the
// input table. It only ever touches the input it shows, found again by its
// PortId each time; with no record shown it stores and sends nothing.
class InputSignalEditor {
public:
    struct Hooks {
        std::function<void(std::uint16_t id, const CommandFrame::Params &params)> send;
        // The canvas: the layers of an input (one quarter) show a new part.
        std::function<void(const LayerAreaRefresh &refresh)> refreshLayers;
        // Asks for the input's signal report 300 ms from now (again from now
        // when already asked).
        std::function<void()> scheduleReread;
        // The 4K connector changed: every open layer of a four-area input is
        // shown and sent again.
        std::function<void()> refreshFourKLayers;
        // The 4K connector changed: the source tiles take the input's new name.
        std::function<void(const _PORT_INFO &port)> refreshSourceTiles;
        // The crop or an area window changed: the input's live previews in
        // the sources panel show the new part at once.
        std::function<void(PortId input)> refreshPreviews;
    };

    InputSignalEditor(InputTable &inputs, Hooks hooks);

    // --- what is shown
    // The input (and area) the panel is asked to show: 0 the whole input,
    // 1..4 an area of a four-area input, 1 the right half of a two-area one.
    void Select(PortId input, int area);
    // Takes the shown input's signal record; false, and nothing shown, when
    // the input or its record is missing.
    bool ShowInput(const QString &portName);
    PortId ShownPortId() const { return m_shownPortId; }
    int Area() const { return m_area; }
    // The source word of the record shown, compared with the reports.
    int ShownInputPort() const { return m_shownInputPort; }
    // A record is shown.
    bool IsShowing() const { return m_showing && Signal() != nullptr; }
    const _SIGNAL_INFO *Signal() const;
    _SIGNAL_INFO *Signal();
    const _INPUT_INFO *Input() const { return m_inputs.FindInputByPortId(m_shownPortId); }
    _INPUT_INFO *Input() { return m_inputs.FindInputByPortId(m_shownPortId); }
    bool ShowsFourKArea() const;
    QString NoteName() const { return m_noteName; }
    void SetNoteName(const QString &name) { m_noteName = name; }
    // A timing report of one area: true when it is about the input and area
    // shown (the note name follows the input's name on area 1).
    bool OnSignalInfo(PortId input, int area);

    // --- crop and levels
    // The value a crop edit keeps: bounded so the window stays inside the
    // picture (or the area inside its frame), never below 0.
    int BoundCropValue(CropField field, int typed) const;
    // A crop edit left: the bounded value goes into `edits`; an area's
    // window is sent when it changed, a whole input's crop is downloaded.
    int OnCropEdit(CropField field, int typed, CropEdits &edits, const LevelEdits &levels);
    // The level edit's bounds applied to a typed value.
    static int BoundLevelValue(LevelField field, int typed);
    // Crop (whole input only) and levels into the record, sent as 0x0104.
    void Download(const CropEdits &crop, const LevelEdits &levels);
    void SetCropOn(bool on, const CropEdits &crop, const LevelEdits &levels);
    // The crop reset: the edits to show afterwards when they change at once
    // (an area goes back to its quarter of the frame).
    std::optional<CropEdits> ResetCrop();
    void ResetLevels();
    // Timer 100: the shown input's signal report is asked for again.
    void Reread();

    // --- external matrix
    const std::array<MatrixTypeItem, kMatrixTypeCount> &MatrixTypes() const { return m_matrixTypes; }
    // The operator picked a type: true when the matrix controls are usable
    // afterwards; "Not Connection" sends the link at once.
    bool PickMatrixType(int item, int inputFrom, int outputTo, int baudIndex);
    void SetMatrixLink(int inputFrom, int outputTo, int baudIndex);
    void ChangeBaudRate(int baudIndex);

    // --- 4K connector
    // Switches a shown four-area input to its other connector; false when
    // the shown input is not one.
    bool SwitchFourKSource();

    // The timing group's "Upload": the shown input's timing report is asked for.
    void AskTiming();

    // The part of the picture the layers of an area now show goes to the canvas.
    void RefreshInputLayers(int area);

private:
    void Send(std::uint16_t id, const CommandFrame::Params &params) const;
    void SendLiveCrop(int area, bool defaultQuadrant, const CropEdits &edits);

    InputTable &m_inputs;
    Hooks m_hooks;
    PortId m_shownPortId = 0;
    int m_area = 0;
    int m_shownInputPort = -1;
    bool m_showing = false;
    QString m_noteName;
    std::array<MatrixTypeItem, kMatrixTypeCount> m_matrixTypes{{{"P", 0, true},
                                                                 {"B", 1},
                                                                 {"E", 3},
                                                                 {"Kestralon", 0},
                                                                 {"Not Connection", kMatrixNotConnected}}};
};

// The window of a four-area input's area when it fills its quarter of the frame.
EdgeRect AreaQuadrant(const _AREA4K_INFO &area, int number);

} // namespace slate
