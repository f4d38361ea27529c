#pragma once

#include "platform/H264SequenceSize.h"
#include "platform/VideoDecoder.h"

#include <memory>

struct AVCodec;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace slate::platform {

struct AvCodecLibrary;

// H.264 through libavcodec, one thread, low delay: a picture comes out of the
// frame that completes it. What it may be made to keep is bounded by what a
// board sends: a frame whose parameter set declares more is refused before
// libavcodec sees it (it would take any size a set declares), and a decoder
// that keeps failing is made anew rather than left with what broken frames
// made it keep.
class H264Decoder : public VideoDecoder {
public:
    // At most 1920 x 1088 pictures of 8-bit 4:2:0, and four such frames of
    // references (the picture buffer of level 4.1).
    static constexpr H264SizeBounds kBounds{1920, 1088, 32768, 1, 8};
    // Frames in a row that fail before the decoder is made anew.
    static constexpr int kFailuresBeforeRenewal = 30;

    // None when libavcodec is not installed, has no H.264 decoder or can't open it.
    static std::unique_ptr<H264Decoder> Create(const VideoDecoderConfig &config);
    ~H264Decoder() override;

    bool Decode(std::span<const std::uint8_t> data, const PictureCallback &onPicture) override;
    // Times the decoder was made anew.
    int renewals() const { return m_renewals; }

private:
    H264Decoder(const AvCodecLibrary &av, const AVCodec &codec, const VideoDecoderConfig &config)
        : m_av(av), m_codec(codec), m_config(config)
    {
    }
    bool OpenContext();
    bool Failed();
    const AvCodecLibrary &m_av;
    const AVCodec &m_codec;
    const VideoDecoderConfig m_config;
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    int m_failures = 0; // in a row
    int m_renewals = 0;
};

// The factory the preview players use by default.
VideoDecoderFactory H264DecoderFactory();

} // namespace slate::platform
