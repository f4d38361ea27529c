#pragma once

namespace slate::platform {

// Where libavcodec's warnings and errors go, one line each, from whatever
// thread decodes; the sink bounds the rate. Null (the default): nowhere, and
// never stderr.
using AvCodecLogSink = void (*)(const char *line);
void SetAvCodecLogSink(AvCodecLogSink sink);

} // namespace slate::platform
