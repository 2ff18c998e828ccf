#pragma once
// WindowManagerRequest: asks the window manager for a window state change the way a pager or a
// desktop's maximize key does, with a _NET_WM_STATE client message to the root window.

#include <QByteArray>
#include <QString>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace quarl::testing {

struct WindowManagerRequest {
    // Adds (or removes) the two maximized states of `window` on `display`; true when the message
    // reached the X server.
    static bool maximize(const QString& display, unsigned long window, bool add = true) {
        return changeState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", add);
    }

    // Adds (or removes) one or two states ("_NET_WM_STATE_ABOVE"; `second` may be null) of
    // `window`; true when the message reached the X server.
    static bool changeState(const QString& display, unsigned long window, const char* first, const char* second,
                            bool add) {
        const QByteArray name = display.toLocal8Bit();
        std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> c(
            xcb_connect(name.constData(), nullptr), xcb_disconnect);
        if (!c || xcb_connection_has_error(c.get())) {
            return false;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c.get())).data;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = static_cast<xcb_window_t>(window);
        message.type = atom(c.get(), "_NET_WM_STATE");
        message.data.data32[0] = add ? 1 : 0;
        message.data.data32[1] = atom(c.get(), first);
        message.data.data32[2] = second ? atom(c.get(), second) : xcb_atom_t{XCB_ATOM_NONE};
        message.data.data32[3] = 2; // from a pager, the user's own request
        xcb_send_event(c.get(), 0, screen->root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        std::free(xcb_get_input_focus_reply(c.get(), xcb_get_input_focus(c.get()), nullptr));
        return true;
    }

private:
    static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return a;
    }
};

} // namespace quarl::testing
