#include "platform/YuvShrink.h"

#include <cstddef>

namespace slate::platform {

namespace {

constexpr int kCacheLine = 64;
constexpr int kRowsAhead = 4;

// The picture position nearest to the centre of shrunk position i of n,
// over `length` picture positions from `first`.
int NearestOf(int i, int n, int first, int length)
{
    return first + int((std::int64_t(i) * 2 + 1) * length / (std::int64_t(n) * 2));
}

} // namespace

const YuvPlanes &YuvShrink::Shrink(const YuvPlanes &picture, const QRect &part, int width, int height)
{
    const int chromaWidth = (width + 1) / 2, chromaHeight = (height + 1) / 2;
    m_y.resize(std::size_t(width) * std::size_t(height));
    m_u.resize(std::size_t(chromaWidth) * std::size_t(chromaHeight));
    m_v.resize(m_u.size());
    m_columns.resize(std::size_t(width));
    for (int x = 0; x < width; ++x)
        m_columns[std::size_t(x)] = NearestOf(x, width, part.x(), part.width());
    // The rows read lie apart, and the picture has mostly left the cache
    // when it is drawn: the rows a few ahead are asked for before they are read.
    const auto prefetchRow = [&](const std::uint8_t *row, int from, int to) {
        for (int x = from; x < to; x += kCacheLine)
            __builtin_prefetch(row + x);
        __builtin_prefetch(row + to - 1);
    };
    const int left = part.x(), right = part.x() + part.width();
    for (int y = 0; y < height; ++y) {
        if (y + kRowsAhead < height)
            prefetchRow(picture.y + std::ptrdiff_t(NearestOf(y + kRowsAhead, height, part.y(), part.height())) *
                                        picture.yPitch,
                        left, right);
        const std::uint8_t *from = picture.y + std::ptrdiff_t(NearestOf(y, height, part.y(), part.height())) * picture.yPitch;
        std::uint8_t *to = m_y.data() + std::size_t(y) * std::size_t(width);
        for (int x = 0; x < width; ++x)
            to[x] = from[m_columns[std::size_t(x)]];
    }
    // A chroma sample of the result covers two by two of its pixels: it takes
    // the chroma of the picture pixel its top left one came from.
    const auto chromaRow = [&](int y) {
        return std::ptrdiff_t(NearestOf(y * 2, height, part.y(), part.height()) / 2) * picture.uvPitch;
    };
    for (int y = 0; y < chromaHeight; ++y) {
        if (y + kRowsAhead < chromaHeight) {
            const std::ptrdiff_t ahead = chromaRow(y + kRowsAhead);
            prefetchRow(picture.u + ahead, left / 2, (right + 1) / 2);
            prefetchRow(picture.v + ahead, left / 2, (right + 1) / 2);
        }
        const std::ptrdiff_t row = chromaRow(y);
        const std::uint8_t *fromU = picture.u + row;
        const std::uint8_t *fromV = picture.v + row;
        std::uint8_t *toU = m_u.data() + std::size_t(y) * std::size_t(chromaWidth);
        std::uint8_t *toV = m_v.data() + std::size_t(y) * std::size_t(chromaWidth);
        for (int x = 0; x < chromaWidth; ++x) {
            const int column = m_columns[std::size_t(x) * 2] / 2;
            toU[x] = fromU[column];
            toV[x] = fromV[column];
        }
    }
    m_planes = {m_y.data(), m_u.data(), m_v.data(), width, chromaWidth, width, height};
    return m_planes;
}

} // namespace slate::platform
