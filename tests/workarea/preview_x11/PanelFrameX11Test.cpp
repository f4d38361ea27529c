// A caption-less panel whose frame, as the toolkit reads it, is not where the
// panel is: a window manager frames a window in a 1x1 window at its corner
// for a moment, and the frame the toolkit reads then can stay so. A press on
// the caption strip still moves the panel (with no window manager here, the
// panel follows the mouse), never sizes it.
#include "workarea/CaptionlessPanelFrame.h"

#include "support/Eventually.h"
#include "support/PanelMouse.h"
#include "support/PlaceReport.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace slate;

namespace {

// Frames a shown window as a window manager does, step by step: a frame
// window of the test's own, 1x1 at the screen's corner at first, the window
// inside it at its corner; the frame moved and sized as told, and reports of
// the window's place sent as the window manager sends them.
class TestFrame {
public:
    explicit TestFrame(const QWidget &window)
        : m_connection(xcb_connect(nullptr, nullptr)), m_client(xcb_window_t(window.winId())), m_size(window.size())
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_frame = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_frame, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_reparent_window(m_connection, m_client, m_frame, 0, 0);
        xcb_map_window(m_connection, m_frame);
        Sync();
    }
    // The window given back, as a window manager that ends gives it.
    ~TestFrame()
    {
        if (m_frame) {
            xcb_reparent_window(m_connection, m_client, m_root, 0, 0);
            xcb_destroy_window(m_connection, m_frame);
            Sync();
        }
        xcb_disconnect(m_connection);
    }
    TestFrame(const TestFrame &) = delete;
    TestFrame &operator=(const TestFrame &) = delete;

    bool Made() const { return m_frame != 0; }

    void Place(QRect rect)
    {
        const uint32_t values[] = {uint32_t(rect.x()), uint32_t(rect.y()), uint32_t(rect.width()),
                                   uint32_t(rect.height())};
        xcb_configure_window(m_connection, m_frame,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH
                                 | XCB_CONFIG_WINDOW_HEIGHT,
                             values);
        Sync();
    }
    void Report(QPoint place) { test::SendPlaceReport(m_connection, m_client, QRect(place, m_size)); }

private:
    void Sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_window_t m_client;
    QSize m_size;
    xcb_window_t m_root = 0;
    xcb_window_t m_frame = 0;
};

TEST(PanelFrameX11, APressOnTheCaptionMovesAPanelFramedOneByOne)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.setGeometry(200, 150, 400, 300);
    panel.show();
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return panel.windowHandle()->isExposed(); }));
    const QPoint start = panel.pos();

    // Framed: reported at the screen's corner, then where it was put while
    // its frame is still 1x1; the frame then takes its size with no report.
    TestFrame frame(panel);
    ASSERT_TRUE(frame.Made());
    frame.Report(QPoint(0, 0));
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return panel.pos() == QPoint(0, 0); }));
    frame.Place(QRect(start, QSize(1, 1)));
    frame.Report(start);
    ASSERT_TRUE(test::EventuallyWithEvents([&] { return panel.pos() == start; }));
    frame.Place(QRect(start, panel.size()));
    ASSERT_EQ(panel.frameGeometry(), QRect(start, QSize(1, 1)));

    const QPoint pressed = panel.mapToGlobal(QPoint(100, kPanelCaptionHeight / 2));
    EXPECT_EQ(PanelFrameHitAt(panel, pressed), PanelFrameHit::Caption);
    ASSERT_TRUE(StartFrameDragAt(&panel, pressed, Qt::LeftButton));
    test::SendMouseTo(panel, QEvent::MouseMove, pressed + QPoint(60, 40));
    test::SendMouseTo(panel, QEvent::MouseButtonRelease, pressed + QPoint(60, 40));
    EXPECT_EQ(panel.pos(), start + QPoint(60, 40));
    EXPECT_EQ(panel.size(), QSize(400, 300));
}

} // namespace
