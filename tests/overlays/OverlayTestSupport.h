#pragma once

// Bitmap files made in memory for the overlay tests, and what the processor
// should receive of them.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace slate::test {

// The pixel at image row y (0 = top), column x, as blue, green, red.
inline std::uint8_t PixelByte(int x, int y, int channel)
{
    switch (channel) {
    case 0: return std::uint8_t(x * 7 + y * 3);
    case 1: return std::uint8_t((x * 5) ^ y);
    default: return std::uint8_t(x + y * 11);
    }
}

inline void PutLe(QByteArray &b, int at, std::uint32_t v, int bytes)
{
    for (int k = 0; k < bytes; ++k)
        b[at + k] = char((v >> (8 * k)) & 0xFF);
}

struct BmpShape {
    int width = 4;
    int height = 3;
    int bits = 24;
    bool topDown = false;
    int gap = 0; // bytes between the headers and the pixels
};

inline QByteArray MakeBmp(const BmpShape &s)
{
    const int step = s.bits / 8;
    const int stride = ((s.width * s.bits + 31) / 32) * 4;
    const int offset = 54 + s.gap;
    QByteArray b(offset + stride * s.height, '\0');
    b[0] = 'B';
    b[1] = 'M';
    PutLe(b, 2, std::uint32_t(b.size()), 4);
    PutLe(b, 10, std::uint32_t(offset), 4);
    PutLe(b, 14, 40, 4);
    PutLe(b, 18, std::uint32_t(s.width), 4);
    PutLe(b, 22, std::uint32_t(s.topDown ? -s.height : s.height), 4);
    PutLe(b, 26, 1, 2);
    PutLe(b, 28, std::uint32_t(s.bits), 2);
    for (int y = 0; y < s.height; ++y) {
        const int fileRow = s.topDown ? y : s.height - 1 - y;
        for (int x = 0; x < s.width; ++x) {
            const int at = offset + fileRow * stride + x * step;
            for (int c = 0; c < 3; ++c)
                b[at + c] = char(PixelByte(x, y, c));
            if (step == 4)
                b[at + 3] = char(0xA5);
        }
        for (int pad = s.width * step; pad < stride; ++pad)
            b[offset + fileRow * stride + pad] = char(0xEE);
    }
    return b;
}

// Rows from the top, three bytes a pixel, no padding.
inline std::vector<std::uint8_t> ExpectedStream(int width, int height)
{
    std::vector<std::uint8_t> s;
    s.reserve(std::size_t(width) * 3 * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                s.push_back(PixelByte(x, y, c));
    return s;
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace slate::test
