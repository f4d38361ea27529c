#pragma once

#include "controls/GifFrames.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <vector>

namespace slate {

// A picture control that plays an animated GIF (the busy animation of the
// progress window). Frames are decoded once at load; a timer on the window
// thread steps through them by their delays, drawing into a memory picture
// that painting copies, so no thread and no lock is involved.
class CPictureEx : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kBusyGifId = 123;

    explicit CPictureEx(QWidget *parent = nullptr);
    ~CPictureEx() override;

    bool LoadGif(int gifResourceId = kBusyGifId);
    bool Load(const QByteArray &data);
    // Starts an animation (returns false) or draws a still picture (true when drawn).
    bool Draw();
    void StopAnimation();
    void UnLoad();

    bool IsLoaded() const { return m_loaded; }
    bool IsGif() const { return m_isGif; }
    bool IsPlaying() const { return m_playing; }
    int FrameCount() const { return int(m_frames.size()); }
    int CurrentFrame() const { return m_currentFrame; }
    // How long the current frame stays up.
    int CurrentWaitMs() const;
    const QImage &MemoryPicture() const { return m_picture; }
    QColor BackgroundColor() const { return m_background; }
    void SetPaintRect(const QRect &rect) { m_paintRect = rect; }

    // Wait for a frame delay in hundredths of a second: below 5 (or none) it is 100 ms.
    static int FrameWaitMs(int delay);

    // One step of the animation: dispose of the current frame and show the next.
    void Advance();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Frame
    {
        QImage image;
        GifFrameData layout;
    };
    void showCurrentFrame();
    void disposeCurrentFrame();

    bool m_playing = false;
    bool m_loaded = false;
    bool m_isGif = false;
    QRect m_paintRect;
    QColor m_background = Qt::white;
    QImage m_picture;
    QImage m_single;
    QImage m_saved;
    QPoint m_savedAt;
    std::vector<Frame> m_frames;
    int m_currentFrame = 0;
    QTimer m_timer;
};

} // namespace slate
