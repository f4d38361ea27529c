#pragma once

#include <QRect>

#include <vector>

namespace slate {

// What of each layer the layers above it leave to paint. A layer that paints
// every pixel of its rectangle (an opaque one) hides what lies beneath; where
// it covers a whole side band of a lower layer, that layer is painted without
// the band. Only whole bands are taken off, so what is left stays one
// rectangle; anything else is painted and painted over, as before.
class LayerOcclusion {
public:
    // Starts over for one paint of `area`.
    void Reset(const QRect &area);
    // The layers, the top one first; returns the layer's number.
    int Add(const QRect &layer, bool opaque);
    // The part of layer `number` left to paint (within the area); empty when
    // the layers above hide it all.
    QRect Visible(int number) const;
    // What of the area no opaque layer paints, as rectangles that do not
    // overlap: the background is filled only there. Valid until the next call.
    const std::vector<QRect> &Uncovered();

private:
    static constexpr int kBucket = 64; // pixels per side of a grid square
    struct Layer {
        QRect rect;
        bool opaque = false;
    };
    template <typename Visit>
    void ForSquares(const QRect &r, Visit &&visit) const;

    QRect area_;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<Layer> layers_;
    std::vector<std::vector<int>> squares_; // the opaque layers over each square, top first
    // Room kept from paint to paint for Uncovered.
    std::vector<QRect> covers_;
    std::vector<QRect> active_;
    std::vector<int> edges_;
    std::vector<std::size_t> open_, reached_; // rectangles that end on the band above, and on this one
    std::vector<QRect> uncovered_;
};

} // namespace slate
