#pragma once

#include "platform/AvCodecLog.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace slate::platform {

// The decoder's functions of libavcodec and libavutil. The libraries (and the
// encoders and codecs they pull in) are loaded on the first decoder, not at
// program start: they would double the time to the first window.
struct AvCodecLibrary {
    decltype(&avcodec_find_decoder) findDecoder = nullptr;
    decltype(&avcodec_alloc_context3) allocContext = nullptr;
    decltype(&avcodec_open2) open = nullptr;
    decltype(&avcodec_free_context) freeContext = nullptr;
    decltype(&avcodec_send_packet) sendPacket = nullptr;
    decltype(&avcodec_receive_frame) receiveFrame = nullptr;
    decltype(&av_packet_alloc) packetAlloc = nullptr;
    decltype(&av_packet_free) packetFree = nullptr;
    decltype(&av_frame_alloc) frameAlloc = nullptr;
    decltype(&av_frame_free) frameFree = nullptr;
    decltype(&av_frame_unref) frameUnref = nullptr;
    decltype(&av_frame_ref) frameRef = nullptr;
};

// Loaded once; null when a library or one of the functions is missing.
// Loading also takes libavcodec's own log away from stderr: a hostile stream
// makes it write lines at any rate. Its warnings and errors go to the sink,
// nothing else anywhere.
const AvCodecLibrary *AvCodec();

} // namespace slate::platform
