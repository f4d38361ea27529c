#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <future>
#include <utility>
#include <vector>

namespace slate {

// The pixel size at which a caption fits its button on one line: the font's
// own size, made smaller down to 10 pixels while the caption is wider than
// the button less 8 pixels.
int FittedCaptionPixelSize(const QFont &font, const QString &caption, int buttonWidth);

// The fitted size of each caption at each width, measured once a run: a
// switch back to a language measures nothing again. Measuring loads a font
// for each size tried, so captions known before they are shown can be
// measured ahead on a thread of its own (its own copy of the font; what
// either thread measures is the same) while the window thread does other
// work; a size asked for meanwhile waits for that thread.
class CaptionSizes {
public:
    using Caption = std::pair<QString, int>; // text, button width

    explicit CaptionSizes(QFont font) : m_font(std::move(font)) {}
    ~CaptionSizes();
    CaptionSizes(const CaptionSizes &) = delete;
    CaptionSizes &operator=(const CaptionSizes &) = delete;

    const QFont &Font() const { return m_font; }
    // Measures on a thread those of `captions` not yet measured.
    void MeasureAhead(std::vector<Caption> captions);
    // The fitted pixel size; measured here if not measured before.
    int SizeOf(const Caption &caption);

private:
    void TakeMeasured();

    QFont m_font;
    QHash<Caption, int> m_sizes;
    std::future<std::vector<std::pair<Caption, int>>> m_ahead;
};

} // namespace slate
