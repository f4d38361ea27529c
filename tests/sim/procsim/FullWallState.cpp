/*
 * Builds a fully populated ProcessorState for tests. It creates eight inputs, the last of them 4K
 * with four tiled areas, and 72 outputs whose screens tile a canvas in 1920x1080 cells. It then
 * opens every layer on the inputs in turn and gives each layer group its own bytes of the mask.
 */
#include "sim/procsim/FullWallState.h"

namespace slate::sim {

ProcessorState FullWallState()
{
    constexpr int kInputs = 8;
    constexpr int kOutputs = 72;
    constexpr int kEthernetOutputs = 2;
    ProcessorState s;
    for (int i = 0; i < kInputs; ++i) {
        SimInput in;
        // Only the last input is 4K; the other seven are HDMI ports with index i on card 0.
        in.id = MakePortId(i, 0, i == kInputs - 1 ? PortType::FourK : PortType::Hdmi);
        in.signal = SimSignal{1920, 1080, 0, 0, 1920, 1080, 128, 128, 128, 8, 128, 128, 128, 0, 0, 0, 0};
        if (in.isFourK()) {
            in.areaPortIndex = std::uint8_t(i);
            for (std::size_t a = 0; a < in.areas.size(); ++a)
                in.areas[a] = {std::uint16_t(1920 * (a % 2)), std::uint16_t(1080 * (a / 2)), 1920, 1080};
        }
        s.inputs.push_back(in);
    }
    for (int i = 0; i < kOutputs; ++i) {
        SimOutput out;
        // The last two outputs are Ethernet outputs and get no screen.
        const bool ethernet = i >= kOutputs - kEthernetOutputs;
        // Outputs fill eight port indexes per card: output 17 is index 1 on card 2.
        out.id = MakePortId(i % 8, i / 8, ethernet ? PortType::OutEthernet : 0);
        if (!ethernet) {
            SimScreen screen;
            // Screen i sits at column i % 8 and row i / 8 of the canvas, so screen 9 starts at
            // (1920, 1080).
            screen.mosaicLeft = 1920 * (i % 8);
            screen.mosaicTop = 1080 * (i / 8);
            screen.brightness = std::uint16_t(100 + i);
            screen.logoChoice = std::uint8_t(i % 3);
            screen.logoRed = 200;
            screen.logoGreen = std::uint8_t(i);
            screen.logoBlue = std::uint8_t(255 - i);
            screen.blend[1] = {1, 1, 22, 2, std::uint16_t(1664 - i), 256};
            for (std::size_t g = 0; g < screen.gamma.size(); ++g)
                screen.gamma[g] = std::uint8_t(i + 16 * g);
            out.screen = screen;
        }
        s.outputs.push_back(out);
    }
    for (int id = 0; id < kLayerCount; ++id) {
        SimLayer &l = s.layers[std::size_t(id)];
        l.on = 1;
        l.source = s.inputs[std::size_t(id % kInputs)].id;
        // Only layers fed by the 4K input pick an area, id % 5. Layer 7 takes area 2 and layer 15
        // takes area 0.
        l.area = std::uint8_t(id % kInputs == kInputs - 1 ? id % 5 : 0);
        // Layers step 100 pixels across in rows of 40, 50 pixels apart: layer 41 sits at (100,
        // 50).
        l.left = 100 * (id % 40);
        l.top = 50 * (id / 40);
        l.width = 640;
        l.height = 360;
        l.transparency = std::uint8_t(id % 256);
    }
    for (std::size_t g = 0; g < s.groups.size(); ++g)
        for (std::size_t b = 0; b < s.groups[g].size(); ++b)
            s.groups[g][b] = std::uint8_t(b % 8 == g ? 0xFF : 0);
    return s;
}

} // namespace slate::sim
