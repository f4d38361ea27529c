#pragma once

#include <QImage>
#include <QSize>

namespace slate {

// An image of `size` and `format` on memory the kernel may back with 2 MiB
// pages, when it is large enough to fill one; an ordinary image otherwise or
// when the memory cannot be had. The first write to each fresh 4 KiB page
// costs a fault: a window-sized picture made during the first paint pays about
// a thousand of them, a huge page one. Shared and detached as any image; the
// memory goes with the last copy.
QImage HugePageImage(const QSize &size, QImage::Format format);

} // namespace slate
