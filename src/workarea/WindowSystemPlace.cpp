/*
 * Reads a top-level window's current origin straight from the X server in two xcb round trips, and
 * passes each ConfigureNotify to a callback before Qt handles it. WindowSystemPlace needs an X11
 * connection and a native window, and returns nothing otherwise.
 */
#include "workarea/WindowSystemPlace.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

namespace slate {

namespace {

// xcb hands back each reply in malloc'ed memory that the caller must release with free; this
// deleter lets unique_ptr do so on every return path.
struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

} // namespace

std::optional<QPoint> WindowSystemPlace(const QWidget *window)
{
    // A zero internal id means no native window exists yet, so there is nothing to ask the server
    // about.
    if (!window || !window->isWindow() || !window->internalWinId())
        return std::nullopt;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const auto id = xcb_window_t(window->internalWinId());
    // The window's own screen root, then its origin there: a round trip each,
    // answered from the server's present state.
    const ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    if (!geometry)
        return std::nullopt;
    const ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, geometry->root, 0, 0), nullptr));
    if (!origin)
        return std::nullopt;
    // The server answers in device pixels; dividing by the ratio gives logical coordinates, e.g.
    // dst_x 301 at ratio 2 is 150.5, which lround takes to 151.
    const qreal ratio = window->devicePixelRatioF();
    return QPoint(int(std::lround(origin->dst_x / ratio)), int(std::lround(origin->dst_y / ratio)));
}

WindowSystemReports::WindowSystemReports(std::function<void(WId)> reported) : m_reported(std::move(reported))
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installNativeEventFilter(this);
}

WindowSystemReports::~WindowSystemReports()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

bool WindowSystemReports::nativeEventFilter(const QByteArray &type, void *message, qintptr *)
{
    if (type != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit of response_type marks an event sent by another client; masking it off catches
    // those ConfigureNotify events too.
    if ((event->response_type & 0x7f) == XCB_CONFIGURE_NOTIFY)
        m_reported(WId(reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window));
    // Returning false lets Qt go on to handle every event itself.
    return false;
}

} // namespace slate
