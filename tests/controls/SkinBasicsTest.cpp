/*
 * Checks the skin helpers that the controls are drawn with. Colour references pack blue in the
 * high byte and red in the low byte. Fonts get the largest pixel size whose line fits a cell.
 * Resource pictures must have the sizes the controls expect, and only real PNG data loads as a
 * picture. Stretched drawing in strips and the paint-format conversion must give the same pixels
 * as Qt's own calls. CMemuDC collects drawing in a buffer and copies it back when it leaves scope,
 * and ControlIdMap ties numeric ids to widgets and sets their text as plain text.
 */
#include "ControlTestSupport.h"

#include "controls/CGdiPlusBitmap.h"
#include "controls/CMemuDC.h"
#include "controls/ControlIdMap.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <string>

using namespace slate;
using namespace slate::test;

namespace {

TEST(SkinColors, ColorRefIsBlueGreenRed)
{
    // With blue high and red low, 0x50FFFF is blue 0x50, green 0xFF and red 0xFF. RefFromColor
    // packs the accent back to 0x009CEF.
    EXPECT_EQ(ColorFromRef(skin::kAccent), QColor(0xEF, 0x9C, 0x00));
    EXPECT_EQ(ColorFromRef(0x50FFFF), QColor(0xFF, 0xFF, 0x50));
    EXPECT_EQ(RefFromColor(QColor(0xEF, 0x9C, 0x00)), 0x009CEFu);
    EXPECT_EQ(RGBRef(83, 83, 83), 0x535353u);
}

TEST(SkinFonts, ArialAndChineseResolveToInstalledFaces)
{
    const QFont arial = SkinFont(15);
    // The Arial family must resolve to an installed face, and this test expects that face to be
    // Liberation Sans.
    EXPECT_EQ(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
    // A 15-pixel font must keep its line height between 12 and 15 pixels.
    EXPECT_LE(QFontMetrics(arial).height(), 15);
    EXPECT_GE(QFontMetrics(arial).height(), 12);

    const QFont chinese = SkinPointFont(10, QFont::Normal, kChineseFamily);
    EXPECT_TRUE(QFontInfo(chinese).family().contains(QStringLiteral("CJK"))) << QFontInfo(chinese).family().toStdString();
    // The character is checked so that the CJK face can really draw Chinese text, and not just
    // carry a matching name.
    EXPECT_TRUE(QFontMetrics(chinese).inFont(QChar(0x4E2D))); // 中
}

// Each family, weight and cell height from 1 to 40 is tried in every combination.
TEST(SkinFonts, EachCellGetsTheLargestSizeWhoseLineFits)
{
    for (const QString &family : {QString(kArialFamily), QString(kChineseFamily)}) {
        for (const int weight : {int(QFont::Normal), int(QFont::Bold)}) {
            for (const int cell : {1, 2, 6, 9, 12, 13, 15, 16, 18, 20, 24, 31, 40}) {
                SCOPED_TRACE(family.toStdString() + " weight " + std::to_string(weight) + " cell " + std::to_string(cell));
                const QFont font = SkinFont(cell, weight, family);
                const int size = font.pixelSize();
                ASSERT_GE(size, 1);
                ASSERT_LE(size, cell);
                // Size 1 is the floor, so cells of 1 or 2 pixels may get a line taller than the
                // cell; only larger sizes must fit.
                if (size > 1) {
                    EXPECT_LE(QFontMetrics(font).height(), cell);
                }
                // The chosen size is the largest that fits: one pixel more must already overflow
                // the cell.
                if (size < cell) {
                    QFont larger = font;
                    larger.setPixelSize(size + 1);
                    EXPECT_GT(QFontMetrics(larger).height(), cell);
                }
            }
        }
    }
}

TEST(SkinResources, PicturesHaveTheSizesTheControlsExpect)
{
    struct Case
    {
        int id;
        QSize size;
    };
    // Each resource id is paired with the width and height its control lays out around.
    const Case cases[] = {{32886, {140, 25}}, {32887, {28, 35}}, {162, {80, 32}}, {32863, {24, 24}},
                          {32876, {189, 30}}, {32877, {189, 30}}, {108, {189, 30}}, {109, {189, 30}},
                          {32879, {36, 36}},  {32880, {36, 36}}};
    for (const Case &c : cases) {
        CGdiPlusBitmapResource bitmap;
        ASSERT_TRUE(bitmap.Load(c.id)) << c.id;
        EXPECT_EQ(bitmap.image().size(), c.size) << c.id;
    }
    // An id with no resource fails to load and leaves the bitmap null rather than half filled.
    CGdiPlusBitmapResource missing;
    EXPECT_FALSE(missing.Load(4242));
    EXPECT_TRUE(missing.isNull());
    // Animated resources are read by path and must hold GIF89a data.
    EXPECT_TRUE(ReadResource(GifResourcePath(123)).startsWith("GIF89a"));
}

// The program's own picture files read as a PNG or not at all.
TEST(SkinResources, APngFileReadsAsTheToolkitReadsItAnythingElseAsNoPicture)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(7, 5, QImage::Format_ARGB32);
    picture.fill(QColor(10, 200, 30, 128));
    ASSERT_TRUE(picture.save(dir.filePath("picture.png"), "PNG"));
    // BMP data saved under a .png name must be refused, so LoadPngFile judges a file by its
    // content, not by its name.
    ASSERT_TRUE(picture.save(dir.filePath("bitmap.png"), "BMP")); // no PNG, whatever its name
    // Opening for writing and closing at once leaves a zero-length file.
    QFile(dir.filePath("empty.png")).open(QIODevice::WriteOnly);
    const struct {
        const char *file;
        bool read;
    } cases[] = {{"picture.png", true}, {"bitmap.png", false}, {"empty.png", false}, {"missing.png", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QImage read = LoadPngFile(dir.filePath(c.file));
        EXPECT_EQ(!read.isNull(), c.read);
        if (c.read) {
            // A file that does load must match, pixel for pixel, what QImage's own loader gives.
            EXPECT_EQ(read, QImage(dir.filePath(c.file)));
        }
    }
}

// A stretched picture drawn in strips has the pixels of one stretched draw:
// shorter than a strip, strips and a rest, away from the origin, with alpha.
TEST(SkinResources, StretchedInStripsAsInOneDraw)
{
    QImage picture(7, 5, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgba(37 * x, 51 * y, 90, y == 2 ? 128 : 255));
    const QRect cases[] = {{0, 0, 30, 9}, {0, 0, 640, 397}, {13, 21, 500, 680}, {0, 0, 3, 200}};
    for (const QRect &target : cases) {
        SCOPED_TRACE(testing::Message() << target.width() << "x" << target.height());
        // The canvas is large enough for the largest target: 13 + 500 = 513 wide and 21 + 680 =
        // 701 high.
        QImage inStrips(700, 720, QImage::Format_RGB32);
        inStrips.fill(Qt::darkGray);
        // Both canvases start from the same dark-gray pixels, so any difference comes from the
        // drawing alone.
        QImage inOne = inStrips;
        {
            // Each painter sits in its own block so that painting has ended before the images are
            // compared.
            QPainter painter(&inStrips);
            DrawStretched(painter, target, picture);
        }
        {
            QPainter painter(&inOne);
            painter.drawImage(target, picture);
        }
        EXPECT_EQ(inStrips, inOne);
    }
}

// A picture made ready for painting has the pixels and the format Qt's own
// conversion gives: palettes opaque or not, an index past the palette, a
// picture without one, and one large enough that Qt splits its conversion.
TEST(SkinResources, PaintFormatHasThePixelsOfQtsOwnConversion)
{
    // Indices run (x + 3y) % indices. With 7 indices and a 3-colour table, indices 3 to 6 lie past
    // the palette.
    const auto palette = [](QSize size, QList<QRgb> colors, int indices) {
        QImage image(size, QImage::Format_Indexed8);
        image.setColorTable(colors);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, uint((x + 3 * y) % indices));
        return image;
    };
    const QList<QRgb> opaque{0xff102030, 0xffd5d5d5, 0xffef9c00};
    // Alpha below 255 in the table is what makes the expected result premultiplied ARGB rather
    // than RGB32.
    const QList<QRgb> translucent{0x80102030, 0x00000000, 0xffef9c00, 0x40ffffff};
    QImage direct(9, 4, QImage::Format_ARGB32);
    direct.fill(QColor(10, 200, 30, 128));
    const struct {
        const char *name;
        QImage image;
        QImage::Format format;
    } cases[] = {
        {"opaque palette", palette({17, 5}, opaque, 3), QImage::Format_RGB32},
        {"translucent palette", palette({17, 5}, translucent, 4), QImage::Format_ARGB32_Premultiplied},
        {"index past the palette", palette({17, 5}, opaque, 7), QImage::Format_RGB32},
        {"no palette", direct, QImage::Format_ARGB32_Premultiplied},
        {"large palette picture", palette({800, 300}, opaque, 3), QImage::Format_RGB32},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage ready = ToPaintFormat(c.image);
        EXPECT_EQ(ready.format(), c.format);
        // The expected image is Qt's own conversion to the same format, so ToPaintFormat may
        // change the route but not the result.
        EXPECT_EQ(ready, c.image.convertToFormat(c.format));
    }
}

TEST(CMemuDC, ZeroAreaBuffersTheClipBoxAndCopiesBackOnce)
{
    QImage target(50, 40, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::white);
    QPainter p(&target);
    p.setClipRect(QRect(10, 5, 20, 10));
    const QRect zero(0, 0, 0, 0);
    {
        // A zero-sized area makes the buffer take the painter's clip box, 10,5 to 30,15, as its
        // area.
        CMemuDC dc(&p, &zero, false);
        EXPECT_TRUE(dc.isBuffered());
        EXPECT_EQ(dc.area(), QRect(10, 5, 20, 10));
        // Drawing goes to the buffer in the target's coordinates, so 10,5 lands at the buffer's
        // origin.
        dc->fillRect(QRect(10, 5, 5, 5), Qt::red); // target coordinates
        EXPECT_EQ(PixelAt(target, 11, 6), QColor(Qt::white)); // nothing reaches the target yet
    }
    // The dc left scope at the closing brace and copied its buffer back then; ending the painter
    // lets the image be read.
    p.end();
    EXPECT_EQ(PixelAt(target, 11, 6), QColor(Qt::red));
    EXPECT_EQ(PixelAt(target, 16, 6), QColor(Qt::white)); // unpainted parts keep the target
}

TEST(CMemuDC, CopyFirstStartsFromTheTargetPixels)
{
    QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
    target.fill(Qt::blue);
    QPainter p(&target);
    const QRect area(0, 0, 10, 10);
    {
        // With the last argument true, the buffer starts from the target's blue pixels before
        // anything is drawn.
        CMemuDC dc(&p, &area, true);
        EXPECT_EQ(PixelAt(dc.buffer(), 3, 3), QColor(Qt::blue));
    }
}

TEST(ControlIdMap, MapsIdsToControlsAndRelabelsAsPlainText)
{
    QWidget window;
    struct Window : ControlIdMap
    {
    } map;
    auto *label = new QLabel(&window);
    auto *button = new QPushButton(&window);
    map.bindControl(1019, label);
    map.bindControl(1020, button);
    EXPECT_EQ(map.control(1019), label);
    EXPECT_EQ(map.controlAs<QPushButton>(1020), button);
    // The id can be read back from the widget itself, and FindControl finds it among the window's
    // children.
    EXPECT_EQ(ControlId(button), 1020);
    EXPECT_EQ(FindControl(&window, 1019), label);
    EXPECT_EQ(map.control(7), nullptr);

    // Markup given to a label must be shown as it is written, so the label is switched to plain
    // text.
    SetControlText(label, QStringLiteral("<b>Name</b>"));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    SetControlText(button, QStringLiteral("Apply"));
    EXPECT_EQ(button->text(), QStringLiteral("Apply"));

    // The text is escaped and then wrapped in qt tags, so the tooltip shows it as written. An
    // empty text gives no tooltip.
    EXPECT_EQ(PlainToolTip(QStringLiteral("<b>A&B</b>")), QStringLiteral("<qt>&lt;b&gt;A&amp;B&lt;/b&gt;</qt>"));
    EXPECT_EQ(PlainToolTip(QString()), QString());

    // Deleting a bound widget removes it from the map, so only id 1019 remains.
    delete button;
    const auto bound = map.boundControls();
    ASSERT_EQ(bound.size(), 1u);
    EXPECT_EQ(bound[0].first, 1019);
}

} // namespace
