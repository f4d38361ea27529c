#include "shell/PaintBitmapBackground.h"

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

} // namespace
