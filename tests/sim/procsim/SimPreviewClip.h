#pragma once

#include <cstdint>
#include <vector>

namespace slate::sim {

// A colour of the clip in RGB.
struct ClipColour {
    std::uint8_t r = 0, g = 0, b = 0;
};

// How a clip is coded where it differs from what a board sends (8-bit 4:2:0,
// the encoder's own reference frames).
struct ClipCoding {
    int referenceFrames = 0; // 0: the encoder's choice
    int bitDepth = 8;        // 8 or 10
    bool fullChroma = false; // 4:4:4 rather than 4:2:0
};

// A short H.264 clip made with libavcodec's encoder: each frame is one flat
// colour of the palette under a band of noise `noiseRows` high, each colour
// held for `framesPerColour` frames, so a picture shows where in the clip it is. Every coded frame is a whole Annex B
// access unit; an intra frame starts every `gop` frames.
struct SimPreviewClip {
    int width = 352;
    int height = 240;
    std::vector<ClipColour> palette;
    std::vector<std::vector<std::uint8_t>> frames;

    // Empty frames when no H.264 encoder is there.
    static SimPreviewClip Make(int frameCount = 60, int framesPerColour = 5, int gop = 10, int width = 352,
                               int height = 240, int noiseRows = 0, const ClipCoding &coding = {});
};

// The NAL units of an Annex B frame, each with its start code.
std::vector<std::vector<std::uint8_t>> NalUnits(const std::vector<std::uint8_t> &frame);
// A unit's type (7: sequence parameter set), -1 for one too short to have one.
int NalType(const std::vector<std::uint8_t> &unit);

} // namespace slate::sim
