#include "shell/PaintBitmapBackground.h"

#include "controls/StretchedPicture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

using namespace slate;

namespace {

TEST(MainWindowBackground, NaturalSizeAtTheTopLeftStretchedBeyond)
{
    // A 2 x 2 picture of four colours on a 6 x 6 client area.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(255, 255, 255));
    QImage client(6, 6, QImage::Format_RGB32);
    client.fill(Qt::black);
    {
        QPainter painter(&client);
        PaintStretchedBackground(painter, client.rect(), picture);
    }
    // The picture itself in the corner...
    EXPECT_EQ(client.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(client.pixel(1, 1), qRgb(255, 255, 255));
    // ...and its stretched form elsewhere: each source pixel covers 3 x 3, not a tile.
    EXPECT_EQ(client.pixel(2, 0), qRgb(255, 0, 0));
    EXPECT_EQ(client.pixel(4, 0), qRgb(0, 255, 0));
    EXPECT_EQ(client.pixel(0, 2), qRgb(255, 0, 0));
    EXPECT_EQ(client.pixel(5, 5), qRgb(255, 255, 255));
    EXPECT_EQ(client.pixel(2, 4), qRgb(0, 0, 255));
}

QImage Painted(QSize client, const QRect &clip, StretchedPicture *kept, const QImage &picture)
{
    QImage canvas(client, QImage::Format_RGB32);
    canvas.fill(Qt::magenta);
    QPainter painter(&canvas);
    if (!clip.isNull())
        painter.setClipRect(clip);
    PaintMainWindowBackground(painter, canvas.rect(), picture, QRect(0, 40, client.width(), client.height() - 80), kept);
    return canvas;
}

TEST(MainWindowBackground, KeptStretchedPaintsWhatAFreshStretchPaints)
{
    QImage picture(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    struct Case {
        const char *what;
        QSize client;
        QRect clip;
    };
    const Case cases[] = {
        {"the whole window", {400, 300}, {}},
        {"a label at the bottom", {400, 300}, {20, 270, 90, 30}},
        {"the menu bar's band", {400, 300}, {0, 0, 400, 23}},
        {"after the window grew", {520, 330}, {300, 200, 200, 120}},
        {"smaller than the picture", {50, 40}, {}},
    };
    // One kept picture for all, as the window keeps one: a new size must not
    // show the picture kept at the old one.
    StretchedPicture kept;
    for (const Case &c : cases)
        EXPECT_EQ(Painted(c.client, c.clip, &kept, picture), Painted(c.client, c.clip, nullptr, picture)) << c.what;
}

} // namespace
