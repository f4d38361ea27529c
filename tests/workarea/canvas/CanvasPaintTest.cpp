// The canvas keeps painted text blocks and repaints only what a drag step
// changed; what it shows must still be what a fresh paint of the same state
// shows.
#include "workarea/CPictureCtrl.h"

#include "controls/SkinColors.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QStaticText>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

using namespace slate;

namespace {

constexpr QSize kView(480, 320);

// Remembers what the canvas asked to repaint.
class RecordingCanvas : public CPictureCtrl {
public:
    QRegion dirty;

protected:
    void OnRedraw(const EdgeRect &area) override
    {
        dirty += area.isEmpty() ? rect() : area.normalized().grown(2, 2, 2, 2).toQRect();
        CPictureCtrl::OnRedraw(area);
    }
};

void AddLayers(CanvasModel &model)
{
    model.AddLayerCell(600, 300, 100, 100, QStringLiteral("Layer-1 : Src.:1-HDMI A"), 0, 0x1801, 0);
    model.AddLayerCell(300, 250, 1400, 400, QStringLiteral("Layer-2 : Src.:2-HDMI A"), 1, 0x1802, 0);
}

// A canvas of kView at zoom 5, nothing on it yet.
CanvasModel &Blank(CPictureCtrl &control, bool grid = false)
{
    control.resize(kView);
    if (grid)
        control.SetGrid(true);
    CanvasModel &model = control.model();
    model.SetClient({0, 0, kView.width(), kView.height()});
    model.SetZooms({5, 5}, {5, 5});
    return model;
}

// Two screens side by side at zoom 5 and two layers over them; in the layer
// view the screens are frames that can't be picked, in the output view the
// layers are hidden.
void Fill(CPictureCtrl &control, bool layerView = true)
{
    CanvasModel &model = Blank(control, true);
    model.AddScreenCell(1000, 800, QStringLiteral("Screen-1:1-DVI A"), 0, 0, PortId(0x0200));
    model.AddScreenCell(1000, 800, QStringLiteral("Screen-2:2-DVI A"), 1000, 0, PortId(0x0201));
    AddLayers(model);
    for (const auto &cell : model.items()) {
        if (cell->isScreen())
            cell->m_bPictureLook = cell->m_bPreviewMode = layerView;
        else
            cell->setHidden(!layerView);
    }
}

void Paint(CPictureCtrl &control, QImage &frame, const QRegion &region)
{
    QPainter painter(&frame);
    control.render(&painter, region.boundingRect().topLeft(), region, QWidget::DrawChildren);
}

QImage FullPaint(CPictureCtrl &control)
{
    QImage frame(kView, QImage::Format_RGB32);
    frame.fill(Qt::magenta);
    Paint(control, frame, QRegion(QRect(QPoint(), kView)));
    return frame;
}

struct Change {
    const char *name;
    std::function<void(CCell &)> apply;
};

const Change kLayerChanges[] = {
        {"label", [](CCell &c) { c.m_strLabel = QStringLiteral("Layer-1 : Src.:3-DP"); }},
        {"output position", [](CCell &c) { c.m_rcOutput = c.m_rcOutput.offset(7, 3); }},
        {"output size", [](CCell &c) { c.m_rcOutput.right += 40; }},
        {"selected", [](CCell &c) { c.setSelected(true); }},
        {"locked (green text)", [](CCell &c) { c.m_bPreviewMode = true; }},
        {"extra line", [](CCell &c) { c.m_strExtra = QStringLiteral("B"), c.m_bShowExtra = true; }},
        {"smaller on the canvas", [](CCell &c) { c.m_rcCanvas = {20, 20, 60, 40}; }},
};

TEST(CanvasPaint, AKeptTextBlockFollowsEveryChangeOfItsItem)
{
    for (const Change &change : kLayerChanges) {
        SCOPED_TRACE(change.name);
        RecordingCanvas kept;
        Fill(kept);
        FullPaint(kept); // lays the texts out once
        change.apply(*kept.model().FindLayer(0));

        RecordingCanvas fresh;
        Fill(fresh);
        change.apply(*fresh.model().FindLayer(0));
        EXPECT_EQ(FullPaint(kept), FullPaint(fresh));
    }
}

// Items made again as they were (a project loaded once more) show the blocks
// painted for their twins without drawing them again; what they show, then
// and after any change, is what a fresh paint shows.
TEST(CanvasPaint, AnItemMadeAgainTakesItsTwinsBlockAndFollowsEveryChange)
{
    for (const Change &change : kLayerChanges) {
        SCOPED_TRACE(change.name);
        RecordingCanvas kept;
        Fill(kept);
        FullPaint(kept);
        const qint64 painted = kept.model().FindLayer(0)->m_textBlock.cacheKey();
        kept.model().RemoveAllLayerCells();
        AddLayers(kept.model());
        RecordingCanvas fresh;
        Fill(fresh);
        EXPECT_EQ(FullPaint(kept), FullPaint(fresh));
        EXPECT_EQ(kept.model().FindLayer(0)->m_textBlock.cacheKey(), painted); // not drawn again

        change.apply(*kept.model().FindLayer(0));
        change.apply(*fresh.model().FindLayer(0));
        EXPECT_EQ(FullPaint(kept), FullPaint(fresh));
    }
}

// A block is kept by the item's output rectangle, not by its formatted
// position and size lines: an item made again where its output moved, even
// by a pixel its canvas rectangle does not show, shows its own numbers; made
// again with another label (another project's layer), its own label.
TEST(CanvasPaint, AnItemMadeAgainElsewhereShowsItsOwnPositionAndSize)
{
    const QString label = QStringLiteral("Layer-1 : Src.:1-HDMI A");
    const struct {
        const char *name;
        int x, y, w, h;
        QString label;
    } moves[] = {{"left", 101, 100, 600, 300, label},
                 {"top", 100, 102, 600, 300, label},
                 {"width", 100, 100, 601, 300, label},
                 {"height", 100, 100, 600, 299, label},
                 {"label", 100, 100, 600, 300, QStringLiteral("Layer-1 : Src.:2-DP")}};
    for (const auto &move : moves) {
        SCOPED_TRACE(move.name);
        RecordingCanvas kept;
        Fill(kept);
        FullPaint(kept);
        kept.model().RemoveAllLayerCells();
        kept.model().AddLayerCell(move.w, move.h, move.x, move.y, move.label, 0, 0x1801, 0);
        RecordingCanvas fresh;
        Blank(fresh, true).AddLayerCell(move.w, move.h, move.x, move.y, move.label, 0, 0x1801, 0);
        EXPECT_EQ(FullPaint(kept).copy(kept.model().FindLayer(0)->m_rcCanvas.toQRect()),
                  FullPaint(fresh).copy(fresh.model().FindLayer(0)->m_rcCanvas.toQRect()));
    }
}

CCell &FirstScreen(CPictureCtrl &control)
{
    for (const auto &cell : control.model().items())
        if (cell->isScreen())
            return *cell;
    throw std::logic_error("no screen");
}

TEST(CanvasPaint, AKeptCornerLabelFollowsItsScreen)
{
    const Change changes[] = {
        {"label", [](CCell &c) { c.m_strLabel = QStringLiteral("Screen-1:1-HDMI B, a longer name"); }},
        {"no label", [](CCell &c) { c.m_strLabel.clear(); }},
        {"smaller on the canvas", [](CCell &c) { c.m_rcCanvas = {0, 0, 90, 30}; }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        RecordingCanvas kept;
        Fill(kept);
        FullPaint(kept);
        change.apply(FirstScreen(kept));

        RecordingCanvas fresh;
        Fill(fresh);
        change.apply(FirstScreen(fresh));
        EXPECT_EQ(FullPaint(kept), FullPaint(fresh));
    }
}

// Screens made again as they were (a project loaded once more) take the
// corner labels painted for their twins; what they show, then and after any
// change, is what a fresh paint shows. In the output view, where the labels
// sit over the screens' faces.
TEST(CanvasPaint, AScreenMadeAgainTakesItsTwinsCornerLabelAndFollowsEveryChange)
{
    const Change changes[] = {
        {"none", [](CCell &) {}},
        {"label", [](CCell &c) { c.m_strLabel = QStringLiteral("Screen-1:1-HDMI B, a longer name"); }},
        {"label of the other screen", [](CCell &c) { c.m_strLabel = QStringLiteral("Screen-2:2-DVI A"); }},
        {"no label", [](CCell &c) { c.m_strLabel.clear(); }},
        {"smaller on the canvas", [](CCell &c) { c.m_rcCanvas = {0, 0, 90, 30}; }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        RecordingCanvas kept;
        Fill(kept, false);
        FullPaint(kept);
        const qint64 painted = FirstScreen(kept).m_cornerLabel.cacheKey();
        kept.model().RemoveAllCells();
        Fill(kept, false);
        RecordingCanvas fresh;
        Fill(fresh, false);
        EXPECT_EQ(FullPaint(kept), FullPaint(fresh));
        EXPECT_EQ(FirstScreen(kept).m_cornerLabel.cacheKey(), painted); // not drawn again

        change.apply(FirstScreen(kept));
        change.apply(FirstScreen(fresh));
        EXPECT_EQ(FullPaint(kept), FullPaint(fresh));
    }
}

// A layer's look drawn straight onto the frame, without kept pictures: its
// face, its text lines cut to their width and to the layer, then its frame.
void DrawLayerStraight(QPainter &painter, const CCell &cell, const CellLook &look)
{
    const QRect r = cell.m_rcCanvas.normalized().toQRect();
    painter.fillRect(r, cell.isSelected() ? look.select : look.fill);
    QStringList lines{cell.m_strLabel};
    if (cell.m_bShowExtra)
        lines << cell.m_strExtra;
    lines << cell.PosText() << cell.SizeText();
    std::vector<QStaticText> texts;
    qreal width = 0;
    for (const QString &line : lines) {
        QStaticText &text = texts.emplace_back(line);
        text.setTextFormat(Qt::PlainText);
        text.prepare(QTransform(), look.font);
        width = std::max(width, text.size().width());
    }
    painter.save();
    painter.setClipRect(QRect(r.topLeft(), QSize(int(std::ceil(width)) + 2, int(lines.size()) * look.lineHeight())) & r);
    painter.setFont(look.font);
    painter.setPen(cell.isSelected() || !cell.m_bPreviewMode ? QColor(Qt::black) : QColor(0, 128, 0));
    for (std::size_t i = 0; i < texts.size(); ++i)
        painter.drawStaticText(r.topLeft() + QPoint(2, int(i) * look.lineHeight()), texts[i]);
    painter.restore();
    const QColor frame = cell.m_bBorder ? ColorFromRef(cell.m_crBorder) : QColor(239, 156, 0);
    const int w = r.width(), h = r.height();
    painter.fillRect(QRect(r.left(), r.top(), w, 1), frame);
    painter.fillRect(QRect(r.left(), r.bottom(), w, 1), frame);
    painter.fillRect(QRect(r.left(), r.top(), 1, h), frame);
    painter.fillRect(QRect(r.right(), r.top(), 1, h), frame);
}

// Whatever part of a layer the canvas keeps as a picture (its texts only, or
// the whole layer when the texts fill most of it), the layer looks as if
// drawn straight onto the frame.
TEST(CanvasPaint, ALayerLooksAsIfDrawnStraightOntoTheFrame)
{
    const struct Case {
        const char *name;
        EdgeRect rect;
        std::function<void(CCell &)> apply;
    } cases[] = {
        {"much larger than its texts", {10, 10, 410, 290}, [](CCell &) {}},
        {"a little larger than its texts", {10, 10, 130, 70}, [](CCell &) {}},
        {"as large as its texts", {10, 10, 130, 61}, [](CCell &) {}},
        {"narrower than its texts", {10, 10, 70, 80}, [](CCell &) {}},
        {"lower than its texts", {10, 10, 300, 30}, [](CCell &) {}},
        {"one pixel", {10, 10, 11, 11}, [](CCell &) {}},
        {"selected", {10, 10, 130, 70}, [](CCell &c) { c.setSelected(true); }},
        {"locked (green text)", {10, 10, 410, 290}, [](CCell &c) { c.m_bPreviewMode = true; }},
        {"own border colour", {10, 10, 130, 70}, [](CCell &c) { c.m_bBorder = true, c.m_crBorder = 0x3366CC; }},
        {"extra line", {10, 10, 130, 90}, [](CCell &c) { c.m_strExtra = QStringLiteral("B"), c.m_bShowExtra = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        CanvasModel &model = Blank(canvas);
        model.AddLayerCell(600, 300, 100, 100, QStringLiteral("Layer-1 : Src.:1-HDMI A"), 0, 0x1801, 0);
        CCell &layer = *model.FindLayer(0);
        layer.m_rcCanvas = c.rect;
        c.apply(layer);
        const QImage shown = FullPaint(canvas);

        QImage straight(kView, QImage::Format_RGB32);
        straight.fill(Qt::black);
        QPainter painter(&straight);
        DrawLayerStraight(painter, layer, canvas.look());
        painter.end();
        EXPECT_EQ(shown, straight);
    }
}

// Layers narrower than their texts share the framed face below their text
// blocks: alike, selected, with their own border colour, of another height,
// partly hidden by another; and again after each changed its look.
TEST(CanvasPaint, LayersSharingTheFaceBelowTheirTextsLookAsIfDrawnStraight)
{
    RecordingCanvas canvas;
    CanvasModel &model = Blank(canvas);
    const struct {
        int w, h, x, y;
    } layers[] = {
        {300, 600, 100, 100},  // on top of layer 5
        {300, 600, 450, 100},  // selected
        {300, 600, 800, 100},  // its own border colour
        {300, 600, 1150, 100}, // as layer 1
        {300, 700, 1500, 100}, // taller
        {300, 600, 200, 400},  // its top left hidden by layer 1
    };
    int id = 0;
    for (const auto &l : layers)
        model.AddLayerCell(l.w, l.h, l.x, l.y, QStringLiteral("Layer-%1 : Src.:1-HDMI A").arg(id + 1), id, 0x1801, 0),
            ++id;
    model.FindLayer(1)->setSelected(true);
    model.FindLayer(2)->m_bBorder = true;
    model.FindLayer(2)->m_crBorder = 0x3366CC;
    const auto straight = [&] {
        QImage frame(kView, QImage::Format_RGB32);
        frame.fill(Qt::black);
        QPainter painter(&frame);
        for (auto it = model.items().rbegin(); it != model.items().rend(); ++it)
            DrawLayerStraight(painter, **it, canvas.look());
        return frame;
    };
    // The blocks span the layers' width and leave a face below them.
    const QImage first = FullPaint(canvas);
    const CCell &top = *model.FindLayer(0);
    ASSERT_EQ(top.m_textBlockKey.size.width(), top.m_rcCanvas.width());
    ASSERT_LT(top.m_textBlockKey.size.height(), top.m_rcCanvas.height());
    EXPECT_EQ(first, straight());

    model.FindLayer(1)->setSelected(false);
    model.FindLayer(3)->setSelected(true);
    model.FindLayer(0)->m_bBorder = true;
    model.FindLayer(0)->m_crBorder = 0x3366CC;
    model.FindLayer(4)->m_rcCanvas.bottom -= 7;
    EXPECT_EQ(FullPaint(canvas), straight());
}

// Layers overlapping in every way: the canvas leaves out what the layers
// above hide (and the grid beneath them), and shows what painting every layer
// whole, bottom first, over the grid shows.
TEST(CanvasPaint, LayersHiddenByTheOnesAboveLookTheSame)
{
    RecordingCanvas canvas;
    CanvasModel &model = Blank(canvas, true);
    const struct {
        int w, h, x, y;
    } layers[] = {
        {600, 300, 100, 100}, // on top
        {900, 300, 400, 100}, // its left band hidden
        {600, 700, 300, 50},  // hidden in the middle only
        {300, 300, 150, 120}, // hidden whole
        {500, 400, 1200, 900},
        {700, 200, 1300, 1000}, // its top band hidden
    };
    int id = 0;
    for (const auto &l : layers)
        model.AddLayerCell(l.w, l.h, l.x, l.y, QStringLiteral("Layer-%1 : Src.:1-HDMI A").arg(id + 1), id, 0x1801, 0),
            ++id;
    model.FindLayer(4)->m_bBorder = true;
    model.FindLayer(2)->setSelected(true);
    const QImage shown = FullPaint(canvas);
    ASSERT_NE(shown.pixelColor(30, 50), QColor(Qt::black)); // the top layer's face

    RecordingCanvas empty;
    empty.resize(kView);
    empty.SetGrid(true);
    empty.model().SetClient({0, 0, kView.width(), kView.height()});
    QImage whole = FullPaint(empty);
    ASSERT_EQ(whole.pixelColor(40, 40), QColor(Qt::white)); // a grid point
    QPainter painter(&whole);
    for (auto it = model.items().rbegin(); it != model.items().rend(); ++it)
        DrawCell(painter, **it, canvas.look());
    painter.end();
    EXPECT_EQ(shown, whole);
}

// A window over the canvas leaves it a region with a hole: around it the
// canvas shows what a full paint shows, under it nothing is drawn. Holes
// across layers, a screen's edge and its corner label, in both views.
TEST(CanvasPaint, AroundAWindowOverItTheCanvasShowsAFullPaintAndNothingUnderIt)
{
    const struct {
        const char *name;
        bool layerView;
        QRect hole;
    } cases[] = {
        {"across layers", true, {70, 30, 200, 120}},
        {"over a screen's edge and corner label", true, {150, 100, 80, 90}},
        {"at the view's corner", true, {0, 0, 90, 60}},
        {"screens view", false, {70, 30, 200, 120}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingCanvas canvas;
        Fill(canvas, c.layerView);
        const QImage full = FullPaint(canvas);
        const QRegion around = QRegion(QRect(QPoint(), kView)) - QRegion(c.hole);
        ASSERT_GT(around.rectCount(), 1);
        QImage frame(kView, QImage::Format_RGB32);
        frame.fill(Qt::magenta);
        Paint(canvas, frame, around);
        QImage expected = full;
        QPainter painter(&expected);
        painter.fillRect(c.hole, Qt::magenta);
        painter.end();
        EXPECT_EQ(frame, expected);
    }
}

// In the layer view a screen is a dotted frame: one green dot in three along
// each side from its top-left corner, nothing between; painted whole and
// around a window over the canvas alike.
TEST(CanvasPaint, AScreensDottedFrameIsOneGreenDotInThree)
{
    RecordingCanvas canvas;
    CanvasModel &model = Blank(canvas);
    model.AddScreenCell(1000, 800, QString(), 50, 100, PortId(0x0200)); // no corner label
    CCell &screen = *model.items().front();
    screen.m_bPictureLook = screen.m_bPreviewMode = true;
    const QRect r = screen.m_rcCanvas.normalized().toQRect();
    ASSERT_FALSE(r.isEmpty());

    QImage expected(kView, QImage::Format_RGB32);
    expected.fill(Qt::black);
    const QRgb green = qRgb(0, 128, 0);
    for (int x = 0; x < r.width(); x += 3) {
        expected.setPixel(r.left() + x, r.top(), green);
        expected.setPixel(r.left() + x, r.bottom(), green);
    }
    for (int y = 0; y < r.height(); y += 3) {
        expected.setPixel(r.left(), r.top() + y, green);
        expected.setPixel(r.right(), r.top() + y, green);
    }
    EXPECT_EQ(FullPaint(canvas), expected);

    const QRect hole(r.left() + 20, r.top() - 5, 60, r.height() + 10); // across the top and bottom sides
    QImage frame(kView, QImage::Format_RGB32);
    frame.fill(Qt::magenta);
    Paint(canvas, frame, QRegion(QRect(QPoint(), kView)) - QRegion(hole));
    QPainter painter(&expected);
    painter.fillRect(hole, Qt::magenta);
    painter.end();
    EXPECT_EQ(frame, expected);
}

TEST(CanvasPaint, ADragStepRepaintsAllItChanged)
{
    // Dragging a layer, then a screen past a neighbour's edge (the snap guide
    // appears and goes): the old frame with only the asked-for part painted
    // again equals a full paint.
    struct Drag {
        const char *name;
        bool layerView;
        QPoint grab;
        QPoint steps[4];
    } drags[] = {
        {"layer", true, {60, 40}, {{64, 42}, {70, 45}, {90, 60}, {91, 60}}},
        {"layer to a screen edge", true, {60, 40}, {{110, 40}, {118, 40}, {121, 40}, {140, 40}}},
        {"screen", false, {100, 100}, {{104, 100}, {108, 101}, {99, 100}, {60, 100}}},
    };
    for (const Drag &drag : drags) {
        SCOPED_TRACE(drag.name);
        RecordingCanvas canvas;
        Fill(canvas, drag.layerView);
        QImage frame = FullPaint(canvas);
        QMouseEvent press(QEvent::MouseButtonPress, drag.grab, canvas.mapToGlobal(drag.grab), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &press);
        for (const QPoint &p : drag.steps) {
            canvas.dirty = QRegion();
            QMouseEvent move(QEvent::MouseMove, p, canvas.mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&canvas, &move);
            ASSERT_FALSE(canvas.dirty.isEmpty());
            EXPECT_NE(canvas.dirty.boundingRect(), canvas.rect()); // not the whole view
            Paint(canvas, frame, canvas.dirty & canvas.rect());
            EXPECT_EQ(frame, FullPaint(canvas)) << "step to " << p.x() << "," << p.y();
        }
        QMouseEvent release(QEvent::MouseButtonRelease, drag.steps[3], canvas.mapToGlobal(drag.steps[3]),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&canvas, &release);
    }
}

} // namespace
