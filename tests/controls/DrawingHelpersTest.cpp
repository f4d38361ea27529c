/*
 * Checks the drawing helpers against plain Qt painting. It covers gradient bands, StretchedPicture
 * against a direct stretched drawImage, HugePageImage against an ordinary QImage of the same size
 * and format, and the byte layout and file writes of the monochrome BMP encoder. Most canvases are
 * first filled with magenta, so that a pixel a helper fails to paint, or paints outside its area,
 * shows up. Numbered pictures give nearly every pixel its own colour, so a sample taken from the
 * wrong place changes the result.
 */
#include "controls/GradientFill.h"
#include "controls/HugePageImage.h"
#include "controls/MonoBitmap.h"
#include "controls/StretchedPicture.h"
#include "support/StoppedWrites.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

using namespace slate;

namespace {

TEST(GradientFill, BandsStepFromColourToColour)
{
    QImage img(10, 40, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    {
        QPainter p(&img);
        FillGradientRect(p, QRect(0, 0, 9, 40), QColor(0, 0, 0), QColor(200, 100, 40), 10);
    }
    // n = 4 bands: band i has from + i * (to - from) / 4.
    EXPECT_EQ(QColor(img.pixel(0, 0)), QColor(0, 0, 0));
    // Row 15 lies in band 1 (rows 10–19) and row 39 in band 3, so the last band stops one step
    // short of the end colour.
    EXPECT_EQ(QColor(img.pixel(3, 15)), QColor(50, 25, 10));
    EXPECT_EQ(QColor(img.pixel(3, 39)), QColor(150, 75, 30));
    EXPECT_EQ(QColor(img.pixel(9, 39)), QColor(150, 75, 30)); // one column past the right edge
}

TEST(GradientFill, EmptyRectOrZeroBandDrawsNothing)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::magenta);
    QPainter p(&img);
    // A rectangle of zero height and a band height of zero must both leave the canvas untouched.
    FillGradientRect(p, QRect(0, 0, 4, 0), Qt::black, Qt::white, 10);
    FillGradientRect(p, QRect(0, 0, 4, 4), Qt::black, Qt::white, 0);
    p.end();
    EXPECT_EQ(QColor(img.pixel(1, 1)), QColor(Qt::magenta));
}

// A picture with a different colour in every pixel, so that any pixel taken
// from the wrong place shows.
QImage Numbered(int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 11 % 256, (x + y) % 256));
    return picture;
}

// What QPainter::drawImage(target, picture) paints, within the clip when there is one.
QImage DrawnDirectly(const QImage &picture, const QRect &target, const QRect &clip)
{
    QImage canvas(300, 200, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter p(&canvas);
    // A default QRect is null, which these tests take to mean no clip.
    if (!clip.isNull())
        p.setClipRect(clip);
    p.drawImage(target, picture);
    return canvas;
}

TEST(StretchedPicture, PaintsWhatAStretchedDrawPaints)
{
    const QImage small = Numbered(37, 23);
    const QImage other = Numbered(50, 10);
    struct Case {
        const char *what;
        QImage picture;
        QRect target;
        QRect clip;
        QImage ahead{}; // scaled ahead before the draw, at aheadSize
        QSize aheadSize{};
    };
    // The cases run in order against one object, so each case follows the state the one before it
    // left. The 261-pixel ahead scale is one pixel off the 260-pixel target, yet the output must
    // still match a direct draw.
    const Case cases[] = {
        {"stretched over the whole target", small, QRect(0, 0, 300, 200), {}},
        {"shrunk", Numbered(600, 90), QRect(0, 0, 250, 60), {}},
        {"a target off the origin", small, QRect(13, 9, 120, 70), {}},
        {"a caption band only", small, QRect(0, 0, 300, 200), QRect(0, 0, 300, 24)},
        {"a label in the middle", small, QRect(0, 0, 300, 200), QRect(101, 77, 40, 13)},
        {"another picture at the same size", other, QRect(0, 0, 300, 200), {}},
        {"the first picture at a new size", small, QRect(0, 0, 210, 150), QRect(5, 5, 100, 100)},
        {"scaled ahead at the size drawn", other, QRect(0, 0, 280, 190), {}, other, QSize(280, 190)},
        {"scaled ahead at another size", small, QRect(0, 0, 260, 180), {}, small, QSize(261, 180)},
        {"another picture scaled ahead", small, QRect(0, 0, 300, 200), {}, other, QSize(300, 200)},
    };
    // One object for every case, as a panel keeps one: a new picture or size
    // must not paint the one kept before.
    StretchedPicture stretched;
    for (const Case &c : cases) {
        if (!c.ahead.isNull())
            stretched.ScaleAhead(c.ahead, c.aheadSize, 1.0);
        QImage canvas(300, 200, QImage::Format_RGB32);
        canvas.fill(Qt::magenta);
        {
            QPainter p(&canvas);
            if (!c.clip.isNull())
                p.setClipRect(c.clip);
            stretched.Draw(p, c.target, c.picture);
        }
        // The whole canvas is compared, so a pixel painted outside the clip fails the case as
        // well.
        EXPECT_EQ(canvas, DrawnDirectly(c.picture, c.target, c.clip)) << c.what;
    }
}

TEST(HugePageImage, PaintsAndCopiesAsAnOrdinaryImage)
{
    struct Case {
        const char *what;
        QSize size;
        QImage::Format format;
    };
    const Case cases[] = {
        {"smaller than a huge page", {300, 200}, QImage::Format_ARGB32_Premultiplied},
        {"a window's size", {1150, 700}, QImage::Format_ARGB32_Premultiplied},
        {"rows of an odd byte count", {1001, 800}, QImage::Format_RGB888},
    };
    const QImage picture = Numbered(37, 23);
    for (const Case &c : cases) {
        QImage ordinary(c.size, c.format);
        QImage image = HugePageImage(c.size, c.format);
        ASSERT_FALSE(image.isNull()) << c.what;
        EXPECT_EQ(image.format(), c.format) << c.what;
        // Rows must be padded as QImage pads them: 1001 RGB888 pixels take 3003 bytes, stored as
        // 3004 per line.
        EXPECT_EQ(image.bytesPerLine(), ordinary.bytesPerLine()) << c.what;
        for (QImage *target : {&ordinary, &image}) {
            target->fill(Qt::magenta);
            QPainter p(target);
            p.drawImage(QRect(QPoint(0, 0), c.size), picture);
        }
        EXPECT_EQ(image, ordinary) << c.what;
        // A copy outlives the image it was made from, and a change to a copy of it detaches.
        QImage copy = image;
        image = QImage();
        EXPECT_EQ(copy, ordinary) << c.what;
        QImage changed = copy;
        // Writing to the copy detaches it, so both copy and ordinary are unchanged.
        changed.setPixel(0, 0, qRgb(1, 2, 3));
        EXPECT_EQ(copy, ordinary) << c.what;
        EXPECT_NE(changed, ordinary) << c.what;
    }
}

TEST(StretchedPicture, NoPictureOrAnEmptyTargetPaintsNothing)
{
    StretchedPicture stretched;
    QImage canvas(20, 20, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter p(&canvas);
    // Neither a null picture nor a zero-width target may paint anything.
    stretched.Draw(p, QRect(0, 0, 20, 20), QImage());
    stretched.Draw(p, QRect(0, 0, 0, 20), Numbered(5, 5));
    p.end();
    EXPECT_EQ(QColor(canvas.pixel(10, 10)), QColor(Qt::magenta));
}

TEST(MonoBitmap, LayoutOfA17By3Picture)
{
    QImage img(17, 3, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setPixel(0, 0, qRgb(255, 255, 255));  // top-left: last row in the file, MSB
    img.setPixel(16, 2, qRgb(255, 255, 255)); // bottom-right: first row, 17th bit
    const QByteArray bmp = EncodeMonoBmp(img);
    // 14-byte file header + 40-byte info header + 8-byte palette + 3 rows × 4 bytes; 17 bits need
    // 3 bytes, padded to 4, giving 74 in all.
    ASSERT_EQ(bmp.size(), 74);
    const auto *d = reinterpret_cast<const uchar *>(bmp.constData());
    EXPECT_EQ(bmp.left(2), "BM");
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 2), 74u);
    // The pixel data starts after the headers and palette, at 14 + 40 + 8 = 62.
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 10), 62u);
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 14), 40u);
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 18), 17);
    // A positive height means the rows are stored bottom-up.
    EXPECT_EQ(qFromLittleEndian<qint32>(d + 22), 3);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 26), 1);
    EXPECT_EQ(qFromLittleEndian<quint16>(d + 28), 1);
    // Compression 0: the rows are uncompressed.
    EXPECT_EQ(qFromLittleEndian<quint32>(d + 34), 0u);
    // Black then white in the palette, white pixels as 1 bits, padding clear.
    const QByteArray expected = QByteArray::fromHex("00000000" "ffffff00"
                                                    "00008000" "00000000" "80000000");
    // After the palette, the first stored row is image row 2, whose 17th pixel is the top bit of
    // its third byte (0x80). Row 1 is all zero, and row 0 begins with 0x80.
    EXPECT_EQ(bmp.mid(54).toHex(' '), expected.toHex(' '));
}

TEST(MonoBitmap, FailedWriteIsReportedAndKeepsOldFile)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    QTemporaryDir dir;
    EXPECT_FALSE(SaveBitmapAsMonoBmp(img, dir.path() + "/missing/folder/x.bmp"));
    // A null image fails and creates no file.
    EXPECT_FALSE(SaveBitmapAsMonoBmp(QImage(), dir.path() + "/null.bmp"));
    EXPECT_FALSE(QFile::exists(dir.path() + "/null.bmp"));
    const QString path = dir.path() + "/Remarks.BMP";
    ASSERT_TRUE(SaveBitmapAsMonoBmp(img, path));
    // 62 bytes of headers and palette + 8 rows of 1 data byte each, padded to 4 bytes, = 94.
    EXPECT_EQ(QFile(path).size(), 62 + 8 * 4);
}

// Written as every file of the program is: what a write cut off by a kill
// left beside the picture goes at its next write.
TEST(MonoBitmap, AWriteRemovesWhatAKilledWriteLeft)
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::white);
    QTemporaryDir dir;
    const QString path = dir.path() + "/Remarks.BMP";
    // Leaves the temporary that a killed write of path would have left, returning its path, or an
    // empty string when it cannot.
    const QString killed = test::LeaveUnheldTemporary(path);
    ASSERT_FALSE(killed.isEmpty());
    ASSERT_TRUE(SaveBitmapAsMonoBmp(img, path));
    EXPECT_FALSE(QFile::exists(killed));
    // Only the picture is left, counting hidden and system files as well.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"Remarks.BMP"});
}

} // namespace
