// SDL2 is loaded by the first live picture, never by the work area's start:
// run in a process of its own (its own ctest entry), as the program starts.
#include "device/tables/InputTable.h"
#include "device/tables/LayerTable.h"
#include "device/tables/OutputTable.h"
#include "workarea/COPInfoDlg.h"
#include "workarea/CPaintDlg.h"
#include "workarea/LayerTableCanvasList.h"
#include "workarea/preview/FirstUsePreviewSink.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace slate;

namespace {

// Reads this process's own memory map and reports whether any mapping names libSDL2; if the map
// cannot be opened, the answer is false.
bool SdlMapped()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libSDL2");
}

TEST(PreviewStartX11, TheWorkAreaStartsWithoutSdlAndTheFirstPictureLoadsIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // Checked before any tables or widgets exist, so a later mapping can only come from what the
    // test builds next.
    ASSERT_FALSE(SdlMapped()) << "mapped before the work area was made";

    OutputTable outputs;
    InputTable inputs;
    LayerTable table;
    LayerTableCanvasList layers(table);
    outputs.AllocOutputTable(1);
    auto *canvas = new CPaintDlg(nullptr, &outputs, &inputs);
    canvas->SetLayerList(&layers);
    COPInfoDlg host(nullptr, canvas);
    host.resize(800, 600);
    host.show();
    // Lets the host's show and first paint run, so anything loaded while painting is caught by the
    // check below.
    QApplication::processEvents();
    EXPECT_FALSE(SdlMapped()) << "the work area's start mapped SDL2";

    // The first picture chooses SDL under X11.
    FirstUsePreviewSink sink;
    // Making the sink does not load SDL2 by itself; loading waits for its first Draw.
    EXPECT_FALSE(SdlMapped());
    QWidget video;
    video.resize(64, 48);
    video.show();
    QApplication::processEvents();
    // The surface targets a shown 64 x 48 widget's native window, with every rectangle covering
    // the whole picture.
    CellVideoSink surface(1);
    surface.window = video.winId();
    surface.width = 64;
    surface.height = 48;
    surface.update = surface.dest = surface.full = surface.source = {0, 0, 64, 48};
    // A 4:2:0 picture: the u and v planes are half the width and height of y, 32 x 24, with
    // pitches 64 and 32 to match.
    std::vector<std::uint8_t> y(64 * 48, 128), u(32 * 24, 128), v(32 * 24, 128);
    platform::YuvPlanes picture{};
    picture.width = 64;
    picture.height = 48;
    picture.y = y.data();
    picture.u = u.data();
    picture.v = v.data();
    picture.yPitch = 64;
    picture.uvPitch = 32;
    {
        // Draw runs while holding the surface's own mutex.
        std::lock_guard lock(surface.mutex());
        sink.Draw(surface, picture);
    }
    EXPECT_TRUE(SdlMapped());
    surface.Detach();
}

} // namespace
