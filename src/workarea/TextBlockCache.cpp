#include "workarea/TextBlockCache.h"

#include <QHashFunctions>

namespace slate {

void TextBlockCache::Insert(const Content &content, const Block &block)
{
    // A picture larger than the whole bound is not kept (QCache drops it).
    m_blocks.insert(content, new Block(block), qMax<qsizetype>(1, block.image.sizeInBytes()));
}

size_t qHash(const TextBlockCache::Content &content, size_t seed) noexcept
{
    return qHashMulti(seed, content.label, content.extra, content.withExtra, content.output.left, content.output.top,
                      content.output.right, content.output.bottom, content.item.width(), content.item.height(), content.background,
                      content.pen, content.frame, content.framed, content.cornerLabel, content.fontGeneration, content.devicePixelRatio);
}

} // namespace slate
