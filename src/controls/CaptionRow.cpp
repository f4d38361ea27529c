/*
 * Measures each button's caption in its own font plus padding. It then picks one of three width
 * rules for the whole row and places the buttons left to right, keeping each button's y and
 * height.
 */
#include "controls/CaptionRow.h"

#include <QAbstractButton>
#include <QFontMetrics>

#include <algorithm>
#include <vector>

namespace slate {

namespace {
// Room either side of a caption.
constexpr int kCaptionRowPadding = 6;
} // namespace

void ShareRowByCaptions(const QList<QAbstractButton *> &row, int left, int span, int gap)
{
    const int count = int(row.size());
    if (count == 0)
        return;
    const int room = span - gap * (count - 1);
    const int equal = room / count;
    std::vector<int> needs;
    int total = 0;
    for (QAbstractButton *button : row) {
        needs.push_back(QFontMetrics(button->font()).horizontalAdvance(button->text()) + 2 * kCaptionRowPadding);
        total += needs.back();
    }
    const bool equalFits = *std::max_element(needs.begin(), needs.end()) <= equal;
    const int share = total <= room ? (room - total) / count : 0;
    int x = left;
    for (int i = 0; i < count; ++i) {
        // Example: span 300, gap 10 and captions needing 60, 80 and 120 give room 280 and equal
        // 93. The 120 does not fit, but the total of 260 does, so share is 6 and the widths are
        // 66, 86 and 126.
        const int w = equalFits || total > room ? equal : needs[size_t(i)] + share;
        row[i]->setGeometry(x, row[i]->y(), w, row[i]->height());
        x += w + gap;
    }
}

} // namespace slate
