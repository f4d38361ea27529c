#pragma once

#include "device/protocol/SceneEncoder.h"
#include "device/tables/PortId.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace slate::sim {

// Everything the simulated processor holds, in the units of its own
// reports and scene tables. Values that one direction cannot carry (the
// screens' time adjustment, which no report names) are kept all the same.
struct SimSignal {
    std::uint16_t signalWidth = 0, signalHeight = 0;
    std::uint16_t cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0;
    std::uint8_t brightness = 0, contrast = 0, saturation = 0, sharpness = 0;
    std::uint8_t red = 0, green = 0, blue = 0;
    std::uint8_t matrixConnect = 0, matrixOutput = 0, matrixInput = 0, cropOn = 0;
    friend bool operator==(const SimSignal &, const SimSignal &) = default;
};

struct SimArea {
    std::uint16_t left = 0, top = 0, width = 1920, height = 1080; // 12 bits each
    friend bool operator==(const SimArea &, const SimArea &) = default;
};

// What the signal panel's adjustments set: a VGA input's sampling, the timing
// offered to the source, a DP input's pan, and the services asked for.
struct SimAdjustments {
    std::int16_t hpos = 0, vpos = 0;
    std::uint8_t phase = 16;
    std::uint16_t clock = 1344, standardClock = 1344;
    std::uint16_t width = 0, height = 0, refresh100 = 6000, gamma100 = 100; // 0: the signal's size
    std::uint16_t htotal = 2200, hsync = 44, vtotal = 1125, vsync = 5;
    std::uint8_t timingMode = 0; // the report's mode byte; 0xFE once sent advanced
    std::int16_t hpan = 0, vpan = 0;
    int autoAdjusts = 0;
    int calibrations = 0;
    friend bool operator==(const SimAdjustments &, const SimAdjustments &) = default;
};

struct SimInput {
    PortId id = 0;
    std::optional<SimSignal> signal{};
    SimAdjustments adjust{};
    // A four-area input's areas, the standard picture and the source kind.
    std::array<SimArea, 4> areas{};
    std::uint8_t areaPortIndex = 0;
    std::uint16_t standWidth = 3840, standHeight = 2160;
    std::uint8_t sourceKind = 0;
    bool isFourK() const { return PortTypeMaskOf(id) == PortType::FourK; }
    friend bool operator==(const SimInput &, const SimInput &) = default;
};

struct SimBlendZone {
    std::uint8_t enable = 0, direction = 0, gammaCode = 10, userTable = 0;
    std::uint16_t start = 0, width = 256;
    friend bool operator==(const SimBlendZone &, const SimBlendZone &) = default;
};

struct SimScreen {
    std::uint8_t on = 1;
    std::uint16_t brightness = 128, contrast = 128, timeAdjust = 0;
    std::uint16_t windowLeft = 0, windowTop = 0, windowWidth = 1920, windowHeight = 1080; // 12 bits
    std::uint16_t mosaicWidth = 1920, mosaicHeight = 1080;
    std::int32_t mosaicLeft = 0, mosaicTop = 0; // 24 bits
    std::uint16_t outputWidth = 1920, outputHeight = 1080; // 12 bits
    std::uint8_t resolution = 0;
    std::uint8_t logoChoice = 0, logoRed = 0, logoGreen = 0, logoBlue = 0;
    std::array<SimBlendZone, 4> blend{};
    std::array<std::uint8_t, 16> gamma{}; // x1, y1, x2, y2 of user tables 1..4
    friend bool operator==(const SimScreen &, const SimScreen &) = default;
};

struct SimPreviewWindow {
    std::uint8_t inputIndex = 0, inputCard = 0, on = 0;
    std::uint16_t left = 0, top = 0, width = 0, height = 0;
    std::uint8_t cropOn = 0;
    std::uint16_t cropLeft = 0, cropTop = 0, cropWidth = 0, cropHeight = 0, fullWidth = 0, fullHeight = 0;
    friend bool operator==(const SimPreviewWindow &, const SimPreviewWindow &) = default;
};

struct SimPreview {
    std::uint8_t layout = 0;
    std::array<SimPreviewWindow, 9> windows{};
    friend bool operator==(const SimPreview &, const SimPreview &) = default;
};

struct SimOutput {
    PortId id = 0;
    std::optional<SimScreen> screen;
    std::optional<SimPreview> preview; // multi-preview outputs
    friend bool operator==(const SimOutput &, const SimOutput &) = default;
};

// A preview board of an Ethernet output: the input each of its nine streams shows.
struct SimBoardStreams {
    std::uint8_t portIndex = 0, card = 0;
    std::array<PortId, 9> streams{};
    friend bool operator==(const SimBoardStreams &, const SimBoardStreams &) = default;
};

struct SimLayer {
    std::uint8_t on = 0;
    PortId source = kNoPort;
    std::uint16_t zoomLeft = 0, zoomTop = 0, zoomWidth = 3840, zoomHeight = 3840;
    std::int32_t left = 0, top = 0, width = 1920, height = 1080;
    std::uint8_t transparency = 0, area = 0;
    // Border flag (bit 4 of byte 26) and colour (red 3, green 3, blue 2 bits).
    std::uint8_t border = 0, borderColour = 0;
    friend bool operator==(const SimLayer &, const SimLayer &) = default;
};

// The external matrix link the processor was last told (0x0133).
struct SimMatrixLink {
    std::uint8_t input = 0, output = 0, type = 255, baud = 0;
    friend bool operator==(const SimMatrixLink &, const SimMatrixLink &) = default;
};

// One cable of the external matrix: a matrix output into a processor input.
struct SimMatrixCable {
    std::uint8_t output = 0, portIndex = 0, card = 0;
    friend bool operator==(const SimMatrixCable &, const SimMatrixCable &) = default;
};

struct ProcessorState {
    std::vector<SimInput> inputs;
    std::vector<SimOutput> outputs;
    std::vector<SimLayer> layers = std::vector<SimLayer>(kLayerCount); // the processor's slots
    LayerGroupMasks groups{};
    std::uint16_t presetMask = 0;
    SimMatrixLink matrix;
    // The external matrix: its cabling as auto configuration finds it, and
    // which matrix input is switched onto each matrix output.
    std::vector<SimMatrixCable> matrixCabling;
    std::map<int, int> matrixLinks;
    std::vector<SimBoardStreams> previewBoards; // reported with 0x0151

    const SimInput *inputByPort(int index, int card) const;
    SimInput *inputByPort(int index, int card);
    SimInput *inputById(PortId id);
    SimOutput *outputByPort(int index, int card);
    int multiPreviewOutputs() const;
    friend bool operator==(const ProcessorState &, const ProcessorState &) = default;
};

// Reads a state from the fixture format (one item a line, see the fixtures);
// nullopt with `error` set on the first line it cannot read.
std::optional<ProcessorState> ParseProcessorState(const std::string &text, std::string *error = nullptr);
// Two inputs and two outputs, each output showing a 1920x1080 screen: what the
// simulator holds when it is given no state.
ProcessorState SmallWallState();
// A 1920x1080 signal on `input`, shown by layer 0 (640x480 at 400,300) on
// the screen of `output`.
ProcessorState OneLayerState(PortId input, PortId output);
std::optional<ProcessorState> LoadProcessorState(const std::string &path, std::string *error = nullptr);
// The path of a state file shipped with the simulator ("rich.state").
std::string ShippedStateFile(const std::string &name);

} // namespace slate::sim
