#include "workarea/CCell.h"

#include <cmath>

namespace slate {

QString CCell::PosText() const { return QStringLiteral("Pos:[%1,%2]").arg(m_rcOutput.left).arg(m_rcOutput.top); }

QString CCell::SizeText() const
{
    return QStringLiteral("Size:[%1,%2]").arg(m_rcOutput.width()).arg(m_rcOutput.height());
}

void CCell::SetSourceCrop(const EdgeRect &full, const EdgeRect &part)
{
    const int W = full.width(), H = full.height();
    if (W == 0 || H == 0)
        return;
    const int x = part.left * kPreviewFrameWidth / W;
    const int y = part.top * kPreviewFrameHeight / H;
    const int w = int(std::trunc(float(part.right - part.left) / float(W) * float(kPreviewFrameWidth) + float(x))) - x;
    const int h = int(std::trunc(float(part.bottom - part.top) / float(H) * float(kPreviewFrameHeight) + float(y))) - y;
    m_rcSource = {x, y, w, h};
    if (m_sink) {
        std::lock_guard lock(m_sink->mutex());
        m_sink->source = m_rcSource;
    }
}

} // namespace slate
