/*
 * Builds a short synthetic H.264 clip in memory and splits its output into NAL units for tests.
 * Make sets up a libavcodec encoder, then for each frame fills the three YUV planes with one
 * palette colour (ToYuv, FillPlane), optionally overwrites the top luma rows with pseudo-random
 * bytes, and sends the frame. Collect drains every packet the encoder has ready into the clip's
 * frame list. A final flush drains the rest. NalUnits and NalType then let tests look inside each
 * stored access unit.
 */
#include "sim/procsim/SimPreviewClip.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstring>

namespace slate::sim {

namespace {

// Integer RGB to YUV with 8-bit fixed-point weights: luma is offset by 16 and chroma by 128. Black
// {0,0,0} gives y=16, u=v=128; white {255,255,255} gives y=((56100+128)>>8)+16=235, u=v=128.
void ToYuv(ClipColour c, std::uint8_t &y, std::uint8_t &u, std::uint8_t &v)
{
    y = std::uint8_t(((66 * c.r + 129 * c.g + 25 * c.b + 128) >> 8) + 16);
    u = std::uint8_t(((-38 * c.r - 74 * c.g + 112 * c.b + 128) >> 8) + 128);
    v = std::uint8_t(((112 * c.r - 94 * c.g - 18 * c.b + 128) >> 8) + 128);
}

// Every sample of a plane's first `rows` rows and `columns` columns set to an
// 8-bit value, widened to the plane's depth.
void FillPlane(AVFrame *frame, int plane, int rows, int columns, std::uint8_t value, int bitDepth)
{
    for (int r = 0; r < rows; ++r) {
        std::uint8_t *row = frame->data[plane] + std::ptrdiff_t(r) * frame->linesize[plane];
        if (bitDepth == 8) {
            std::memset(row, value, std::size_t(columns));
            continue;
        }
        // At 10 bits each sample takes two bytes and the 8-bit value moves up by the extra bits,
        // e.g. 235<<2 = 940. It is copied in the machine's own byte order.
        const auto wide = std::uint16_t(value << (bitDepth - 8));
        for (int c = 0; c < columns; ++c)
            std::memcpy(row + std::ptrdiff_t(c) * 2, &wide, 2);
    }
}

// Drains every packet the encoder has ready; the loop ends on the first non-zero return (nothing
// ready yet, or end of stream). Each packet is copied into its own vector before the packet is
// released for reuse.
void Collect(AVCodecContext *c, AVPacket *packet, std::vector<std::vector<std::uint8_t>> &out)
{
    while (avcodec_receive_packet(c, packet) == 0) {
        out.emplace_back(packet->data, packet->data + packet->size);
        av_packet_unref(packet);
    }
}

} // namespace

SimPreviewClip SimPreviewClip::Make(int frameCount, int framesPerColour, int gop, int width, int height,
                                    int noiseRows, const ClipCoding &coding)
{
    SimPreviewClip clip;
    clip.width = width;
    clip.height = height;
    clip.palette = {{220, 30, 30}, {30, 200, 40}, {40, 60, 220}, {230, 210, 40}};
    // Prefers the encoder registered as libx264 and falls back to any H.264 encoder. Without one,
    // the clip keeps its palette and size but has no frames.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec)
        return clip;
    AVCodecContext *c = avcodec_alloc_context3(codec);
    AVFrame *frame = av_frame_alloc();
    AVPacket *packet = av_packet_alloc();
    c->width = width;
    c->height = height;
    c->time_base = {1, 30};
    c->framerate = {30, 1};
    const bool tenBit = coding.bitDepth == 10;
    c->pix_fmt = coding.fullChroma ? (tenBit ? AV_PIX_FMT_YUV444P10 : AV_PIX_FMT_YUV444P)
                                   : (tenBit ? AV_PIX_FMT_YUV420P10 : AV_PIX_FMT_YUV420P);
    // 4:2:0 chroma is half size, rounded up, so an odd 353-pixel width gives 177 chroma columns.
    const int chromaWidth = coding.fullChroma ? width : (width + 1) / 2;
    const int chromaHeight = coding.fullChroma ? height : (height + 1) / 2;
    if (coding.referenceFrames > 0)
        c->refs = coding.referenceFrames;
    c->gop_size = gop;
    // No B-frames, so packets come out in the order frames were sent and each frame's packet is
    // available without reordering.
    c->max_b_frames = 0;
    c->thread_count = 1;
    // These private options are set on the encoder before it is opened. An encoder that lacks them
    // is simply left at its defaults.
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    // Parameter sets before every intra frame, so a receiver joining late or
    // losing one recovers at the next.
    av_opt_set(c->priv_data, "x264-params", "repeat-headers=1", 0);
    // If opening fails, the buffers are still freed below and the clip is returned with no frames.
    if (avcodec_open2(c, codec, nullptr) == 0) {
        frame->format = c->pix_fmt;
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 0);
        for (int i = 0; i < frameCount; ++i) {
            // The encoder may still hold a reference to the previous frame's buffers, so this is
            // needed before each overwrite.
            av_frame_make_writable(frame);
            std::uint8_t y, u, v;
            // Each colour lasts framesPerColour frames and the palette wraps. With 5 frames per
            // colour, frame 12 gives 12/5=2, so it is the third colour.
            ToYuv(clip.palette[std::size_t(i / framesPerColour) % clip.palette.size()], y, u, v);
            FillPlane(frame, 0, height, width, y, coding.bitDepth);
            FillPlane(frame, 1, chromaHeight, chromaWidth, u, coding.bitDepth);
            FillPlane(frame, 2, chromaHeight, chromaWidth, v, coding.bitDepth);
            // A band of noise on top makes every frame span several datagrams;
            // the rest stays flat for the colour checks.
            std::uint32_t noise = 0x9E3779B9u * std::uint32_t(i + 1);
            // The band is written as single bytes into luma only. With 10-bit samples the bound is
            // 0, so no noise is drawn; in 8-bit the band is capped at the picture height.
            for (int r = 0; r < std::min(noiseRows, tenBit ? 0 : height); ++r) {
                std::uint8_t *row = frame->data[0] + std::ptrdiff_t(r) * frame->linesize[0];
                for (int col = 0; col < width; ++col) {
                    noise = noise * 1664525u + 1013904223u;
                    row[col] = std::uint8_t(noise >> 24);
                }
            }
            frame->pts = i;
            if (avcodec_send_frame(c, frame) == 0)
                Collect(c, packet, clip.frames);
        }
        // A null frame puts the encoder into draining mode. The Collect after it picks up whatever
        // packets were still buffered.
        avcodec_send_frame(c, nullptr);
        Collect(c, packet, clip.frames);
    }
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&c);
    return clip;
}

// Splits on 00 00 01 start codes. When a zero byte comes just before one, the unit starts there,
// keeping the 4-byte form. Bytes before the first start code are dropped, and input with no start
// code gives no units. Each unit runs up to the next start.
std::vector<std::vector<std::uint8_t>> NalUnits(const std::vector<std::uint8_t> &frame)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i + 2 < frame.size(); ++i)
        if (frame[i] == 0 && frame[i + 1] == 0 && frame[i + 2] == 1) {
            starts.push_back(i > 0 && frame[i - 1] == 0 ? i - 1 : i);
            // Skips past the start code so that its own bytes are not matched again.
            i += 2;
        }
    std::vector<std::vector<std::uint8_t>> units;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : frame.size();
        units.emplace_back(frame.begin() + std::ptrdiff_t(starts[k]), frame.begin() + std::ptrdiff_t(end));
    }
    return units;
}

int NalType(const std::vector<std::uint8_t> &unit)
{
    // A unit whose third byte is 1 has a 3-byte start code; otherwise it is taken to have 4. For
    // 00 00 00 01 67, the header is at index 4 and 0x67 & 0x1F = 7. A unit too short to reach the
    // header byte gives -1.
    const std::size_t header = unit.size() > 3 && unit[2] == 1 ? 3 : 4;
    return unit.size() > header ? unit[header] & 0x1F : -1;
}

} // namespace slate::sim
