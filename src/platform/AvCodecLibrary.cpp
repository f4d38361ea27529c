/*
 * Loads libavutil and libavcodec at run time by the major versions in the build headers, and
 * resolves the decoder calls into one static AvCodecLibrary. The library's log output is routed to
 * a sink that can be changed at any time. AvCodec loads only once, and if any library or symbol is
 * missing it returns nullptr on every call.
 */
#include "platform/AvCodecLibrary.h"

#include "platform/SharedLibrary.h"

extern "C" {
#include <libavutil/log.h>
#include <libavutil/version.h>
}

#include <atomic>
#include <cstdarg>
#include <mutex>
#include <string>

namespace slate::platform {

namespace {

std::atomic<AvCodecLogSink> g_logSink{nullptr};
decltype(&av_log_format_line2) g_formatLine = nullptr;

void RouteLog(void *context, int level, const char *format, va_list args)
{
    // Only warnings and more severe levels, which have lower numbers, reach the sink. If
    // av_log_format_line2 was not resolved, every line is dropped.
    const AvCodecLogSink sink = g_logSink.load();
    if (!sink || level > AV_LOG_WARNING || !g_formatLine)
        return;
    // A formatted line is cut to fit the 512-byte buffer.
    char line[512];
    int prefix = 1;
    if (g_formatLine(context, level, format, args, line, int(sizeof line), &prefix) < 0)
        return;
    std::string text(line);
    // Trailing newlines are stripped, and a line that was only line breaks is not passed on.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        sink(text.c_str());
}

// Before any decoder exists, so not one line reaches stderr.
void TakeOverLog(SharedLibrary &util)
{
    decltype(&av_log_set_callback) setCallback = nullptr;
    // Without av_log_set_callback the library keeps its own logging.
    if (!util.Resolve(setCallback, "av_log_set_callback"))
        return;
    // A failed resolve here leaves g_formatLine null, so RouteLog drops every line.
    util.Resolve(g_formatLine, "av_log_format_line2");
    setCallback(&RouteLog);
}

AvCodecLibrary *LoadAvCodec()
{
    // The sonames of the versions this program was built against.
    static SharedLibrary codec, util;
    // util opens first. If either open fails, nothing is resolved and the log is not taken over.
    if (!util.Open("libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)) ||
        !codec.Open("libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR)))
        return nullptr;
    TakeOverLog(util);
    // A single static table; if any one symbol fails to resolve, the whole table is withheld.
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
                          util.Resolve(api.frameUnref, "av_frame_unref") &&
                          util.Resolve(api.frameRef, "av_frame_ref");
    return complete ? &api : nullptr;
}

} // namespace

void SetAvCodecLogSink(AvCodecLogSink sink)
{
    g_logSink.store(sink);
}

const AvCodecLibrary *AvCodec()
{
    static std::once_flag once;
    static const AvCodecLibrary *loaded = nullptr;
    // Concurrent first callers wait for one load, and the result, nullptr included, is never
    // retried.
    std::call_once(once, [] { loaded = LoadAvCodec(); });
    return loaded;
}

} // namespace slate::platform
