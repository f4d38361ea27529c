/*
 * Shows a still image or plays a GIF animation in a widget. Load splits the data with SplitGif,
 * and a GIF with several graphic blocks has each frame decoded on its own. Everything else is
 * decoded whole. Nothing animates until Draw is called. From then on a single-shot timer calls
 * Advance, which undoes the current frame's disposal, draws the next frame into the memory picture
 * and restarts the timer with that frame's delay. paintEvent only copies the memory picture.
 */
#include "controls/CPictureEx.h"

#include "controls/SkinResources.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace slate {

namespace {
QImage decode(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.read();
}
} // namespace

CPictureEx::CPictureEx(QWidget *parent) : QWidget(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &CPictureEx::Advance);
}

CPictureEx::~CPictureEx()
{
    UnLoad();
}

int CPictureEx::FrameWaitMs(int delay)
{
    // A delay of 8 gives 80 ms, while 3 or 0 gives 100 ms.
    return delay >= 5 ? delay * 10 : 100;
}

int CPictureEx::CurrentWaitMs() const
{
    if (m_frames.empty())
        return 0;
    return FrameWaitMs(m_frames[size_t(m_currentFrame)].layout.delay);
}

bool CPictureEx::LoadGif(int gifResourceId)
{
    const QByteArray data = ReadResource(GifResourcePath(gifResourceId));
    if (data.isEmpty())
        return false;
    return Load(data);
}

void CPictureEx::UnLoad()
{
    StopAnimation();
    m_frames.clear();
    m_single = QImage();
    m_picture = QImage();
    m_saved = QImage();
    m_loaded = false;
    m_isGif = false;
    m_currentFrame = 0;
    m_background = Qt::white;
}

bool CPictureEx::Load(const QByteArray &data)
{
    // Calling UnLoad first means a failed load leaves the control empty and not loaded.
    UnLoad();
    const GifLayout layout = SplitGif(data);
    QSize size;
    if (layout.isGif && layout.graphicBlockCount == 0)
        return false;
    if (layout.isGif && layout.graphicBlockCount > 1) {
        for (const GifFrameData &frame : layout.frames) {
            QImage image = decode(frame.gif);
            if (image.isNull())
                continue; // frames that do not decode are left out
            m_frames.push_back(Frame{image.convertToFormat(QImage::Format_ARGB32_Premultiplied), frame});
        }
        if (m_frames.empty())
            return false;
        // The GIF's logical screen size is used, not the size of any one frame.
        size = QSize(layout.width, layout.height);
        m_isGif = true;
    } else {
        m_single = decode(data);
        if (m_single.isNull())
            return false;
        m_isGif = layout.isGif;
        size = layout.isGif ? QSize(layout.width, layout.height) : m_single.size();
    }
    if (size.isEmpty())
        return false;
    resize(size);
    m_picture = QImage(size, QImage::Format_ARGB32_Premultiplied);
    // The picture starts in the window colour, but the button colour is what disposal and the
    // restart of each loop clear to.
    m_picture.fill(palette().color(QPalette::Window));
    m_background = palette().color(QPalette::Button);
    m_loaded = true;
    return true;
}

bool CPictureEx::Draw()
{
    if (!m_loaded)
        return false;
    if (m_frames.size() >= 2) {
        // A second Draw while the animation is playing does not restart it, and Draw returns false
        // either way.
        if (!m_playing) {
            m_playing = true;
            disposeCurrentFrame();
            showCurrentFrame();
        }
        return false;
    }
    if (m_single.isNull())
        return false;
    QPainter p(&m_picture);
    p.drawImage(m_picture.rect(), m_single);
    update();
    return true;
}

void CPictureEx::StopAnimation()
{
    m_timer.stop();
    m_playing = false;
}

void CPictureEx::showCurrentFrame()
{
    const Frame &frame = m_frames[size_t(m_currentFrame)];
    const QRect area(frame.layout.left, frame.layout.top, frame.layout.width, frame.layout.height);
    // Disposal method 3 saves the pixels under the frame before drawing, so disposeCurrentFrame
    // can put them back.
    if (frame.layout.disposal == 3) {
        m_saved = m_picture.copy(area);
        m_savedAt = area.topLeft();
    }
    {
        QPainter p(&m_picture);
        // A cut-out frame decodes either at its own size or on the whole logical screen.
        if (frame.image.size() == area.size())
            p.drawImage(area.topLeft(), frame.image);
        else
            p.drawImage(area.topLeft(), frame.image, area);
    }
    update();
    // Each frame restarts the single-shot timer with its own wait.
    m_timer.start(CurrentWaitMs());
}

void CPictureEx::disposeCurrentFrame()
{
    const Frame &frame = m_frames[size_t(m_currentFrame)];
    const QRect area(frame.layout.left, frame.layout.top, frame.layout.width, frame.layout.height);
    if (frame.layout.disposal == 2) {
        QPainter p(&m_picture);
        // Source mode writes the background, alpha included, over the frame's area instead of
        // blending it in.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(area, m_background);
    } else if (frame.layout.disposal == 3 && !m_saved.isNull()) {
        QPainter p(&m_picture);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(m_savedAt, m_saved);
        // Clearing the saved copy means it is restored only once.
        m_saved = QImage();
    }
}

void CPictureEx::Advance()
{
    // A timeout that arrives after StopAnimation or UnLoad does nothing.
    if (!m_playing || m_frames.empty())
        return;
    disposeCurrentFrame();
    ++m_currentFrame;
    if (m_currentFrame >= int(m_frames.size())) {
        m_currentFrame = 0;
        // On wrapping, the whole picture is cleared so the first frame of the next loop starts on
        // a clean background.
        m_picture.fill(m_background);
    }
    showCurrentFrame();
}

void CPictureEx::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    // A set paint rectangle shows only that part of the picture, drawn at the widget's origin.
    if (m_paintRect.isEmpty())
        p.drawImage(QPoint(0, 0), m_picture);
    else
        p.drawImage(QPoint(0, 0), m_picture, m_paintRect);
}

} // namespace slate
