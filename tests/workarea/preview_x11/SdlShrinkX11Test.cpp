// A picture shown smaller than it is (a sources panel tile shows the whole
// 352 x 240 picture in 88 x 80) is drawn by SDL into the tile's own window
// with the part asked for in the right place; at scale 1 the window shows the
// picture's corner as before.
#include "workarea/CPictureCtrl.h"
#include "platform/SdlVideoWindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "support/Eventually.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace slate;

namespace {

// 352 x 240: the left half red, the right half green.
struct HalvesPicture {
    std::vector<std::uint8_t> y = std::vector<std::uint8_t>(352 * 240);
    std::vector<std::uint8_t> u = std::vector<std::uint8_t>(176 * 120);
    std::vector<std::uint8_t> v = std::vector<std::uint8_t>(176 * 120);
    HalvesPicture()
    {
        for (int r = 0; r < 240; ++r)
            for (int c = 0; c < 352; ++c)
                y[std::size_t(r * 352 + c)] = c < 176 ? 81 : 145;
        for (int r = 0; r < 120; ++r)
            for (int c = 0; c < 176; ++c) {
                u[std::size_t(r * 176 + c)] = c < 88 ? 90 : 54;
                v[std::size_t(r * 176 + c)] = c < 88 ? 240 : 34;
            }
    }
    platform::YuvPlanes planes() const { return {y.data(), u.data(), v.data(), 352, 176, 352, 240}; }
};

bool Reddish(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool Greenish(QRgb p) { return qGreen(p) > 200 && qRed(p) < 60 && qBlue(p) < 60; }

struct TileCase {
    const char *name;
    platform::SdlRect source;
    float scaleX, scaleY;
    bool leftRed, rightRed; // at a quarter and three quarters of the tile's width
};

TEST(SdlShrinkX11, ATileShowsThePartAskedForAtItsSize)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(platform::SdlVideoAvailable());
    const TileCase cases[] = {
        {"whole picture, shrunk", {0, 0, 352, 240}, 88.0f / 352.0f, 80.0f / 240.0f, true, false},
        {"right half, shrunk", {176, 0, 176, 240}, 88.0f / 352.0f, 80.0f / 240.0f, false, false},
        {"scale 1: the corner", {0, 0, 352, 240}, 1.0f, 1.0f, true, true},
    };
    QWidget host;
    host.resize(200, 120);
    CellVideoWidget tile(-1, &host);
    tile.setGeometry(10, 20, 88, 80);
    tile.show(); // a video window starts hidden
    host.show();
    // SDL draws only into a window it found mapped.
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }));
    const HalvesPicture picture;
    for (const TileCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto window = platform::SdlVideoWindow::FromNativeHandle(tile.winId(), 352, 240, {});
        ASSERT_TRUE(window);
        // Drawn until the window shows it (the server maps the window in its own time).
        const bool shows = test::EventuallyWithEvents([&] {
            window->Draw(picture.planes(), {0, 0, 352, 240}, c.source, {0, 0, 352, 240}, c.scaleX, c.scaleY);
            const QImage image = QGuiApplication::primaryScreen()->grabWindow(tile.winId()).toImage();
            if (image.size() != QSize(88, 80))
                return false;
            const QRgb left = image.pixel(22, 40), right = image.pixel(66, 40);
            return (c.leftRed ? Reddish(left) : Greenish(left)) && (c.rightRed ? Reddish(right) : Greenish(right));
        });
        EXPECT_TRUE(shows);
    }
}

// A shrunk picture that covers only part of the tile leaves the rest black,
// not what an earlier picture that covered the whole tile left there.
TEST(SdlShrinkX11, APictureOverPartOfTheTileLeavesTheRestBlack)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_TRUE(platform::SdlVideoAvailable());
    QWidget host;
    host.resize(200, 120);
    CellVideoWidget tile(-1, &host);
    tile.setGeometry(10, 20, 88, 80);
    tile.show();
    host.show();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }));
    const HalvesPicture picture;
    auto window = platform::SdlVideoWindow::FromNativeHandle(tile.winId(), 352, 240, {});
    ASSERT_TRUE(window);
    const float scaleX = 88.0f / 352.0f, scaleY = 80.0f / 240.0f;
    const auto pixels = [&] {
        const QImage image = QGuiApplication::primaryScreen()->grabWindow(tile.winId()).toImage();
        return image.size() == QSize(88, 80) ? std::vector<QRgb>{image.pixel(22, 40), image.pixel(66, 40)}
                                             : std::vector<QRgb>{};
    };
    // The whole tile: red, then green.
    ASSERT_TRUE(test::EventuallyWithEvents([&] {
        window->Draw(picture.planes(), {0, 0, 352, 240}, {0, 0, 352, 240}, {0, 0, 352, 240}, scaleX, scaleY);
        const auto p = pixels();
        return !p.empty() && Reddish(p[0]) && Greenish(p[1]);
    }));
    // The whole picture into the tile's left half: the right half is cleared.
    const bool cleared = test::EventuallyWithEvents([&] {
        window->Draw(picture.planes(), {0, 0, 352, 240}, {0, 0, 352, 240}, {0, 0, 176, 240}, scaleX, scaleY);
        const auto p = pixels();
        return !p.empty() && qRed(p[1]) < 30 && qGreen(p[1]) < 30 && qBlue(p[1]) < 30;
    });
    EXPECT_TRUE(cleared);
}

} // namespace
