#include "workarea/CellPainter.h"

#include "controls/SkinColors.h"
#include "workarea/FacePieceCache.h"
#include "workarea/SplitPattern.h"
#include "workarea/TextBlockCache.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace slate {
namespace {

const QColor kTextGreen(0, 128, 0);
constexpr QRgb kTextGreenRgb = 0xFF008000; // kTextGreen.rgb()
const QColor kFrameYellow(255, 255, 0);
const QColor kFrameOrange(239, 156, 0);
// Made once: a pen per item and paint is measurable at wall scale.
// The dotted frame of a screen in the layer view: one dot in three, as a
// dotted pen draws it, but copied from a ready line (dashes are stroked
// slowly, and the layer view has a frame per screen).
const QImage &ScreenDots(bool vertical)
{
    static const QImage lines[2] = {[] {
                                        QImage dots(4096, 1, QImage::Format_ARGB32_Premultiplied);
                                        dots.fill(Qt::transparent);
                                        for (int x = 0; x < dots.width(); x += 3)
                                            dots.setPixelColor(x, 0, QColor(0, 128, 0));
                                        return dots;
                                    }(),
                                    [] {
                                        QImage dots(1, 4096, QImage::Format_ARGB32_Premultiplied);
                                        dots.fill(Qt::transparent);
                                        for (int y = 0; y < dots.height(); y += 3)
                                            dots.setPixelColor(0, y, QColor(0, 128, 0));
                                        return dots;
                                    }()};
    return lines[vertical ? 1 : 0];
}
const QPen &SplitLinePen()
{
    static const QPen pen(kFrameYellow, 1, Qt::DashDotLine);
    return pen;
}

// A one-pixel frame on the rectangle's outer pixels, as four filled strips:
// no pen is made or set, which a canvas of hundreds of items would pay for
// once per frame.
void Frame(QPainter &painter, const EdgeRect &r, const QColor &colour)
{
    if (r.isEmpty())
        return;
    const int w = r.width(), h = r.height();
    painter.fillRect(QRect(r.left, r.top, w, 1), colour);
    if (h > 1)
        painter.fillRect(QRect(r.left, r.top + h - 1, w, 1), colour);
    if (h > 2) {
        painter.fillRect(QRect(r.left, r.top + 1, 1, h - 2), colour);
        if (w > 1)
            painter.fillRect(QRect(r.left + w - 1, r.top + 1, 1, h - 2), colour);
    }
}

// Copies the piece of a line picture (placed with its top-left at `at`)
// that lies in `area`; nothing for none, without a call into the painter.
void DrawLinePiece(QPainter &painter, const QImage &line, QPoint at, QRect piece, const QRect *area)
{
    if (area) {
        const QRect shown = piece.translated(at).intersected(*area);
        if (shown.isEmpty())
            return;
        piece = shown.translated(-at);
    }
    painter.drawImage(at + piece.topLeft(), line, piece);
}

void DottedFrame(QPainter &painter, const EdgeRect &r, const QRect *area)
{
    if (r.isEmpty())
        return;
    const QImage &across = ScreenDots(false);
    const QImage &down = ScreenDots(true);
    const int w = r.width(), h = r.height();
    // Longer sides than a line (a zoomed-in screen) take it again.
    for (int x = 0; x < w; x += across.width()) {
        const QRect piece(0, 0, std::min(across.width(), w - x), 1);
        DrawLinePiece(painter, across, QPoint(r.left + x, r.top), piece, area);
        DrawLinePiece(painter, across, QPoint(r.left + x, r.top + h - 1), piece, area);
    }
    // Copied row by row, each a one-pixel copy: with the paint's rectangle
    // clip that is cheaper than the dots as points.
    for (int y = 0; y < h; y += down.height()) {
        const QRect piece(0, 0, 1, std::min(down.height(), h - y));
        DrawLinePiece(painter, down, QPoint(r.left, r.top + y), piece, area);
        DrawLinePiece(painter, down, QPoint(r.left + w - 1, r.top + y), piece, area);
    }
}

// Fills `outer` except `hole` (which lies inside it) in up to four strips:
// what the hole gets is drawn there anyway.
void FillAround(QPainter &painter, const QRect &outer, const QRect &hole, const QColor &colour)
{
    if (hole.isEmpty()) {
        painter.fillRect(outer, colour);
        return;
    }
    const QRect h = hole.intersected(outer);
    if (h.top() > outer.top())
        painter.fillRect(QRect(outer.left(), outer.top(), outer.width(), h.top() - outer.top()), colour);
    if (h.bottom() < outer.bottom())
        painter.fillRect(QRect(outer.left(), h.bottom() + 1, outer.width(), outer.bottom() - h.bottom()), colour);
    if (h.left() > outer.left())
        painter.fillRect(QRect(outer.left(), h.top(), h.left() - outer.left(), h.height()), colour);
    if (h.right() < outer.right())
        painter.fillRect(QRect(h.right() + 1, h.top(), outer.right() - h.right(), h.height()), colour);
}

// Lays a text out again only when it differs from the last painted one. The
// kept copy shares the item's text until that changes, so the usual check
// compares two pointers.
bool Prepare(QStaticText &text, QString &painted, const QString &line, const QFont &font)
{
    if (painted.constData() == line.constData() && painted.size() == line.size())
        return false;
    if (painted == line) {
        painted = line; // shares it again after an equal new text
        return false;
    }
    painted = line;
    text.setText(line);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), font);
    return true;
}

// Lays out the block's texts taken with a kept block; the position and size
// lines are formatted first (a kept block is taken without them).
void LayOutTakenTexts(const CCell &cell, const CellLook &look)
{
    for (std::size_t i = 0; i < 4 && cell.m_textsToLayOut != 0; ++i) {
        if (!(cell.m_textsToLayOut & (1u << i)))
            continue;
        QString &line = cell.m_paintedStrings[i];
        if (line.isEmpty() && i == 2)
            line = cell.PosText();
        else if (line.isEmpty() && i == 3)
            line = cell.SizeText();
        QStaticText &text = cell.m_paintedTexts[i];
        text.setText(line);
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), look.font);
    }
    cell.m_textsToLayOut = 0;
}

// True when any text of the item changed since the last paint.
bool PrepareTexts(const CCell &cell, const CellLook &look)
{
    auto prepare = [&](std::size_t i, const QString &line) {
        const bool changed = Prepare(cell.m_paintedTexts[i], cell.m_paintedStrings[i], line, look.font);
        if (changed)
            cell.m_textsToLayOut &= std::uint8_t(~(1u << i));
        return changed;
    };
    bool changed = prepare(0, cell.m_strLabel);
    if (cell.m_bShowExtra)
        changed |= prepare(1, cell.m_strExtra);
    // The numbers are formatted only when the output rectangle moved (or
    // were never formatted, other than for a taken block).
    const bool taken = cell.m_textsToLayOut & 0b0100;
    if (cell.m_paintedOutput != cell.m_rcOutput || (cell.m_paintedStrings[2].isEmpty() && !taken)) {
        changed |= prepare(2, cell.PosText());
        changed |= prepare(3, cell.SizeText());
        cell.m_paintedOutput = cell.m_rcOutput;
    }
    if (changed || cell.m_textBlockKey.extra != cell.m_bShowExtra) {
        LayOutTakenTexts(cell, look);
        qreal width = 0;
        for (int i = 0; i < 4; ++i)
            if (i != 1 || cell.m_bShowExtra)
                width = std::max(width, cell.m_paintedTexts[std::size_t(i)].size().width());
        cell.m_paintedTextWidth = width;
    }
    return changed;
}

// The edges of a frame, as bits.
enum : int { kEdgeTop = 1, kEdgeLeft = 2, kEdgeRight = 4, kEdgeBottom = 8, kAllEdges = 15 };

// The four one-pixel strips of a frame on the rectangle's outer pixels.
std::array<QRect, 4> FrameStrips(const QRect &r)
{
    const int w = r.width(), h = r.height();
    return {QRect(r.left(), r.top(), w, 1), QRect(r.left(), r.top() + h - 1, w, h > 1 ? 1 : 0),
            QRect(r.left(), r.top() + 1, 1, std::max(0, h - 2)),
            QRect(r.left() + w - 1, r.top() + 1, w > 1 ? 1 : 0, std::max(0, h - 2))};
}

// The item's text lines, as an opaque picture of the item's face colour cut
// to the item, with the item's frame where the picture reaches the item's
// edges. Glyph drawing is what a canvas of hundreds of items spends its time
// on, so the block is kept and drawn again only when a text, the colours,
// the item's size or the font changed; then a paint only copies it. Null
// when no text fits.
// The colours of a block as keys hold them: asked of the colours once per
// item and paint.
struct BlockColours {
    QRgb background = 0;
    QRgb pen = 0;
    QRgb frame = 0;
    bool framed = false;
};

// What a block shows, as the canvas's kept blocks are found by. The output
// rectangle stands for the position and size lines, so a lookup formats no
// numbers.
TextBlockCache::Content BlockContent(const QString &label, const QString *extra, const EdgeRect &output,
                                     const EdgeRect &r, const CellLook &look, const BlockColours &colours)
{
    TextBlockCache::Content content;
    content.label = label;
    if (extra) {
        content.extra = *extra;
        content.withExtra = true;
    }
    content.output = output;
    content.item = r.toQRect().size();
    content.background = colours.background;
    content.pen = colours.pen;
    content.framed = colours.framed;
    content.frame = colours.frame;
    content.fontGeneration = look.generation;
    content.devicePixelRatio = look.devicePixelRatio;
    return content;
}

// A new item takes the kept block of one painted before with all the same;
// its texts are formatted and laid out only if the block must be drawn again
// later.
const QImage *TakeKeptBlock(const CCell &cell, const EdgeRect &r, const CellLook &look, const BlockColours &colours)
{
    const QString *extra = cell.m_bShowExtra ? &cell.m_strExtra : nullptr;
    const TextBlockCache::Block *kept =
        look.blocks->Find(BlockContent(cell.m_strLabel, extra, cell.m_rcOutput, r, look, colours));
    if (!kept)
        return nullptr;
    cell.m_paintedStrings[0] = cell.m_strLabel;
    cell.m_paintedStrings[2].clear();
    cell.m_paintedStrings[3].clear();
    cell.m_textsToLayOut = 0b1101;
    if (extra) {
        cell.m_paintedStrings[1] = *extra;
        cell.m_textsToLayOut |= 0b0010;
    }
    cell.m_paintedOutput = cell.m_rcOutput;
    cell.m_paintedTextWidth = kept->textWidth;
    cell.m_textBlock = kept->image;
    cell.m_textBlockKey = kept->key;
    return &cell.m_textBlock;
}

// Whether the item's block was painted for the texts it shows now (a kept
// block may be of other colours or size still).
bool BlockShowsTexts(const CCell &cell)
{
    const auto same = [](const QString &painted, const QString &line) {
        return (painted.constData() == line.constData() && painted.size() == line.size()) || painted == line;
    };
    return cell.m_paintedOutput == cell.m_rcOutput && cell.m_textBlockKey.extra == cell.m_bShowExtra
           && same(cell.m_paintedStrings[0], cell.m_strLabel)
           && (!cell.m_bShowExtra || same(cell.m_paintedStrings[1], cell.m_strExtra));
}

// `colours` are those of background and frame, with the pen's.
const QImage *TextBlock(const CCell &cell, const EdgeRect &r, const CellLook &look, const QColor &background,
                        const QColor *frame, BlockColours colours)
{
    colours.pen = cell.isSelected() || !cell.m_bPreviewMode ? qRgb(0, 0, 0) : kTextGreenRgb;
    // An item made again keeps its block: looked up only when it shows
    // other texts now (another project's item in its allocation).
    if (look.blocks && (cell.m_textBlock.isNull() || !BlockShowsTexts(cell)))
        if (const QImage *kept = TakeKeptBlock(cell, r, look, colours))
            return kept;
    const bool changed = PrepareTexts(cell, look);
    const int lineHeight = look.lineHeight();
    const int lines = cell.m_bShowExtra ? 4 : 3;
    const QSize texts(std::min(int(std::ceil(cell.m_paintedTextWidth)) + 2, r.width()),
                      std::min(lines * lineHeight, r.height()));
    if (texts.isEmpty())
        return nullptr;
    // A block that holds most of the item takes all of it: the item is then
    // one copy, without the fills and frame pieces around the block, which
    // cost more than their pixels at wall scale. The texts stay cut as before.
    const bool whole = qint64(r.width()) * r.height() <= 2 * qint64(texts.width()) * texts.height();
    const QSize block = whole ? r.toQRect().size() : texts;
    // The block lies in the item's top-left corner: it holds the top and left
    // edges of the frame, and the right and bottom ones when it spans the item.
    const int edges = !frame ? 0
                             : kEdgeTop | kEdgeLeft | (block.width() == r.width() ? kEdgeRight : 0)
                                   | (block.height() == r.height() ? kEdgeBottom : 0);
    const qreal dpr = look.devicePixelRatio;
    const CellTextKey key{block, colours.background, colours.pen, look.generation, dpr, cell.m_bShowExtra,
                          colours.frame, edges};
    if (changed || cell.m_textBlock.isNull() || !(cell.m_textBlockKey == key)) {
        LayOutTakenTexts(cell, look);
        QImage image(block * dpr, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        image.fill(background);
        QPainter text(&image);
        text.setFont(look.font);
        text.setPen(QColor::fromRgb(colours.pen));
        if (whole)
            text.setClipRect(QRect(QPoint(), texts));
        int y = 0;
        for (int i = 0; i < 4 && y < texts.height(); ++i) {
            if (i == 1 && !cell.m_bShowExtra)
                continue;
            text.drawStaticText(QPoint(2, y), cell.m_paintedTexts[std::size_t(i)]);
            y += lineHeight;
        }
        text.setClipping(false);
        if (frame) {
            // The item's frame, cut to the block: drawn over the text, as on the item.
            const QRect item(QPoint(0, 0), r.toQRect().size());
            for (const QRect &strip : FrameStrips(item))
                text.fillRect(strip.intersected(QRect(QPoint(), block)), *frame);
        }
        text.end();
        cell.m_textBlock = std::move(image);
        cell.m_textBlockKey = key;
        if (look.blocks) {
            const QString *extra = cell.m_bShowExtra ? &cell.m_paintedStrings[1] : nullptr;
            look.blocks->Insert(BlockContent(cell.m_paintedStrings[0], extra, cell.m_paintedOutput, r, look, colours),
                                {cell.m_textBlock, key, cell.m_paintedTextWidth, QRect()});
        }
    }
    return &cell.m_textBlock;
}

// The smallest rectangle, in item pixels, that holds every pixel of the
// picture that is not fully transparent; empty for none.
QRect InkRect(const QImage &image)
{
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            top = std::min(top, y);
            bottom = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    if (bottom < 0)
        return {};
    // Out to whole item pixels when the picture has more pixels than the item.
    const qreal dpr = image.devicePixelRatio();
    const QPoint from(int(std::floor(left / dpr)), int(std::floor(top / dpr)));
    const QPoint to(int(std::ceil((right + 1) / dpr)), int(std::ceil((bottom + 1) / dpr)));
    return QRect(from, to - QPoint(1, 1));
}

// A screen's corner label: its text in green on a transparent picture, with
// a margin for the glyphs' edges. Drawn again only when the text, the font or
// the pixel ratio changed; a paint copies it over what lies beneath. A screen
// made again takes the picture of one painted before with the same text, so a
// load lays out and draws no label it showed already. Null for an empty label.
constexpr int kLabelMargin = 2;
const QImage *CornerLabel(const CCell &cell, const CellLook &look)
{
    const QString &label = cell.m_strLabel;
    if (label.isEmpty())
        return nullptr;
    const qreal dpr = look.devicePixelRatio;
    QString &painted = cell.m_paintedStrings[4];
    const bool sameText = (painted.constData() == label.constData() && painted.size() == label.size())
                          || painted == label;
    painted = label; // shared again
    const CellTextKey &shown = cell.m_cornerLabelKey;
    if (sameText && !cell.m_cornerLabel.isNull() && shown.fontGeneration == look.generation
        && shown.devicePixelRatio == dpr)
        return &cell.m_cornerLabel;
    TextBlockCache::Content content;
    content.label = label;
    content.pen = kTextGreen.rgb();
    content.cornerLabel = true;
    content.fontGeneration = look.generation;
    content.devicePixelRatio = dpr;
    if (const TextBlockCache::Block *kept = look.blocks ? look.blocks->Find(content) : nullptr) {
        cell.m_cornerLabel = kept->image;
        cell.m_cornerLabelKey = kept->key;
        cell.m_cornerLabelInk = kept->ink;
        cell.m_cornerLabelWidth = kept->textWidth;
        return &cell.m_cornerLabel;
    }
    QStaticText &text = cell.m_paintedTexts[4];
    text.setText(label);
    text.setTextFormat(Qt::PlainText);
    text.prepare(QTransform(), look.font);
    const QSize size(int(std::ceil(text.size().width())) + 2 * kLabelMargin, look.lineHeight() + 2 * kLabelMargin);
    QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(look.font);
    p.setPen(kTextGreen);
    p.drawStaticText(QPoint(kLabelMargin, kLabelMargin), text);
    p.end();
    cell.m_cornerLabelInk = InkRect(image);
    cell.m_cornerLabel = std::move(image);
    cell.m_cornerLabelKey = CellTextKey{size, 0, kTextGreen.rgb(), look.generation, dpr, false};
    cell.m_cornerLabelWidth = text.size().width();
    if (look.blocks)
        look.blocks->Insert(content, {cell.m_cornerLabel, cell.m_cornerLabelKey, cell.m_cornerLabelWidth,
                                      cell.m_cornerLabelInk});
    return &cell.m_cornerLabel;
}

// Copies the part of `image` (placed at `at`, in item pixels) that lies in `area`.
void DrawImagePart(QPainter &painter, const QImage &image, const QRect &at, const QRect &area)
{
    const QRect shown = at.intersected(area);
    if (shown == at) {
        painter.drawImage(at.topLeft(), image);
    } else if (!shown.isEmpty()) {
        const qreal dpr = image.devicePixelRatio();
        if (dpr == 1.0) {
            painter.drawImage(shown.topLeft(), image, shown.translated(-at.topLeft()));
        } else {
            const QRectF source(QPointF(shown.topLeft() - at.topLeft()) * dpr, QSizeF(shown.size()) * dpr);
            painter.drawImage(QRectF(shown), image, source);
        }
    }
}

// The item's face with its text block: the face is filled only where the
// block does not cover it. With a frame colour the item's frame is drawn too,
// only where the block does not already hold it.
void DrawFace(QPainter &painter, const CCell &cell, const EdgeRect &r, const CellLook &look, const QColor &face,
              bool withTexts, const QColor *frame = nullptr, const QRect *part = nullptr)
{
    const QRect whole = r.toQRect();
    const QRect area = part ? whole.intersected(*part) : whole;
    if (area.isEmpty())
        return;
    BlockColours colours;
    colours.background = face.rgb();
    if (frame) {
        colours.frame = frame->rgb();
        colours.framed = true;
    }
    const QImage *block = withTexts ? TextBlock(cell, r, look, face, frame, colours) : nullptr;
    QRect covered;
    if (!block) {
        painter.fillRect(area, face);
    } else {
        const QRect blockRect(whole.topLeft(), cell.m_textBlockKey.size);
        // A block across the item's width leaves a framed face below it that
        // items of one size share: one copy, no fills.
        if (frame && look.pieces && blockRect.width() == whole.width() && blockRect.height() < whole.height()
            && face.alpha() == 255 && frame->alpha() == 255) {
            const QRect below(whole.left(), blockRect.bottom() + 1, whole.width(), whole.height() - blockRect.height());
            const FacePieceCache::Key key{below.size(), colours.background, colours.frame, look.devicePixelRatio};
            if (const QImage *piece = below.intersects(area) ? look.pieces->Piece(key) : nullptr) {
                DrawImagePart(painter, *block, blockRect, area);
                DrawImagePart(painter, *piece, below, area);
                return;
            }
        }
        covered = blockRect.intersected(area);
        FillAround(painter, area, covered, face);
        DrawImagePart(painter, *block, blockRect, area);
    }
    if (!frame)
        return;
    // A strip is a line: what the block does not hold of it is one piece.
    for (QRect strip : FrameStrips(whole)) {
        strip &= area;
        if (strip.isEmpty())
            continue;
        const QRect inside = strip.intersected(covered);
        if (inside == strip)
            continue;
        QRect rest = strip;
        if (!inside.isEmpty()) {
            if (strip.height() == 1)
                rest.setLeft(inside.right() + 1);
            else
                rest.setTop(inside.bottom() + 1);
        }
        painter.fillRect(rest, *frame);
    }
}

} // namespace

QFont CanvasFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setBold(true);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool PaintsOpaque(const CCell &cell)
{
    return cell.isLayer() && !cell.isHidden() && !cell.m_bPictureLook && !(cell.m_bLive && cell.m_sink);
}

void DrawCell(QPainter &painter, const CCell &cell, const CellLook &look, const QRect *part)
{
    if (cell.isHidden())
        return;
    const EdgeRect r = cell.m_rcCanvas.normalized();
    // Only an item with its own border colour converts it.
    const QColor &frame = cell.m_bBorder ? ColorFromRef(cell.m_crBorder) : kFrameOrange;

    if (cell.m_bPictureLook) {
        if (cell.isScreen() && cell.m_bPreviewMode) {
            DottedFrame(painter, r, part);
        } else {
            Frame(painter, r, frame);
        }
        return;
    }

    const EdgeRect outer = cell.isScreen() ? r.grown(cell.m_rcSeamCanvas) : r;
    if (cell.isScreen()) {
        const QColor &face = cell.isSelected() ? look.select : look.screen;
        if (outer != r)
            FillAround(painter, outer.toQRect(), r.toQRect(), look.fill);
        DrawFace(painter, cell, r, look, face, !cell.m_bPreviewMode);
    } else {
        if (cell.m_bLive && cell.m_sink)
            return; // its video window covers it
        // A layer's frame goes with its face, mostly copied with the text block.
        const QColor &face = cell.isSelected() ? look.select : look.fill;
        DrawFace(painter, cell, r, look, face, true, &frame, part);
        return;
    }

    if (cell.m_bBorder) {
        Frame(painter, r, frame);
    } else {
        if (outer != r) // a layer's orange frame would cover the yellow one
            Frame(painter, outer, kFrameYellow);
        Frame(painter, r, kFrameOrange);
    }
}

void DrawScreenExtras(QPainter &painter, const CCell &cell, const CellLook &look, const QRect *area)
{
    if (cell.isHidden() || !cell.isScreen())
        return;
    const EdgeRect r = cell.m_rcCanvas.normalized();
    if (const QImage *label = CornerLabel(cell, look)) {
        // Only where its glyphs are (the rest is transparent), cut to the
        // screen (and the area) by hand: a clip per screen costs more than
        // the label.
        const QPoint at(r.right - 2 - int(cell.m_cornerLabelWidth) - kLabelMargin,
                        r.bottom - 2 - look.lineHeight() - kLabelMargin);
        QRect shown = cell.m_cornerLabelInk.translated(at).intersected(r.toQRect());
        if (area)
            shown &= *area;
        if (!shown.isEmpty()) {
            const qreal dpr = look.devicePixelRatio;
            const QRectF source(QPointF(shown.topLeft() - at) * dpr, QSizeF(shown.size()) * dpr);
            painter.drawImage(QRectF(shown), *label, source);
        }
    }

    if (!cell.m_bPreviewMode)
        return;
    const SplitLines lines = SplitLinesOf(r, cell.m_nSplitType);
    if (lines.xs.empty() && lines.ys.empty())
        return; // no pen set for nothing
    painter.setPen(SplitLinePen());
    for (int x : lines.xs)
        painter.drawLine(x, r.top, x, r.bottom);
    for (int y : lines.ys)
        painter.drawLine(r.left, y, r.right, y);
}

} // namespace slate
