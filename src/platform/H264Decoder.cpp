#include "platform/H264Decoder.h"

#include "platform/AvCodecLibrary.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/pixfmt.h>
}

#include <cerrno>

namespace slate::platform {

std::unique_ptr<H264Decoder> H264Decoder::Create(const VideoDecoderConfig &config)
{
    const AvCodecLibrary *av = AvCodec();
    const AVCodec *codec = av ? av->findDecoder(AV_CODEC_ID_H264) : nullptr;
    if (!codec)
        return nullptr;
    std::unique_ptr<H264Decoder> decoder(new H264Decoder(*av, *codec, config));
    decoder->m_frame = av->frameAlloc();
    decoder->m_packet = av->packetAlloc();
    if (!decoder->m_frame || !decoder->m_packet || !decoder->OpenContext())
        return nullptr;
    return decoder;
}

bool H264Decoder::OpenContext()
{
    m_av.freeContext(&m_context);
    m_context = m_av.allocContext(&m_codec);
    if (!m_context)
        return false;
    AVCodecContext *c = m_context;
    // The size is a hint; the stream's own headers decide.
    c->width = m_config.widthMacroblocks * 16;
    c->height = m_config.heightMacroblocks * 16;
    // No picture buffer beyond the bound, whatever gets past the parameter sets' check.
    c->max_pixels = std::int64_t(kBounds.maxWidth) * kBounds.maxHeight;
    c->thread_count = 1;
    c->flags |= AV_CODEC_FLAG_LOW_DELAY;
    if (m_av.open(c, &m_codec, nullptr) < 0) {
        m_av.freeContext(&m_context);
        return false;
    }
    return true;
}

H264Decoder::~H264Decoder()
{
    m_av.packetFree(&m_packet);
    m_av.frameFree(&m_frame);
    m_av.freeContext(&m_context);
}

bool H264Decoder::Failed()
{
    // What broken frames made it keep goes with the old context; pictures
    // given out hold their own references.
    if (++m_failures >= kFailuresBeforeRenewal) {
        m_failures = 0;
        ++m_renewals;
        OpenContext();
    }
    return false;
}

bool H264Decoder::Decode(std::span<const std::uint8_t> data, const PictureCallback &onPicture)
{
    if (data.empty())
        return true;
    if (!m_context && !OpenContext())
        return false;
    if (!H264SequenceSizesWithin(data, kBounds))
        return Failed();
    m_packet->data = const_cast<std::uint8_t *>(data.data());
    m_packet->size = int(data.size());
    const int sent = m_av.sendPacket(m_context, m_packet);
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (sent < 0 && sent != AVERROR(EAGAIN))
        return Failed();
    for (;;) {
        const int got = m_av.receiveFrame(m_context, m_frame);
        if (got == AVERROR(EAGAIN)) {
            m_failures = 0;
            return true;
        }
        if (got < 0)
            return Failed(); // end of stream or a decoding error: the loop ends
        const AVFrame *f = m_frame;
        // Only planar 4:2:0 is drawn; another layout would be read past its planes.
        if ((f->format == AV_PIX_FMT_YUV420P || f->format == AV_PIX_FMT_YUVJ420P) && f->width > 0 &&
            f->height > 0 && f->linesize[0] >= f->width && f->linesize[1] >= (f->width + 1) / 2 &&
            f->linesize[1] == f->linesize[2]) {
            DecodedPicture picture;
            picture.y = f->data[0];
            picture.u = f->data[1];
            picture.v = f->data[2];
            picture.yStride = f->linesize[0];
            picture.uvStride = f->linesize[1];
            picture.width = f->width;
            picture.height = f->height;
            // Another reference to the frame's buffers: the decoder takes
            // fresh ones from its pool while these are held, and never
            // writes into a picture it has given out.
            picture.keep = [av = &m_av, f]() -> std::shared_ptr<const void> {
                AVFrame *held = av->frameAlloc();
                if (held && av->frameRef(held, f) == 0)
                    return std::shared_ptr<const void>(held, [av](const void *p) {
                        auto *frame = static_cast<AVFrame *>(const_cast<void *>(p));
                        av->frameFree(&frame);
                    });
                av->frameFree(&held);
                return nullptr;
            };
            onPicture(picture);
        }
        m_av.frameUnref(m_frame);
    }
}

VideoDecoderFactory H264DecoderFactory()
{
    return [](const VideoDecoderConfig &config) -> std::unique_ptr<VideoDecoder> {
        return H264Decoder::Create(config);
    };
}

} // namespace slate::platform
