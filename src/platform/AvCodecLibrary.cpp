#include "platform/AvCodecLibrary.h"

#include "platform/SharedLibrary.h"

extern "C" {
#include <libavutil/version.h>
}

#include <mutex>
#include <string>

namespace slate::platform {

namespace {

AvCodecLibrary *Load()
{
    // The sonames of the versions this program was built against.
    static SharedLibrary codec, util;
    if (!util.Open("libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)) ||
        !codec.Open("libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR)))
        return nullptr;
    static AvCodecLibrary api;
    const bool complete = codec.Resolve(api.findDecoder, "avcodec_find_decoder") &&
                          codec.Resolve(api.allocContext, "avcodec_alloc_context3") &&
                          codec.Resolve(api.open, "avcodec_open2") &&
                          codec.Resolve(api.freeContext, "avcodec_free_context") &&
                          codec.Resolve(api.sendPacket, "avcodec_send_packet") &&
                          codec.Resolve(api.receiveFrame, "avcodec_receive_frame") &&
                          codec.Resolve(api.packetAlloc, "av_packet_alloc") &&
                          codec.Resolve(api.packetFree, "av_packet_free") &&
                          util.Resolve(api.frameAlloc, "av_frame_alloc") &&
                          util.Resolve(api.frameFree, "av_frame_free") &&
                          util.Resolve(api.frameUnref, "av_frame_unref");
    return complete ? &api : nullptr;
}

} // namespace

const AvCodecLibrary *AvCodec()
{
    static std::once_flag once;
    static const AvCodecLibrary *loaded = nullptr;
    std::call_once(once, [] { loaded = Load(); });
    return loaded;
}

} // namespace slate::platform
