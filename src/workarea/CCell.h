#pragma once

#include "device/tables/PortId.h"
#include "workarea/CanvasZoom.h"
#include "workarea/CellVideoSink.h"
#include "workarea/EdgeRect.h"

#include <QImage>
#include <QRgb>
#include <QSize>
#include <QStaticText>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace slate {

// How the canvas names an item, so that nothing holds a pointer to it that
// could outlive it: a layer by its number, a screen by its output port.
struct CellKey {
    bool screen = false;
    int value = -1; // layer number, or the output PortId's identity bits

    static CellKey Layer(int layerId) { return {false, layerId}; }
    static CellKey Screen(PortId port) { return {true, port & kPortIdentityMask}; }
    friend bool operator==(const CellKey &, const CellKey &) = default;
};

// What an item's painted text block depends on besides its texts.
struct CellTextKey {
    QSize size;
    QRgb background = 0;
    QRgb pen = 0;
    int fontGeneration = -1;
    qreal devicePixelRatio = 0;
    bool extra = false;
    // The item's frame where the block meets the item's edges (a layer's),
    // and which edges those are; 0 edges for none.
    QRgb frame = 0;
    int frameEdges = 0;
    friend bool operator==(const CellTextKey &, const CellTextKey &) = default;
};

inline constexpr std::uint32_t kDefaultBorderColor = 0x009CEF; // COLORREF (orange)
inline constexpr int kScreenLayerId = 0xFFFF;

// The laid-out texts of an item (label, extra, position, size, a screen's
// corner label), made at the first use: a QStaticText allocates as it is
// made, and an item that takes a kept text block never lays a text out.
class PaintedTexts {
public:
    PaintedTexts() = default;
    PaintedTexts(const PaintedTexts &other)
        : m_texts(other.m_texts ? std::make_unique<std::array<QStaticText, 5>>(*other.m_texts) : nullptr)
    {
    }
    PaintedTexts &operator=(const PaintedTexts &other)
    {
        if (this != &other)
            m_texts = other.m_texts ? std::make_unique<std::array<QStaticText, 5>>(*other.m_texts) : nullptr;
        return *this;
    }
    void Reset() { m_texts.reset(); }
    QStaticText &operator[](std::size_t i) const
    {
        if (!m_texts)
            m_texts = std::make_unique<std::array<QStaticText, 5>>();
        return (*m_texts)[i];
    }

private:
    mutable std::unique_ptr<std::array<QStaticText, 5>> m_texts;
};

// One item of the canvas: a screen (the display area of an output) or a layer
// (a window showing an input). Keeps its rectangle in canvas pixels and in
// output pixels, with the remainders that make the conversion exact. A field
// added here is reset in Renew() too (but the remembered placement and label
// and, for an item back under its own key, what it painted).
class CCell {
public:
    enum Flag : std::uint32_t { kSelected = 1, kHidden = 2 };

    CCell() = default;
    explicit CCell(const EdgeRect &canvas) : m_rcCanvas(canvas) {}

    bool isScreen() const { return m_bScreen; }
    bool isLayer() const { return !m_bScreen; }
    bool isSelected() const { return m_nFlags & kSelected; }
    bool isHidden() const { return m_nFlags & kHidden; }
    void setSelected(bool on) { m_nFlags = on ? (m_nFlags | kSelected) : (m_nFlags & ~kSelected); }
    void setHidden(bool on) { m_nFlags = on ? (m_nFlags | kHidden) : (m_nFlags & ~kHidden); }
    CellKey key() const { return m_bScreen ? CellKey::Screen(m_nPortId) : CellKey::Layer(m_nLayerId); }
    // A screen in preview mode shows the picture look and can't be picked.
    bool isPickable() const { return !isHidden() && (isLayer() || !m_bPreviewMode); }

    // Whether the normalised canvas rectangles have a non-empty intersection.
    bool Intersects(const EdgeRect &r) const { return IntersectsNonEmpty(m_rcCanvas.normalized(), r.normalized()); }

    // "Pos:[%d,%d]" and "Size:[%d,%d]" of the output rectangle.
    QString PosText() const;
    QString SizeText() const;

    // The part of the preview picture that shows the part rectangle of the
    // full one; nothing when full has no width or height.
    void SetSourceCrop(const EdgeRect &full, const EdgeRect &part);

    // Every field as a new item has it, in the allocation this one holds,
    // but the label: whoever makes the item sets that, and an equal one is
    // kept without a string of its own. With keepPainted (the item comes back
    // under its own key) its painted texts and pictures stay too: a paint
    // checks them against what the item shows and only then takes them, so
    // an item made again as it was lays out and looks up nothing.
    void Renew(bool keepPainted = false);
    // The painted texts and pictures as a new item has them.
    void ForgetPainted();

    std::uint32_t m_nFlags = 0;
    EdgeRect m_rcCanvas;
    EdgeRect m_rcSeamCanvas; // screens: seam widths left, top, right, bottom
    ZoomRemainders m_remainders;
    PortId m_nPortId = kNoPort; // a screen's output, a layer's source
    bool m_bPictureLook = false;
    bool m_bScreen = false;
    // Screens: preview view. Layers: locked (can't be moved, sized or banded).
    bool m_bPreviewMode = false;
    QString m_strLabel;
    int m_nLayerId = kScreenLayerId;
    EdgeRect m_rcSavedCanvas; // before the last double-click growth
    EdgeRect m_rcOutput; // output pixels, normalised, left and top >= 0
    EdgeRect m_rcSeamOutput;
    EdgeRect m_rcSavedOutput;
    QString m_strExtra;
    bool m_bShowExtra = false;
    std::uint32_t m_crBorder = kDefaultBorderColor; // COLORREF
    bool m_bBorder = false;
    bool m_bShowPicture = false;
    int m_nSplitType = 0;
    int m_nQuarter = 0; // layers: the 4K area of the source, as stored in the layer
    VideoRect m_rcSource; // shown part of the preview picture

    // Live preview (layers): the video window's sink, the bound stream.
    std::shared_ptr<CellVideoSink> m_sink;
    int m_nStream = -1;
    bool m_bLive = false;
    bool m_bSurfaceHidden = false; // video window hidden by the work area's buttons

    // What a load sets of a renewed item lies ahead of what it painted, so
    // that making an item again touches as little of it as it can.

    // The key of the label last made with one (KeyedLabel), and that label,
    // shared: while the item's label is still that string, an item made again
    // from the same key keeps it. Renew() keeps them too.
    std::uint64_t m_labelKey = 0;
    QString m_keyedLabel;

    // The item's last conversions to the canvas, as made and clamped into the
    // client, with all they were made from: an item made or placed again as
    // it was (every item at a load) takes the result without converting.
    // Renew() keeps them: one is only used when everything it was made from
    // is the same again.
    struct Placement {
        EdgeRect output;
        EdgeRect client;
        CanvasZoom zoom;
        ZoomRemainders before;
        ZoomRemainders after;
        EdgeRect canvas;
        bool valid = false;
    };
    std::array<Placement, 2> m_placements; // clamped (every layer at a load), unclamped

    // Laid-out texts of the last paint (label, extra, position, size, and a
    // screen's corner label), so a repaint only lays out what changed.
    PaintedTexts m_paintedTexts;
    mutable qreal m_paintedTextWidth = 0; // the widest of the block's lines
    mutable std::array<QString, 5> m_paintedStrings; // their texts, shared with the item's
    // Texts of the block (bits 0-3) taken with a kept block but not laid out
    // yet: laid out only when the block must be drawn again.
    mutable std::uint8_t m_textsToLayOut = 0;
    mutable EdgeRect m_paintedOutput; // what the position and size texts show
    // The text lines as last painted over the fill, and what they were painted for.
    mutable QImage m_textBlock;
    mutable CellTextKey m_textBlockKey;
    // A screen's corner label, drawn once over a transparent picture, and the
    // part of it (in item pixels) the glyphs cover: only that is drawn.
    mutable QImage m_cornerLabel;
    mutable CellTextKey m_cornerLabelKey;
    mutable QRect m_cornerLabelInk;
    mutable qreal m_cornerLabelWidth = 0; // of its text
};

using CellList = std::vector<std::unique_ptr<CCell>>;

} // namespace slate
