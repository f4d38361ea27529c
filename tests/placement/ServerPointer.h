#pragma once

// The X server's own view, from a connection of the test's: where it has a
// window (not where the toolkit last heard it is), its pointer moved and its
// button pressed as a mouse does (XTEST), so that the window manager sees them
// as well as the program, and a round trip through the window manager.
#include "support/Eventually.h"
#include "support/PlaceReport.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPoint>
#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace slate::test {

class ServerPointer {
public:
    ServerPointer() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) == 0)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~ServerPointer()
    {
        HoldShift(false);
        xcb_disconnect(m_connection);
    }
    ServerPointer(const ServerPointer &) = delete;
    ServerPointer &operator=(const ServerPointer &) = delete;

    bool Usable() const { return m_root != 0; }

    // Where the server has the window's client area now.
    std::optional<QPoint> PlaceOf(const QWidget &window)
    {
        const auto id = xcb_window_t(window.window()->internalWinId());
        if (!id)
            return std::nullopt;
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
            xcb_translate_coordinates_reply(m_connection, xcb_translate_coordinates(m_connection, id, m_root, 0, 0),
                                            nullptr),
            &std::free);
        if (!reply)
            return std::nullopt;
        return QPoint(reply->dst_x, reply->dst_y);
    }

    // Whether the window is the one in front at that point of the screen.
    bool Shows(const QWidget &window, QPoint root)
    {
        const auto frame = TopLevelOf(xcb_window_t(window.window()->internalWinId()));
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
            xcb_translate_coordinates_reply(
                m_connection,
                xcb_translate_coordinates(m_connection, m_root, m_root, int16_t(root.x()), int16_t(root.y())), nullptr),
            &std::free);
        return frame && reply && reply->child == *frame;
    }

    // A point of a widget where the server shows it.
    std::optional<QPoint> ScreenPointOf(const QWidget &widget, QPoint local)
    {
        const auto window = PlaceOf(*widget.window());
        if (!window)
            return std::nullopt;
        return *window + widget.mapTo(widget.window(), local);
    }

    // Tells the window it is at `place`, as a window manager's report says
    // it (its size kept).
    bool ReportPlace(const QWidget &window, QPoint place)
    {
        const auto id = xcb_window_t(window.window()->internalWinId());
        if (!id)
            return false;
        SendPlaceReport(m_connection, id, QRect(place, window.size()));
        return true;
    }

    void MoveTo(QPoint root)
    {
        xcb_test_fake_input(m_connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_root, int16_t(root.x()),
                            int16_t(root.y()), 0);
        Sync();
    }
    void Press() { Button(XCB_BUTTON_PRESS); }
    void Release() { Button(XCB_BUTTON_RELEASE); }
    // Shift held down or let go, as on the keyboard: a window manager binds
    // plain presses on a window (to raise it) and takes them first, not
    // shifted ones.
    void HoldShift(bool down)
    {
        if (down == m_shiftDown)
            return;
        if (const xcb_keycode_t shift = KeycodeOf(kShiftLeft)) {
            xcb_test_fake_input(m_connection, down ? XCB_KEY_PRESS : XCB_KEY_RELEASE, shift, XCB_CURRENT_TIME,
                                XCB_NONE, 0, 0, 0);
            Sync();
            m_shiftDown = down;
        }
    }

    // Returns once the window manager has handled everything asked of it
    // before (a window it was mapping is framed and placed): it answers a
    // request for a frame's extents by setting them on a window of ours.
    bool WindowManagerDone()
    {
        const xcb_window_t probe = xcb_generate_id(m_connection);
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, probe, m_root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        xcb_client_message_event_t request{};
        request.response_type = XCB_CLIENT_MESSAGE;
        request.format = 32;
        request.window = probe;
        request.type = Atom("_NET_REQUEST_FRAME_EXTENTS");
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&request));
        xcb_flush(m_connection);
        const xcb_atom_t extents = Atom("_NET_FRAME_EXTENTS");
        bool answered = false;
        const bool done = EventuallyWithEvents([&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                    const auto *property = reinterpret_cast<xcb_property_notify_event_t *>(event);
                    answered = answered || (property->window == probe && property->atom == extents);
                }
                std::free(event);
            }
            return answered;
        });
        xcb_destroy_window(m_connection, probe);
        xcb_flush(m_connection);
        return done;
    }

private:
    // The window's ancestor just below the root: the window manager's frame.
    std::optional<xcb_window_t> TopLevelOf(xcb_window_t window)
    {
        for (int depth = 0; window && depth < 16; ++depth) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
            if (!tree)
                return std::nullopt;
            if (tree->parent == m_root)
                return window;
            window = tree->parent;
        }
        return std::nullopt;
    }

    static constexpr xcb_keysym_t kShiftLeft = 0xffe1;
    xcb_keycode_t KeycodeOf(xcb_keysym_t symbol)
    {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> map(
            xcb_get_keyboard_mapping_reply(
                m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, uint8_t(count)), nullptr),
            &std::free);
        if (!map)
            return 0;
        const xcb_keysym_t *symbols = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(map.get()); ++i)
            if (symbols[i] == symbol)
                return xcb_keycode_t(setup->min_keycode + i / map->keysyms_per_keycode);
        return 0;
    }

    void Button(uint8_t type)
    {
        xcb_test_fake_input(m_connection, type, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        Sync();
    }
    // The server has done what was sent.
    void Sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }
    xcb_atom_t Atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
    bool m_shiftDown = false;
};

// Sees the window manager take the pointer and keyboard from a window (a
// move or a size it was asked to start): the window loses them with the
// grab's mode.
class GrabWatch : public QAbstractNativeEventFilter {
public:
    explicit GrabWatch(const QWidget &window) : m_id(xcb_window_t(window.window()->internalWinId()))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~GrabWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool Taken() const { return m_taken; }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        const int kind = event->response_type & 0x7f;
        if (kind == XCB_LEAVE_NOTIFY) {
            const auto *leave = reinterpret_cast<const xcb_leave_notify_event_t *>(event);
            m_taken = m_taken || (leave->event == m_id && leave->mode == XCB_NOTIFY_MODE_GRAB);
        } else if (kind == XCB_FOCUS_OUT) {
            const auto *focus = reinterpret_cast<const xcb_focus_out_event_t *>(event);
            m_taken = m_taken || (focus->event == m_id && focus->mode == XCB_NOTIFY_MODE_GRAB);
        }
        return false;
    }

private:
    xcb_window_t m_id;
    bool m_taken = false;
};

// Sees a report of a window's place sent by another client (as
// ServerPointer::ReportPlace sends one) reach the program.
class SentReportWatch : public QAbstractNativeEventFilter {
public:
    explicit SentReportWatch(const QWidget &window) : m_id(xcb_window_t(window.window()->internalWinId()))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~SentReportWatch() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool Seen() const { return m_seen; }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if (event->response_type == (XCB_CONFIGURE_NOTIFY | 0x80))
            m_seen = m_seen || reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window == m_id;
        return false;
    }

private:
    xcb_window_t m_id;
    bool m_seen = false;
};

} // namespace slate::test
