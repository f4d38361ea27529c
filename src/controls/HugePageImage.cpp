#include "controls/HugePageImage.h"

#include <cstdint>

#include <sys/mman.h>

namespace slate {

namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;

struct Mapping {
    void *base;
    std::size_t length;
};

void Unmap(void *info)
{
    auto *mapping = static_cast<Mapping *>(info);
    ::munmap(mapping->base, mapping->length);
    delete mapping;
}

} // namespace

QImage HugePageImage(const QSize &size, QImage::Format format)
{
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Qt's own rows: each a whole number of 32-bit words.
    const qsizetype bytesPerLine = (qsizetype(size.width()) * depth + 31) / 32 * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    if (size.isEmpty() || depth == 0 || bytes < qsizetype(kHugePage))
        return QImage(size, format);
    const std::size_t length = (std::size_t(bytes) + kHugePage - 1) / kHugePage * kHugePage;
    // A huge page more than needed, so the picture can start on a huge page's boundary.
    void *mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return QImage(size, format);
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~std::uintptr_t(kHugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    const std::uintptr_t end = start + length + kHugePage;
    if (end > aligned + length)
        ::munmap(reinterpret_cast<void *>(aligned + length), end - (aligned + length));
    auto *base = reinterpret_cast<void *>(aligned);
    // Only a hint: without huge pages the memory is ordinary pages.
    ::madvise(base, length, MADV_HUGEPAGE);
    auto *mapping = new Mapping{base, length};
    QImage image(static_cast<uchar *>(base), size.width(), size.height(), bytesPerLine, format, Unmap, mapping);
    if (image.isNull()) {
        Unmap(mapping);
        return QImage(size, format);
    }
    return image;
}

} // namespace slate
