#include "CanvasFixture.h"

#include "device/tables/LayerInfo.h"
#include "workarea/CanvasLabels.h"
#include "workarea/ClampRect.h"
#include "workarea/OverlapLimits.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

using namespace slate;
using namespace slate::test;

namespace {

std::vector<int> Order(const CanvasModel &model)
{
    std::vector<int> ids;
    for (const auto &cell : model.items())
        ids.push_back(cell->isScreen() ? -int(cell->m_nPortId) - 1 : cell->m_nLayerId);
    return ids;
}

TEST(CanvasModel, LayersSortedBelowScreens)
{
    CanvasModel model;
    UseUnitZoom(model);
    AddLayer(model, 2, {0, 0, 10, 10});
    AddScreen(model, 0x0001, {0, 0, 100, 100});
    AddLayer(model, 7, {0, 0, 10, 10});
    AddScreen(model, 0x0002, {100, 0, 200, 100});
    AddLayer(model, 5, {0, 0, 10, 10});
    EXPECT_EQ(Order(model), (std::vector<int>{2, 5, 7, -2, -3}));
    AddLayer(model, 0, {0, 0, 10, 10});
    EXPECT_EQ(Order(model).front(), 0);
    // A layer added again is reused and keeps one place.
    AddLayer(model, 7, {50, 50, 60, 60});
    EXPECT_EQ(Order(model), (std::vector<int>{0, 2, 5, 7, -2, -3}));
    EXPECT_EQ(model.FindLayer(7)->m_rcOutput, (EdgeRect{50, 50, 60, 60}));
    EXPECT_EQ(model.FirstLayerId(), 0);
    EXPECT_EQ(model.LastLayerId(), 7);
}

TEST(CanvasModel, FindCellAtTopmostPickableItem)
{
    CanvasModel model;
    UseUnitZoom(model);
    EXPECT_EQ(model.FindCellAt({5, 5}), nullptr);
    AddLayer(model, 1, {10, 10, 50, 50});
    CCell *screen = AddScreen(model, 0x0001, {0, 0, 100, 100});
    EXPECT_EQ(model.FindCellAt({20, 20}), screen); // screens lie above layers
    screen->m_bPreviewMode = true;
    EXPECT_EQ(model.FindCellAt({20, 20}), model.FindLayer(1));
    EXPECT_EQ(model.FindCellAt({50, 20}), nullptr); // right edge is outside
    model.FindLayer(1)->setHidden(true);
    EXPECT_EQ(model.FindCellAt({20, 20}), nullptr);
}

TEST(CanvasModel, StableKeysSurviveDeletion)
{
    CanvasModel model;
    UseUnitZoom(model);
    CCell *layer = AddLayer(model, 3, {10, 10, 50, 50});
    model.SelectCell(layer);
    EXPECT_TRUE(layer->isSelected());
    const CellKey key = layer->key();
    model.RemoveCell(key);
    EXPECT_EQ(model.current(), nullptr);
    EXPECT_EQ(model.Find(key), nullptr);
    model.RemoveCell(key); // twice: nothing
    EXPECT_TRUE(model.items().empty());
    // The same layer number made again is a new item under the same key.
    AddLayer(model, 3, {0, 0, 5, 5});
    EXPECT_NE(model.Find(key), nullptr);
    // A screen's key ignores bit 15 of its port.
    AddScreen(model, 0x0081, {0, 0, 5, 5});
    EXPECT_NE(model.Find(CellKey::Screen(0x8081)), nullptr);
}

// Items are found by key without a scan: through adds, reuses, a screen
// added twice, removals, renumbering and clearing, each key still names the
// item a scan in list order finds first.
TEST(CanvasModel, FindNamesWhatAScanFindsThroughEveryChange)
{
    CanvasModel model;
    UseUnitZoom(model);
    const auto scan = [&model](const CellKey &key) -> CCell * {
        for (const auto &cell : model.items())
            if (cell->key() == key)
                return cell.get();
        return nullptr;
    };
    const auto agree = [&](const char *step) {
        for (int id = 0; id < 12; ++id)
            EXPECT_EQ(model.FindLayer(id), scan(CellKey::Layer(id))) << step << " layer " << id;
        // Numbers outside the layer table are found as well.
        for (int id : {-1, kLayerCount, kLayerCount + 5})
            EXPECT_EQ(model.FindLayer(id), scan(CellKey::Layer(id))) << step << " layer " << id;
        for (PortId port : {PortId(0x0201), PortId(0x0202), PortId(0x0203)})
            EXPECT_EQ(model.FindScreen(port), scan(CellKey::Screen(port))) << step << " screen " << port;
    };
    for (int id : {5, 1, 9, 0, kLayerCount + 5})
        AddLayer(model, id, {0, 0, 10, 10});
    AddScreen(model, 0x0201, {0, 0, 100, 100});
    CCell *firstTwin = AddScreen(model, 0x0202, {0, 0, 100, 100});
    AddScreen(model, 0x0202, {100, 0, 200, 100});
    agree("added");
    EXPECT_EQ(model.FindScreen(0x0202), firstTwin);
    AddLayer(model, 9, {5, 5, 20, 20});
    agree("reused");
    model.RemoveCell(CellKey::Screen(0x0202));
    agree("first twin removed");
    EXPECT_NE(model.FindScreen(0x0202), nullptr);
    model.RemoveCell(CellKey::Layer(1));
    agree("layer removed");
    model.RenumberLayerCells([](int id) { return 11 - id; });
    agree("renumbered");
    EXPECT_NE(model.FindLayer(11), nullptr);
    model.RemoveAllLayerCells();
    agree("layers removed");
    AddLayer(model, 2, {0, 0, 10, 10});
    model.RemoveAllCells();
    agree("cleared");
}

// Every layer item goes, each told to the observer while the list still
// holds them all; the screens stay in the order they were added.
TEST(CanvasModel, RemovingAllLayersTellsEachAndKeepsTheScreens)
{
    struct Removals : CanvasModelObserver {
        const CanvasModel *model = nullptr;
        std::vector<int> removed;
        std::vector<std::size_t> sizes;
        void OnCellRemoving(CCell &cell) override
        {
            removed.push_back(cell.isScreen() ? -1 : cell.m_nLayerId);
            sizes.push_back(model->items().size());
        }
    } seen;
    CanvasModel model;
    UseUnitZoom(model);
    seen.model = &model;
    model.SetObserver(&seen);
    for (int id : {4, 0, 9})
        AddLayer(model, id, {0, 0, 10, 10});
    AddScreen(model, 0x0203, {0, 0, 100, 100});
    AddScreen(model, 0x0201, {100, 0, 200, 100});
    model.SelectCell(model.FindLayer(4));
    model.RemoveAllLayerCells();
    EXPECT_EQ(seen.removed, (std::vector<int>{0, 4, 9}));
    EXPECT_EQ(seen.sizes, (std::vector<std::size_t>{5, 5, 5}));
    EXPECT_EQ(Order(model), (std::vector<int>{-0x0204, -0x0202}));
    EXPECT_EQ(model.current(), nullptr);
    for (int id : {0, 4, 9})
        EXPECT_EQ(model.FindLayer(id), nullptr);
    EXPECT_NE(model.FindScreen(0x0201), nullptr);
}

// Layer items made in one pass: each is reported made, but the new order
// and the repaint reach the observer once, when the batch ends, with the
// items in layer order ahead of the screens by then.
TEST(CanvasModel, ABatchRestacksAndRepaintsOnce)
{
    struct Counting : CanvasModelObserver {
        const CanvasModel *model = nullptr;
        int added = 0, orders = 0, redraws = 0;
        std::vector<int> orderTold;
        void OnLayerCellAdded(CCell &) override { ++added; }
        void OnLayerOrderChanged() override
        {
            ++orders;
            orderTold = Order(*model);
        }
        void OnRedraw(const EdgeRect &) override { ++redraws; }
    } seen;
    CanvasModel model;
    UseUnitZoom(model);
    AddLayer(model, 4, {0, 0, 10, 10});
    AddScreen(model, 0x0001, {0, 0, 100, 100});
    seen.model = &model;
    model.SetObserver(&seen);
    {
        const CanvasModel::Batch batch(model);
        for (int id : {7, 3, 0, 5, 4}) {
            CCell *cell = AddLayer(model, id, {0, 0, 10, 10});
            model.PlaceCell({1, 1, 9, 9}, *cell);
        }
        EXPECT_EQ(seen.orders, 0);
        EXPECT_EQ(seen.redraws, 0);
    }
    EXPECT_EQ(seen.added, 5);
    EXPECT_EQ(seen.orders, 1);
    EXPECT_EQ(seen.redraws, 1);
    EXPECT_EQ(Order(model), (std::vector<int>{0, 3, 4, 5, 7, -2}));
    EXPECT_EQ(seen.orderTold, Order(model));
    for (int id : {0, 3, 4, 5, 7})
        EXPECT_EQ(model.FindLayer(id)->m_nLayerId, id);
    model.RemoveCell(CellKey::Screen(0x0001));
    EXPECT_EQ(Order(model), (std::vector<int>{0, 3, 4, 5, 7}));
    AddLayer(model, 1, {0, 0, 10, 10});
    EXPECT_EQ(seen.orders, 2); // outside a batch, at once
    model.SetObserver(nullptr);
}

// Whatever order a batch makes its layer items in, among screens made
// before, after or between them, its end leaves the layers in layer order
// ahead of the screens, and the screens in the order they were added.
TEST(CanvasModel, ABatchEndsInLayerOrderFromAnyOrderOfMaking)
{
    struct Case {
        const char *name;
        std::vector<int> before; // made outside the batch; negative: screen port -n
        std::vector<int> batch;
        std::vector<int> order;  // as Order() reads it
    };
    const Case cases[] = {
        {"ascending after the screens", {-1, -2}, {0, 3, 9}, {0, 3, 9, -2, -3}},
        {"ascending after an earlier layer", {2, -1}, {4, 5}, {2, 4, 5, -2}},
        {"below an earlier layer", {6, -1}, {1, 2}, {1, 2, 6, -2}},
        {"descending", {-1}, {9, 4, 0}, {0, 4, 9, -2}},
        {"a screen made in the batch", {-2}, {1, -1, 3}, {1, 3, -3, -2}},
        {"only layers", {}, {0, 1, 2}, {0, 1, 2}},
        {"only screens", {-1}, {-2}, {-2, -3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasModel model;
        UseUnitZoom(model);
        const auto make = [&model](int id) {
            if (id < 0)
                AddScreen(model, PortId(-id), {0, 0, 100, 100});
            else
                AddLayer(model, id, {0, 0, 10, 10});
        };
        for (int id : c.before)
            make(id);
        {
            const CanvasModel::Batch batch(model);
            for (int id : c.batch)
                make(id);
        }
        EXPECT_EQ(Order(model), c.order);
        for (int id : c.order) {
            if (id >= 0) {
                EXPECT_EQ(model.FindLayer(id)->m_nLayerId, id);
            }
        }
    }
}

// A layer item placed as it is made ends as one made and then placed: the
// same rectangles and remainders, new or reused, inside the client or past
// its edges, and the rectangle given wins over one the observer set while
// the item was made (a live source's area asked for).
TEST(CanvasModel, ALayerPlacedAsItIsMadeEndsAsOneMadeThenPlaced)
{
    struct Mover : CanvasModelObserver {
        CanvasModel *model = nullptr;
        std::optional<EdgeRect> moveTo;
        int placed = 0, redraws = 0;
        void OnLayerCellAdded(CCell &cell) override
        {
            if (moveTo)
                model->PlaceCell(*moveTo, cell);
        }
        void OnCellPlaced(CCell &) override { ++placed; }
        void OnRedraw(const EdgeRect &) override { ++redraws; }
    };
    const struct {
        const char *name;
        EdgeRect output;
        bool reused;
        std::optional<EdgeRect> moved;
    } cases[] = {
        {"inside", {1203, 407, 3117, 1999}, false, {}},
        {"at the origin", {0, 1, 640, 480}, false, {}},
        {"past the right and bottom", {9000 * 3, 9500 * 3, 9000 * 3 + 4000, 9500 * 3 + 3000}, false, {}},
        {"negative", {-50, -20, 300, 200}, false, {}},
        {"reused", {1203, 407, 3117, 1999}, true, {}},
        {"moved by the observer", {1203, 407, 3117, 1999}, false, EdgeRect{10, 10, 20, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasModel made, placed;
        Mover madeSeen, placedSeen;
        for (auto [model, seen] : {std::pair{&made, &madeSeen}, std::pair{&placed, &placedSeen}}) {
            model->SetZooms({3, 3}, {3, 3});
            if (c.reused)
                model->AddLayerCell(100, 100, 5000, 5000, QStringLiteral("old"), 4, 0x0002, 1);
            seen->model = model;
            seen->moveTo = c.moved;
            model->SetObserver(seen);
        }
        CCell *a = made.AddLayerCell(c.output.width(), c.output.height(), c.output.left, c.output.top,
                                     QStringLiteral("L"), 4, 0x0001, 2);
        made.PlaceCell(c.output, *a);
        const int placedBefore = placedSeen.placed, redrawsBefore = placedSeen.redraws;
        CCell *b = placed.AddPlacedLayerCell(c.output, QStringLiteral("L"), 4, 0x0001, 2);
        EXPECT_EQ(b->m_rcOutput, a->m_rcOutput);
        EXPECT_EQ(b->m_rcCanvas, a->m_rcCanvas);
        EXPECT_EQ(b->m_remainders, a->m_remainders);
        EXPECT_EQ(b->m_strLabel, a->m_strLabel);
        EXPECT_EQ(b->m_nPortId, a->m_nPortId);
        EXPECT_EQ(b->m_nQuarter, a->m_nQuarter);
        EXPECT_GT(placedSeen.placed, placedBefore); // its video window follows
        EXPECT_GT(placedSeen.redraws, redrawsBefore);
        made.SetObserver(nullptr);
        placed.SetObserver(nullptr);
    }
}

// Every field an item could carry from its last life, set away from what a
// new item has.
void DirtyEveryField(CCell &cell)
{
    cell.m_nFlags = CCell::kSelected | CCell::kHidden;
    cell.m_rcSeamCanvas = {1, 2, 3, 4};
    cell.m_bPictureLook = true;
    cell.m_bPreviewMode = true;
    cell.m_rcSavedCanvas = {5, 6, 7, 8};
    cell.m_rcSeamOutput = {1, 1, 1, 1};
    cell.m_rcSavedOutput = {9, 9, 99, 99};
    cell.m_strExtra = QStringLiteral("port 3");
    cell.m_bShowExtra = true;
    cell.m_crBorder = 0x123456;
    cell.m_bBorder = true;
    cell.m_bShowPicture = true;
    cell.m_nSplitType = 3;
    cell.m_nQuarter = 2;
    cell.m_rcSource = {1, 2, 3, 4};
    cell.m_sink = std::make_shared<CellVideoSink>(cell.m_nLayerId);
    cell.m_nStream = 5;
    cell.m_bLive = true;
    cell.m_bSurfaceHidden = true;
    cell.m_paintedTexts[0].setText(QStringLiteral("old"));
    cell.m_paintedTextWidth = 12;
    cell.m_paintedStrings = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                             QStringLiteral("e")};
    cell.m_textsToLayOut = 0b1101;
    cell.m_paintedOutput = {1, 2, 3, 4};
    cell.m_textBlock = QImage(4, 4, QImage::Format_RGB32);
    cell.m_textBlockKey.size = {4, 4};
    cell.m_cornerLabel = QImage(2, 2, QImage::Format_ARGB32);
    cell.m_cornerLabelKey.pen = 7;
    cell.m_cornerLabelInk = {0, 0, 1, 1};
    cell.m_cornerLabelWidth = 3;
}

void ExpectSameFields(const CCell &a, const CCell &b)
{
    EXPECT_EQ(a.m_nFlags, b.m_nFlags);
    EXPECT_EQ(a.m_rcCanvas, b.m_rcCanvas);
    EXPECT_EQ(a.m_rcSeamCanvas, b.m_rcSeamCanvas);
    EXPECT_EQ(a.m_remainders, b.m_remainders);
    EXPECT_EQ(a.m_nPortId, b.m_nPortId);
    EXPECT_EQ(a.m_bPictureLook, b.m_bPictureLook);
    EXPECT_EQ(a.m_bScreen, b.m_bScreen);
    EXPECT_EQ(a.m_bPreviewMode, b.m_bPreviewMode);
    EXPECT_EQ(a.m_strLabel, b.m_strLabel);
    EXPECT_EQ(a.m_nLayerId, b.m_nLayerId);
    EXPECT_EQ(a.m_rcSavedCanvas, b.m_rcSavedCanvas);
    EXPECT_EQ(a.m_rcOutput, b.m_rcOutput);
    EXPECT_EQ(a.m_rcSeamOutput, b.m_rcSeamOutput);
    EXPECT_EQ(a.m_rcSavedOutput, b.m_rcSavedOutput);
    EXPECT_EQ(a.m_strExtra.isNull(), b.m_strExtra.isNull());
    EXPECT_EQ(a.m_strExtra, b.m_strExtra);
    EXPECT_EQ(a.m_bShowExtra, b.m_bShowExtra);
    EXPECT_EQ(a.m_crBorder, b.m_crBorder);
    EXPECT_EQ(a.m_bBorder, b.m_bBorder);
    EXPECT_EQ(a.m_bShowPicture, b.m_bShowPicture);
    EXPECT_EQ(a.m_nSplitType, b.m_nSplitType);
    EXPECT_EQ(a.m_nQuarter, b.m_nQuarter);
    EXPECT_EQ(a.m_rcSource, b.m_rcSource);
    EXPECT_EQ(a.m_sink, b.m_sink);
    EXPECT_EQ(a.m_nStream, b.m_nStream);
    EXPECT_EQ(a.m_bLive, b.m_bLive);
    EXPECT_EQ(a.m_bSurfaceHidden, b.m_bSurfaceHidden);
}

// What the item painted (a paint checks it against what the item shows
// before it takes any of it).
void ExpectSamePainted(const CCell &a, const CCell &b)
{
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(a.m_paintedTexts[i].text(), b.m_paintedTexts[i].text()) << i;
        EXPECT_EQ(a.m_paintedStrings[i].isNull(), b.m_paintedStrings[i].isNull()) << i;
    }
    EXPECT_EQ(a.m_paintedTextWidth, b.m_paintedTextWidth);
    EXPECT_EQ(a.m_textsToLayOut, b.m_textsToLayOut);
    EXPECT_EQ(a.m_paintedOutput, b.m_paintedOutput);
    EXPECT_EQ(a.m_textBlock.isNull(), b.m_textBlock.isNull());
    EXPECT_EQ(a.m_textBlockKey, b.m_textBlockKey);
    EXPECT_EQ(a.m_cornerLabel.isNull(), b.m_cornerLabel.isNull());
    EXPECT_EQ(a.m_cornerLabelKey, b.m_cornerLabelKey);
    EXPECT_EQ(a.m_cornerLabelInk, b.m_cornerLabelInk);
    EXPECT_EQ(a.m_cornerLabelWidth, b.m_cornerLabelWidth);
}

// Items taken out by a clear are made again for the next items: the same
// screen or layer takes its own back, any other one another's; each is then
// what a new item would be, whatever it carried, and is found, ordered and
// selected as a new one. Only one back under its own key keeps what it
// painted (the canvas's paint tests show it paints as a new one).
TEST(CanvasModel, AnItemMadeAgainAfterAClearIsAsNew)
{
    struct Case {
        const char *name;
        bool allCells; // RemoveAllCells, else RemoveAllLayerCells
        std::vector<int> before, after; // layer numbers; a screen as -port
        std::vector<int> ownBack; // made again in the allocation they had
        std::vector<int> between = {}; // made after the first clear, then cleared too
    } cases[] = {
        {"the same again", true, {0, 3, 9, -0x0200, -0x0201}, {0, 3, 9, -0x0200, -0x0201}, {0, 3, 9, -0x0200, -0x0201}},
        {"other layers and screens", true, {0, 3, 9, -0x0200, -0x0201}, {4, 5, -0x0203, -0x0200}, {-0x0200}},
        {"layers as screens", true, {0, 3, 9}, {-0x0200, -0x0201, -0x0202}, {}},
        {"screens as layers", true, {-0x0200, -0x0201}, {7, 1}, {}},
        {"more than were cleared", true, {2}, {2, 1, 0, -0x0200, -0x0201}, {2}},
        {"layers only, screens stay", false, {8, 2, -0x0200}, {2, 6, 8}, {2}},
        {"cleared twice, some kept items left over", true, {1, 2, 3}, {2, 5, 3, -0x0200}, {}, {5, 1}},
    };
    const auto make = [](CanvasModel &model, int item) {
        return item < 0 ? model.AddScreenCell(1920, 1080, QStringLiteral("Screen-%1").arg(-item), 100, 200,
                                              PortId(-item))
                        : model.AddLayerCell(640, 480, 10 * item, 20, QStringLiteral("Layer-%1").arg(item + 1), item,
                                             0x0001, 0);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasModel kept, fresh;
        for (CanvasModel *model : {&kept, &fresh})
            model->SetZooms({3, 3}, {2, 2});
        std::vector<const CCell *> old;
        std::map<const CCell *, int> madeAs; // each allocation's last item
        for (int item : c.before) {
            CCell *cell = make(kept, item);
            DirtyEveryField(*cell);
            old.push_back(cell);
            madeAs[cell] = item;
        }
        kept.SelectCell(kept.items().front().get());
        c.allCells ? kept.RemoveAllCells() : kept.RemoveAllLayerCells();
        if (!c.between.empty()) {
            for (int item : c.between) {
                CCell *cell = make(kept, item);
                DirtyEveryField(*cell);
                madeAs[cell] = item;
            }
            kept.RemoveAllCells();
        }
        if (!c.allCells)
            for (int item : c.before)
                if (item < 0)
                    make(fresh, item);
        std::set<int> backUnderOwnKey;
        for (int item : c.after) {
            const CCell *made = make(kept, item);
            if (const auto was = madeAs.find(made); was != madeAs.end() && was->second == item)
                backUnderOwnKey.insert(item);
            make(fresh, item);
            if (std::count(c.ownBack.begin(), c.ownBack.end(), item)) {
                EXPECT_EQ(made, old[std::size_t(std::find(c.before.begin(), c.before.end(), item) - c.before.begin())])
                    << item;
            }
        }
        ASSERT_EQ(Order(kept), Order(fresh));
        EXPECT_EQ(kept.current(), nullptr);
        for (std::size_t i = 0; i < kept.items().size(); ++i) {
            const CCell &a = *kept.items()[i];
            SCOPED_TRACE(a.isScreen() ? -int(a.m_nPortId) : a.m_nLayerId);
            if (!c.allCells && a.isScreen())
                continue; // a screen that stayed keeps what it had
            ExpectSameFields(a, *fresh.items()[i]);
            const int item = a.isScreen() ? -int(a.m_nPortId) : a.m_nLayerId;
            if (!backUnderOwnKey.count(item))
                ExpectSamePainted(a, *fresh.items()[i]);
            EXPECT_EQ(kept.Find(a.key()), &a);
        }
    }
}

// A label made from a key is made again only when the item does not show it
// any more: another key, no key, or a label set in between (even to an equal
// text, or changed in place).
TEST(CanvasModel, AKeyedLabelIsMadeOnlyWhenTheItemDoesNotShowItAlready)
{
    struct Counted final : KeyedLabel {
        Counted(std::uint64_t key, QString text, int &made) : KeyedLabel(key), text(std::move(text)), made(made) {}
        void Make(CellLabelText &out) const override
        {
            ++made;
            out.Append(QStringView(text));
        }
        QString text;
        int &made;
    };
    const struct {
        const char *name;
        std::function<void(CanvasModel &)> between; // after the first make
        std::uint64_t key;
        bool madeAgain;
    } cases[] = {
        {"the same key again", [](CanvasModel &) {}, 7, false},
        {"the same key after a clear", [](CanvasModel &m) { m.RemoveAllLayerCells(); }, 7, false},
        {"another key", [](CanvasModel &) {}, 8, true},
        {"no key", [](CanvasModel &) {}, 0, true},
        {"a label set in between",
         [](CanvasModel &m) { m.FindLayer(3)->m_strLabel = QStringLiteral("other"); }, 7, true},
        {"an equal label set in between",
         [](CanvasModel &m) { m.FindLayer(3)->m_strLabel = QString(QStringLiteral("L-3")); }, 7, true},
        {"the label changed in place", [](CanvasModel &m) { m.FindLayer(3)->m_strLabel[0] = u'X'; }, 7, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CanvasModel model;
        model.SetZooms({3, 3}, {2, 2});
        int made = 0;
        const EdgeRect output{0, 0, 640, 480};
        model.AddPlacedLayerCell(output, Counted(c.key ? 7 : 0, QStringLiteral("L-3"), made), 3, 0x0001, 0);
        ASSERT_EQ(made, 1);
        c.between(model);
        const QString expected = c.madeAgain ? QStringLiteral("L-3 again") : QStringLiteral("L-3");
        const CCell *cell = model.AddPlacedLayerCell(output, Counted(c.key, expected, made), 3, 0x0001, 0);
        EXPECT_EQ(made, c.madeAgain ? 2 : 1);
        EXPECT_EQ(cell->m_strLabel, expected);
    }
}

// Items remember their last conversions to the canvas. Placed or made again,
// an item must end as the plain conversion of what it is placed from now,
// whatever changed in between: the zoom (a screen's with its preview look),
// the client, the output, or the remainders it carries (a left or top of 0
// or 1 keeps the near ones).
TEST(CanvasModel, AnItemPlacedAgainEndsAsThePlainConversion)
{
    enum How { Place, MakeClamped, MakeUnclamped };
    struct Step {
        const char *name;
        How how;
        EdgeRect output;
        std::optional<CanvasZoom> layerZoom = {};
        std::optional<EdgeRect> client = {};
    };
    const Step steps[] = {
        {"first", Place, {1203, 407, 3117, 1999}},
        {"the same again", Place, {1203, 407, 3117, 1999}},
        {"made again", MakeClamped, {1203, 407, 3117, 1999}},
        {"made again unclamped", MakeUnclamped, {1203, 407, 3117, 1999}},
        {"made again at another zoom", MakeClamped, {1203, 407, 3117, 1999}, CanvasZoom{2.5, 3.25}},
        {"a narrower client", Place, {1203, 407, 3117, 1999}, {}, EdgeRect{0, 0, 700, 500}},
        {"moved by a pixel", Place, {1204, 407, 3118, 1999}},
        {"at the origin with the remainders it has", Place, {1, 0, 641, 479}},
        {"made again at the origin", MakeClamped, {1, 0, 641, 479}},
        {"past the client, unclamped", MakeUnclamped, {9001, 7001, 13001, 9001}},
        {"then placed into it", Place, {9001, 7001, 13001, 9001}},
        {"the wider client again", Place, {9001, 7001, 13001, 9001}, {}, EdgeRect{0, 0, 10000, 10000}},
    };
    CanvasModel model;
    model.SetZooms({3, 3}, {3, 3});
    CCell *layer = model.AddLayerCell(640, 480, 0, 0, QStringLiteral("L"), 4, 0x0001, 0);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.layerZoom)
            model.SetZooms(model.screenZoom(), *step.layerZoom);
        if (step.client)
            model.SetClient(*step.client);
        ZoomRemainders rem = step.how == Place ? layer->m_remainders : ZoomRemainders{};
        if (step.how != Place)
            model.RemoveAllCells();
        if (step.how == Place)
            model.PlaceCell(step.output, *layer);
        else if (step.how == MakeClamped)
            layer = model.AddPlacedLayerCell(step.output, u"L", 4, 0x0001, 0);
        else
            layer = model.AddLayerCell(step.output.width(), step.output.height(), step.output.left, step.output.top,
                                       QStringLiteral("L"), 4, 0x0001, 0);
        const EdgeRect plain =
            OutputToCanvas(NormalizeOutputRect(step.output), model.layerZoom(), model.client(), rem);
        EXPECT_EQ(layer->m_rcCanvas, step.how == MakeUnclamped ? plain : ClampRectInto(model.client(), plain));
        EXPECT_EQ(layer->m_remainders, rem);
    }

    // A screen converts with the screen zoom, in its preview look with the layers'.
    model.RemoveAllCells();
    CCell *screen = model.AddScreenCell(1921, 1079, QStringLiteral("S"), 7, 3, 0x0200);
    for (const bool preview : {false, true, true, false}) {
        SCOPED_TRACE(preview);
        screen->m_bPreviewMode = preview;
        ZoomRemainders rem = screen->m_remainders;
        model.PlaceCell({7, 3, 1928, 1082}, *screen);
        const EdgeRect plain =
            OutputToCanvas({7, 3, 1928, 1082}, preview ? model.layerZoom() : model.screenZoom(), model.client(), rem);
        EXPECT_EQ(screen->m_rcCanvas, ClampRectInto(model.client(), plain));
        EXPECT_EQ(screen->m_remainders, rem);
    }
}

TEST(CanvasModel, SplitAreaUnderAPoint)
{
    CanvasModel model;
    UseUnitZoom(model);
    AddScreen(model, 0x0001, {0, 0, 100, 11}, 1);
    const auto lastRow = model.GetSplitAreaAt({50, 10});
    ASSERT_TRUE(lastRow);
    EXPECT_EQ(lastRow->canvas, (EdgeRect{0, 5, 100, 10}));
    EXPECT_FALSE(model.GetSplitAreaAt({100, 5})); // right edge of the screen
    EXPECT_FALSE(model.GetSplitAreaAt({50, 11}));
    // A later screen overrides an earlier one.
    AddScreen(model, 0x0002, {40, 0, 140, 11}, 0);
    EXPECT_EQ(model.GetSplitAreaAt({50, 2})->canvas, (EdgeRect{40, 0, 140, 11}));
}

TEST(CanvasModel, SplitAreaUnionUnderALayer)
{
    CanvasModel model;
    UseUnitZoom(model);
    AddScreen(model, 0x0001, {100, 100, 300, 300}, 3);
    CCell *inQuarter = AddLayer(model, 1, {110, 110, 150, 150});
    EXPECT_EQ(model.GetSplitAreaUnion(*inQuarter).canvas, (EdgeRect{100, 100, 200, 200}));
    CCell *acrossTwo = AddLayer(model, 2, {150, 110, 250, 150});
    EXPECT_EQ(model.GetSplitAreaUnion(*acrossTwo).output, (EdgeRect{100, 100, 300, 200}));
    CCell *outside = AddLayer(model, 3, {400, 400, 450, 450});
    EXPECT_TRUE(model.GetSplitAreaUnion(*outside).canvas.isEmpty());
}

struct LimitCase {
    PortId port;
    int canvasLimit; // IsOverlapLimitExceeded
    int portLimit; // IsPortLayerLimitExceeded
};

TEST(OverlapLimits, TablesPerPortType)
{
    const LimitCase cases[] = {
        {0x0000, 2, 2}, {0x0800, 4, 4},  {0x1000, 4, 4}, {0x1800, 4, 4},
        {0x2000, 6, 4}, {0x2800, 12, 12}, {0x3800, 4, 4}, {0x4000, 6, 4},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CanvasLayerLimit(c.port), c.canvasLimit) << std::hex << c.port;
        EXPECT_EQ(PortLayerLimit(c.port), c.portLimit) << std::hex << c.port;
        for (int layers : {c.canvasLimit, c.canvasLimit + 1}) {
            CanvasModel model;
            UseUnitZoom(model);
            AddScreen(model, c.port | 0x0003, {0, 0, 1920, 1080});
            for (int i = 0; i < layers; ++i)
                AddLayer(model, i, {10 * i, 10, 10 * i + 500, 500});
            EXPECT_EQ(IsOverlapLimitExceeded(model.items()), layers > c.canvasLimit) << std::hex << c.port;
        }
        for (int layers : {c.portLimit, c.portLimit + 1}) {
            CanvasModel model;
            UseUnitZoom(model);
            AddScreen(model, c.port | 0x0003, {0, 0, 1920, 1080});
            for (int i = 0; i < layers; ++i)
                AddLayer(model, i, {10 * i, 10, 10 * i + 500, 500});
            EXPECT_EQ(IsPortLayerLimitExceeded(model.items(), c.port | 0x8003), layers > c.portLimit)
                << std::hex << c.port;
            EXPECT_FALSE(IsPortLayerLimitExceeded(model.items(), c.port | 0x0004)) << "another port";
        }
    }
}

TEST(OverlapLimits, HiddenAndTouchingLayersDoNotCount)
{
    CanvasModel model;
    UseUnitZoom(model);
    AddScreen(model, 0x0000, {100, 100, 1000, 1000});
    AddLayer(model, 0, {200, 200, 300, 300});
    AddLayer(model, 1, {200, 200, 300, 300});
    AddLayer(model, 2, {0, 0, 100, 1000})->setHidden(false); // ends where the screen begins
    EXPECT_FALSE(IsOverlapLimitExceeded(model.items()));
    CCell *third = AddLayer(model, 3, {900, 900, 1200, 1200});
    EXPECT_TRUE(IsOverlapLimitExceeded(model.items()));
    EXPECT_TRUE(IsPortLayerLimitExceeded(model.items(), 0x0000));
    third->setHidden(true);
    EXPECT_FALSE(IsOverlapLimitExceeded(model.items()));
    EXPECT_FALSE(IsPortLayerLimitExceeded(model.items(), 0x0000));
    // A layer in preview mode (locked) counts.
    third->setHidden(false);
    third->m_bPreviewMode = true;
    EXPECT_TRUE(IsOverlapLimitExceeded(model.items()));
}

TEST(OverlapLimits, ALayerOverTwoScreensCountsForBoth)
{
    CanvasModel model;
    UseUnitZoom(model);
    AddScreen(model, 0x0000, {0, 0, 1000, 1000});
    AddScreen(model, 0x0001, {1000, 0, 2000, 1000});
    AddLayer(model, 0, {900, 0, 1100, 100});
    AddLayer(model, 1, {1100, 0, 1200, 100});
    AddLayer(model, 2, {1200, 0, 1300, 100});
    EXPECT_TRUE(IsOverlapLimitExceeded(model.items())); // three over the second screen
    EXPECT_FALSE(IsPortLayerLimitExceeded(model.items(), 0x0000));
    EXPECT_TRUE(IsPortLayerLimitExceeded(model.items(), 0x0001));
}

} // namespace
