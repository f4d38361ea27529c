// One value into one field of a layer, and the numbers typed into list cells.
#include "layers/LayerCellEdit.h"
#include "layers/LayerField.h"

#include <gtest/gtest.h>

using namespace slate;

TEST(LayerField, ValuesByType)
{
    // Each case names a field type, the value written, the ZOOMHACTIVE before the write, whether
    // the call reports a change, and the member read back with its expected value.
    struct Case {
        int type;
        int value;
        std::uint16_t zoomWidthBefore;
        bool changed;
        int (*read)(const _LAYER_INFO &);
        int expected;
    };
    const auto zoomWidth = [](const _LAYER_INFO &l) { return int(l.ZOOMHACTIVE); };
    const auto zoomLeft = [](const _LAYER_INFO &l) { return int(l.ZOOMHS); };
    const auto transparency = [](const _LAYER_INFO &l) { return l.transparency; };
    const auto left = [](const _LAYER_INFO &l) { return l.HS; };
    // Zoom X from a width of 3840: 1000 keeps 3840 and 2000 halves it to 1920, while 0 and 999
    // leave 3840. Pan X 500 on a width of 1920 gives 960. Transparency 300 is capped at 255. A
    // Left of -1 and the unknown type 9 report no change and leave HS at 0.
    const Case cases[] = {
        {kLayerFieldZoomX, 1000, 3840, true, zoomWidth, 3840},
        {kLayerFieldZoomX, 2000, 3840, true, zoomWidth, 1920},
        {kLayerFieldZoomX, 0, 3840, true, zoomWidth, 3840}, // no division by zero
        {kLayerFieldZoomX, 999, 3840, true, zoomWidth, 3840}, // never wider than the source
        {kLayerFieldPanX, 1000, 1920, true, zoomLeft, 1920},
        {kLayerFieldPanX, 500, 1920, true, zoomLeft, 960},
        {kLayerFieldTransparency, 300, 3840, true, transparency, 255},
        {kLayerFieldLeft, -1, 3840, false, left, 0},
        {9, 5, 3840, false, left, 0},
    };
    for (const Case &c : cases) {
        _LAYER_INFO layer;
        layer.ZOOMHACTIVE = c.zoomWidthBefore;
        EXPECT_EQ(SetLayerFieldValue(layer, c.value, c.type, 0), c.changed) << c.type << " " << c.value;
        EXPECT_EQ(c.read(layer), c.expected) << c.type << " " << c.value;
    }
}

TEST(LayerField, WindowEdgesKeepThePreviousWindowAndModeOneChangesNothing)
{
    _LAYER_INFO layer;
    layer.HS = 10;
    layer.HACTIVE = 100;
    // With HS 10, writing Left 50 stores the previous left, 10, in lastLeft.
    EXPECT_TRUE(SetLayerFieldValue(layer, 50, kLayerFieldLeft, 2));
    EXPECT_EQ(layer.lastLeft, 10);
    // The right edge before this write, 50 + 100 = 150, goes to lastRight, and the new width
    // replaces HACTIVE.
    EXPECT_TRUE(SetLayerFieldValue(layer, 200, kLayerFieldWidth, 0));
    EXPECT_EQ(layer.lastRight, 150);
    EXPECT_EQ(layer.HACTIVE, 200);
    const _LAYER_INFO before = layer;
    // In this layout mode the call returns false and the whole record compares equal to its copy.
    EXPECT_FALSE(SetLayerFieldValue(layer, 7, kLayerFieldTop, kLayoutScreensDifferent));
    EXPECT_EQ(layer, before);
}

TEST(LayerCellEdit, NumbersAsTyped)
{
    // CellNumber reads an optional sign and leading digits after spaces: "600px" gives 600 and
    // digit-less text gives 0. Only nine characters are read, so "12345678901" gives 123456789,
    // and with its minus sign counted "-12345678901" gives -12345678.
    const std::pair<const char *, int> cases[] = {
        {"42", 42}, {"-16", -16}, {"+7", 7}, {"  12", 12}, {"600px", 600}, {"abc", 0}, {"", 0},
        {"12345678901", 123456789}, {"-12345678901", -12345678}};
    for (const auto &[text, n] : cases)
        EXPECT_EQ(CellNumber(QString::fromLatin1(text)), n) << text;
}
