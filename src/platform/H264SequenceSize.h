#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace slate::platform {

// What an H.264 sequence parameter set declares about the pictures a decoder
// keeps for it: the coded frame size, the reference frames and the samples.
struct H264SequenceSize {
    int widthMacroblocks = 0;
    int heightMacroblocks = 0; // of a frame, also when coded as fields
    int referenceFrames = 0;
    int chromaFormat = 1; // 0 monochrome, 1 4:2:0, 2 4:2:2, 3 4:4:4
    int bitDepth = 8; // the larger of luma's and chroma's
    friend bool operator==(const H264SequenceSize &, const H264SequenceSize &) = default;
};

// Reads a sequence parameter set as far as its frame size: `payload` is the
// NAL unit after its header byte, emulation prevention bytes still in. None
// when it is cut short or a value lies outside the standard's range.
std::optional<H264SequenceSize> ReadH264SequenceSize(std::span<const std::uint8_t> payload);

// The most a decoder may be asked to keep: a picture size, a picture buffer
// in macroblocks (frame size times reference frames) and the samples.
struct H264SizeBounds {
    int maxWidth = 0;
    int maxHeight = 0;
    int maxBufferMacroblocks = 0;
    int maxChromaFormat = 1;
    int maxBitDepth = 8;
};

// Whether every sequence parameter set in an Annex B byte stream keeps
// within the bounds; one that cannot be read does not.
bool H264SequenceSizesWithin(std::span<const std::uint8_t> annexB, const H264SizeBounds &bounds);

} // namespace slate::platform
