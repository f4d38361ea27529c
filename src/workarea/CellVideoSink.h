#pragma once

#include "device/tables/PortId.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace slate {

// Size of a live-preview picture.
inline constexpr int kPreviewFrameWidth = 352;
inline constexpr int kPreviewFrameHeight = 240;

// A part of a picture: x, y, width, height.
struct VideoRect {
    int x = 0;
    int y = 0;
    int w = kPreviewFrameWidth;
    int h = kPreviewFrameHeight;
    friend bool operator==(const VideoRect &, const VideoRect &) = default;
};

// What a renderer keeps for one sink (its window, renderer and texture made
// from the native window). The sink destroys it under its lock before the
// native window goes away.
class SinkResources {
public:
    virtual ~SinkResources() = default;
};

// The video surface of one layer item: a native child window of the canvas
// that a preview render thread draws into. The canvas owns the window; a
// renderer holds the sink by shared pointer and takes mutex() around every
// frame. Once the item is gone (window() == 0) the renderer draws nothing, so
// a sink outliving its item is harmless.
class CellVideoSink {
public:
    explicit CellVideoSink(int layerId) : m_layerId(layerId) {}
    ~CellVideoSink() { Detach(); }
    CellVideoSink(const CellVideoSink &) = delete;
    CellVideoSink &operator=(const CellVideoSink &) = delete;

    int layerId() const { return m_layerId; }
    std::mutex &mutex() const { return m_mutex; }

    // The fields below are read and written under mutex().
    // Native handle of the item's video window; 0 once it is gone.
    std::uintptr_t window = 0;
    int width = 0; // canvas pixels
    int height = 0;
    VideoRect update; // area of the texture updated per frame
    VideoRect dest; // where a frame goes in the window
    VideoRect full;
    VideoRect source; // part of the picture that is shown
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool live = false; // a preview stream is bound and running
    std::unique_ptr<SinkResources> resources;

    // Drops the renderer's resources and forgets the window, under the lock;
    // waits for a frame being presented to finish.
    void Detach()
    {
        std::lock_guard lock(m_mutex);
        resources.reset();
        window = 0;
        live = false;
    }

private:
    const int m_layerId;
    mutable std::mutex m_mutex;
};

// The live-preview players as the canvas sees them (each stream has 432
// slots for items). The preview side implements it.
class PreviewBinding {
public:
    virtual ~PreviewBinding() = default;
    // The stream that previews this input, -1 none.
    virtual int FindPreviewStream(PortId source) const = 0;
    // Puts the sink into the first free slot of the stream; false when full.
    virtual bool Bind(int stream, std::shared_ptr<CellVideoSink> sink) = 0;
    // Clears every slot of the stream that holds the sink.
    virtual void Unbind(int stream, const CellVideoSink *sink) = 0;
};

} // namespace slate
