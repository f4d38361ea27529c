#pragma once

#include "platform/YuvPlanes.h"

#include <QRect>

#include <cstdint>
#include <vector>

namespace slate::platform {

// A part of a 4:2:0 picture brought down to a smaller size, each pixel from
// its nearest picture pixel, into planes kept between pictures: a preview
// shown in a small window converts and sends only the pixels it shows.
class YuvShrink {
public:
    // `part` lies within the picture; width and height are at least 1.
    // The result stays valid until the next call.
    const YuvPlanes &Shrink(const YuvPlanes &picture, const QRect &part, int width, int height);

private:
    std::vector<std::uint8_t> m_y, m_u, m_v;
    std::vector<int> m_columns; // picture column of each shrunk column
    YuvPlanes m_planes;
};

} // namespace slate::platform
