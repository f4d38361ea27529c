#pragma once

// A report of a window's place and size as a window manager sends one (a
// configure event sent by a client): the toolkit takes its place as it is
// given, however stale.
#include <QRect>

#include <xcb/xcb.h>

#include <cstdlib>

namespace slate::test {

inline void SendPlaceReport(xcb_connection_t *connection, xcb_window_t window, const QRect &place)
{
    xcb_configure_notify_event_t report{};
    report.response_type = XCB_CONFIGURE_NOTIFY;
    report.event = report.window = window;
    report.x = int16_t(place.x());
    report.y = int16_t(place.y());
    report.width = uint16_t(place.width());
    report.height = uint16_t(place.height());
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&report));
    // Sent once the server has taken it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

} // namespace slate::test
