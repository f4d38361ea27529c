#include "workarea/CCell.h"

#include <cmath>
#include <utility>

namespace slate {

QString CCell::PosText() const { return QStringLiteral("Pos:[%1,%2]").arg(m_rcOutput.left).arg(m_rcOutput.top); }

QString CCell::SizeText() const
{
    return QStringLiteral("Size:[%1,%2]").arg(m_rcOutput.width()).arg(m_rcOutput.height());
}

namespace {

// Reset without work when it already holds nothing: most members of an item
// taken out by a clear do.
template <typename T>
void ResetUnlessNull(T &member)
{
    if (!member.isNull())
        member = T();
}

} // namespace

void CCell::Renew(bool keepPainted)
{
    // Field by field, as the class's initialisers give them: a new item
    // assigned over this one costs more than the allocation it saves.
    m_nFlags = 0;
    m_rcCanvas = EdgeRect{10, 10, 10, 10};
    m_rcSeamCanvas = {};
    m_remainders = {};
    m_nPortId = kNoPort;
    m_bPictureLook = false;
    m_bScreen = false;
    m_bPreviewMode = false;
    m_nLayerId = kScreenLayerId;
    m_rcSavedCanvas = {};
    m_rcOutput = {};
    m_rcSeamOutput = {};
    m_rcSavedOutput = {};
    ResetUnlessNull(m_strExtra);
    m_bShowExtra = false;
    m_crBorder = kDefaultBorderColor;
    m_bBorder = false;
    m_bShowPicture = false;
    m_nSplitType = 0;
    m_nQuarter = 0;
    m_rcSource = {};
    m_sink.reset();
    m_nStream = -1;
    m_bLive = false;
    m_bSurfaceHidden = false;
    if (!keepPainted)
        ForgetPainted();
}

void CCell::ForgetPainted()
{
    m_paintedTexts.Reset();
    m_paintedTextWidth = 0;
    for (QString &text : m_paintedStrings)
        ResetUnlessNull(text);
    m_textsToLayOut = 0;
    m_paintedOutput = {};
    ResetUnlessNull(m_textBlock);
    m_textBlockKey = {};
    ResetUnlessNull(m_cornerLabel);
    m_cornerLabelKey = {};
    m_cornerLabelInk = {};
    m_cornerLabelWidth = 0;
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
