#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace slate::platform {

// One decoded 4:2:0 picture as the decoder holds it: planes are valid only
// during the callback, unless kept. width and height are the decoded
// (cropped) size.
struct DecodedPicture {
    const std::uint8_t *y = nullptr;
    const std::uint8_t *u = nullptr;
    const std::uint8_t *v = nullptr;
    int yStride = 0;
    int uvStride = 0;
    int width = 0;
    int height = 0;
    int cropBottom = 0; // rows at the bottom not to be shown
    // Set when the decoder can lend its planes: what it returns (null when
    // it could not) keeps them valid and unchanged until it is let go, on
    // any thread, the decoder's end included.
    std::function<std::shared_ptr<const void>()> keep;
};

// What the preview player asks of a decoder.
struct VideoDecoderConfig {
    int widthMacroblocks = 0;
    int heightMacroblocks = 0;
    int pictureBuffers = 16;
    friend bool operator==(const VideoDecoderConfig &, const VideoDecoderConfig &) = default;
};

class VideoDecoder {
public:
    using PictureCallback = std::function<void(const DecodedPicture &)>;
    virtual ~VideoDecoder() = default;
    // Decodes one coded frame (Annex B) and calls back for every picture it
    // yields; false when the decoder reported an error.
    virtual bool Decode(std::span<const std::uint8_t> data, const PictureCallback &onPicture) = 0;
};

using VideoDecoderFactory = std::function<std::unique_ptr<VideoDecoder>(const VideoDecoderConfig &)>;

} // namespace slate::platform
