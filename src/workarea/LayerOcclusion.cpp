/*
 * Works out, for one paint of an area, what each layer and the background still need painted under
 * the opaque layers above them. Reset starts a paint. Add takes layers top first and files each
 * opaque one into 64-pixel grid squares. Visible then reads those squares to trim one layer, and
 * Uncovered sweeps horizontal bands to find the background left showing. The scratch vectors keep
 * their capacity between paints.
 */
#include "workarea/LayerOcclusion.h"

#include <algorithm>

namespace slate {

void LayerOcclusion::Reset(const QRect &area)
{
    area_ = area;
    layers_.clear();
    // Rounds up, so that a partial square at the edge counts: a width of 130 gives (130 + 63) / 64
    // = 3 columns.
    columns_ = area.isEmpty() ? 0 : (area.width() + kBucket - 1) / kBucket;
    rows_ = area.isEmpty() ? 0 : (area.height() + kBucket - 1) / kBucket;
    const std::size_t squares = std::size_t(columns_) * std::size_t(rows_);
    // The vector only grows, so lists beyond the current grid stay allocated but unused.
    if (squares_.size() < squares)
        squares_.resize(squares);
    for (std::size_t i = 0; i < squares; ++i)
        squares_[i].clear(); // keeps the room for the next paint
}

template <typename Visit>
void LayerOcclusion::ForSquares(const QRect &r, Visit &&visit) const
{
    // Squares are found only for the part inside the area, so rectangles outside it visit nothing.
    const QRect in = r.intersected(area_);
    if (in.isEmpty())
        return;
    // The bounds are inclusive pixel edges: with the area at x 0, a rectangle from x 60 to x 70
    // gives x0 0 and x1 1, so two columns are visited.
    const int x0 = (in.left() - area_.left()) / kBucket, x1 = (in.right() - area_.left()) / kBucket;
    const int y0 = (in.top() - area_.top()) / kBucket, y1 = (in.bottom() - area_.top()) / kBucket;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            visit(std::size_t(y) * std::size_t(columns_) + std::size_t(x));
}

int LayerOcclusion::Add(const QRect &layer, bool opaque)
{
    // Numbers follow the order of the calls, so the number of a higher layer is smaller, and each
    // square's list stays ascending.
    const int number = int(layers_.size());
    layers_.push_back({layer, opaque});
    // Layers that are not opaque never enter a square, so they never cut another layer in Visible,
    // though they still get a number.
    if (opaque)
        ForSquares(layer, [&](std::size_t square) { squares_[square].push_back(number); });
    return number;
}

QRect LayerOcclusion::Visible(int number) const
{
    if (number < 0 || number >= int(layers_.size()))
        return {};
    QRect v = layers_[std::size_t(number)].rect.intersected(area_);
    // Each layer above that spans the rest of v's height (or width) takes its
    // side off. One pass: a band freed by another cut may stay, which only
    // paints a little more.
    const auto cut = [&v](const QRect &u) {
        if (!u.intersects(v))
            return;
        // U spans v's whole height, so it removes a left or right band. With v from (0,0) to
        // (99,49) and u from (0,0) to (39,49), v's left becomes 40.
        if (u.top() <= v.top() && u.bottom() >= v.bottom()) {
            if (u.left() <= v.left())
                v.setLeft(std::max(v.left(), u.right() + 1));
            else if (u.right() >= v.right())
                v.setRight(std::min(v.right(), u.left() - 1));
        } else if (u.left() <= v.left() && u.right() >= v.right()) {
            if (u.top() <= v.top())
                v.setTop(std::max(v.top(), u.bottom() + 1));
            else if (u.bottom() >= v.bottom())
                v.setBottom(std::min(v.bottom(), u.top() - 1));
        }
    };
    // The squares come from v as it stands before any cut; the cuts then shrink v while the loop
    // runs.
    ForSquares(v, [&](std::size_t square) {
        for (const int above : squares_[square]) {
            // Only numbers below this layer's number lie above it, and each list is ascending, so
            // the first number that is not lower ends the scan of that square.
            if (above >= number)
                break; // top first: the rest lie beneath
            if (!v.isEmpty())
                cut(layers_[std::size_t(above)].rect);
        }
    });
    return v.isEmpty() ? QRect() : v;
}

const std::vector<QRect> &LayerOcclusion::Uncovered()
{
    uncovered_.clear();
    if (area_.isEmpty())
        return uncovered_;
    covers_.clear();
    // The band edges are the area's top, every covering layer's top, and the row just below each
    // bottom. Between two adjacent edges, no layer starts or ends.
    edges_.assign({area_.top(), area_.bottom() + 1});
    for (const Layer &layer : layers_) {
        const QRect in = layer.rect.intersected(area_);
        if (!layer.opaque || in.isEmpty())
            continue;
        covers_.push_back(in);
        edges_.push_back(in.top());
        edges_.push_back(in.bottom() + 1);
    }
    std::sort(edges_.begin(), edges_.end());
    edges_.erase(std::unique(edges_.begin(), edges_.end()), edges_.end());
    // With the covers sorted by top, the next index below hands out each cover once, at the band
    // that starts on its top.
    std::sort(covers_.begin(), covers_.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
    // Bands between consecutive edges: each layer met in a band spans all of
    // it, so a band's gaps lie between its layers' sides. A gap as wide as one
    // that ends right above it lengthens that one.
    active_.clear();
    open_.clear();
    std::size_t next = 0;
    for (std::size_t e = 0; e + 1 < edges_.size(); ++e) {
        const int top = edges_[e], bottom = edges_[e + 1] - 1;
        // A cover whose bottom lies above this band has ended and is dropped.
        active_.erase(std::remove_if(active_.begin(), active_.end(), [top](const QRect &r) { return r.bottom() < top; }),
                      active_.end());
        for (; next < covers_.size() && covers_[next].top() <= top; ++next)
            active_.push_back(covers_[next]);
        // Walking the covers left to right makes the columns that no cover reaches the band's
        // gaps.
        std::sort(active_.begin(), active_.end(), [](const QRect &a, const QRect &b) { return a.left() < b.left(); });
        reached_.clear();
        const auto gap = [&](int left, int right) {
            for (const std::size_t i : open_) {
                QRect &above = uncovered_[i];
                // This band's gap continues a rectangle only when it has exactly that rectangle's
                // left and right; otherwise a new rectangle starts, so the rectangles never
                // overlap.
                if (above.left() == left && above.right() == right) {
                    above.setBottom(bottom);
                    reached_.push_back(i);
                    return;
                }
            }
            reached_.push_back(uncovered_.size());
            uncovered_.push_back(QRect(QPoint(left, top), QPoint(right, bottom)));
        };
        int x = area_.left();
        for (const QRect &r : active_) {
            if (r.left() > x)
                gap(x, r.left() - 1);
            // The max keeps x from moving back when one cover lies inside another.
            x = std::max(x, r.right() + 1);
        }
        if (x <= area_.right())
            gap(x, area_.right());
        // The rectangles reached here become the ones the next band may lengthen. The old list is
        // cleared at that band's start.
        open_.swap(reached_);
    }
    // For a 100 x 100 area with one opaque layer from (20,30) to (59,69), the edges are 0, 30, 70
    // and 100. The sweep yields a top strip, a left and a right piece beside the layer, and a
    // bottom strip, since that strip is wider than either side piece.
    return uncovered_;
}

} // namespace slate
