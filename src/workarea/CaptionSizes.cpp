/*
 * Fits caption texts to button widths by shrinking a font's pixel size, and keeps each fitted size
 * in a hash keyed by text and width. MeasureAhead hands the captions not yet in the hash to an
 * asynchronous task. TakeMeasured, run first by both MeasureAhead and SizeOf, blocks until a
 * pending task ends and folds its sizes into the hash. The destructor waits for any pending task.
 */
#include "workarea/CaptionSizes.h"

#include <QFontMetrics>

namespace slate {

int FittedCaptionPixelSize(const QFont &font, const QString &caption, int buttonWidth)
{
    QFont fitted = font;
    // One pixel at a time, keeping 8 pixels of the button free: a 100-pixel button takes captions
    // up to 92 pixels wide.
    while (fitted.pixelSize() > 10 && QFontMetrics(fitted).horizontalAdvance(caption) > buttonWidth - 8)
        fitted.setPixelSize(fitted.pixelSize() - 1);
    return fitted.pixelSize();
}

CaptionSizes::~CaptionSizes()
{
    if (m_ahead.valid())
        m_ahead.wait();
}

void CaptionSizes::MeasureAhead(std::vector<Caption> captions)
{
    TakeMeasured();
    std::erase_if(captions, [this](const Caption &caption) { return m_sizes.contains(caption); });
    if (captions.empty())
        return;
    // A font of its own, not a copy of this one: a font's resolved engines
    // are kept in its shared data, which threads must not share.
    m_ahead = std::async(std::launch::async, [request = m_font.toString(), captions = std::move(captions)] {
        // Rebuilt from the font's description string, so the task shares no font data with the
        // window thread.
        QFont font{QString()};
        font.fromString(request);
        std::vector<std::pair<Caption, int>> sizes;
        for (const Caption &caption : captions)
            sizes.emplace_back(caption, FittedCaptionPixelSize(font, caption.first, caption.second));
        return sizes;
    });
}

int CaptionSizes::SizeOf(const Caption &caption)
{
    TakeMeasured();
    // operator[] inserts 0 for a caption not seen before, and 0 is what marks it as not yet
    // measured.
    int &size = m_sizes[caption];
    if (size == 0)
        size = FittedCaptionPixelSize(m_font, caption.first, caption.second);
    return size;
}

void CaptionSizes::TakeMeasured()
{
    if (!m_ahead.valid())
        return;
    // get() waits for the task and leaves the future invalid, so each task's sizes are taken only
    // once.
    for (auto &[caption, size] : m_ahead.get())
        m_sizes.insert(caption, size);
}

} // namespace slate
