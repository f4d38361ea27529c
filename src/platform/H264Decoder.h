#pragma once

#include "platform/VideoDecoder.h"

#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace slate::platform {

struct AvCodecLibrary;

// H.264 through libavcodec, one thread, low delay: a picture comes out of the
// frame that completes it.
class H264Decoder : public VideoDecoder {
public:
    // None when libavcodec is not installed, has no H.264 decoder or can't open it.
    static std::unique_ptr<H264Decoder> Create(const VideoDecoderConfig &config);
    ~H264Decoder() override;

    bool Decode(std::span<const std::uint8_t> data, const PictureCallback &onPicture) override;

private:
    explicit H264Decoder(const AvCodecLibrary &av) : m_av(av) {}
    const AvCodecLibrary &m_av;
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
};

// The factory the preview players use by default.
VideoDecoderFactory H264DecoderFactory();

} // namespace slate::platform
