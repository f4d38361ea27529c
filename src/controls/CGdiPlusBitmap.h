#pragma once

#include <QImage>

namespace slate {

// One decoded picture; null until something was loaded.
class CGdiPlusBitmap
{
public:
    virtual ~CGdiPlusBitmap() = default;

    bool isNull() const { return m_bitmap.isNull(); }
    const QImage &image() const { return m_bitmap; }
    int width() const { return m_bitmap.width(); }
    int height() const { return m_bitmap.height(); }

protected:
    QImage m_bitmap;
};

// A picture loaded from the program's compiled-in PNG resources by id.
class CGdiPlusBitmapResource : public CGdiPlusBitmap
{
public:
    // Drops any previous picture; true when the resource exists and decodes.
    bool Load(int resourceId);
};

} // namespace slate
