/*
 * Changes a top-level window's state directly on the X server through the toolkit's xcb
 * connection. Each call does nothing where the toolkit has no X connection or no window is given,
 * and flushes its requests so that they reach the server at once.
 */
#include "platform/ui/qt/X11WindowState.h"

#include "platform/ui/qt/X11Atom.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// A toolkit application must exist before any call here, because qGuiApp is read without a check.
xcb_connection_t* X11Connection() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->connection() : nullptr;
}

} // namespace

void UnmapWithoutWindowManager(QWindow* Window) {
  xcb_connection_t* c = X11Connection();
  if (!c || !Window) return;
  // While a window manager runs, it owns the WM_S0 selection of the first screen.
  xcb_get_selection_owner_reply_t* manager =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, X11Atom(c, "WM_S0")), nullptr);
  const bool managed = manager && manager->owner != XCB_WINDOW_NONE;
  free(manager);
  if (managed) return;
  xcb_unmap_window(c, xcb_window_t(Window->winId()));
  xcb_flush(c);
}

bool SetX11StayOnTop(QWindow* Window, bool On) {
  xcb_connection_t* c = X11Connection();
  if (!c || !Window) return false;
  const auto id = xcb_window_t(Window->winId());
  const xcb_atom_t state = X11Atom(c, "_NET_WM_STATE"), above = X11Atom(c, "_NET_WM_STATE_ABOVE");
  xcb_get_window_attributes_reply_t* attributes =
      xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr);
  // A window whose attributes cannot be read is treated as unmapped, so its property is written
  // instead.
  const bool mapped = attributes && attributes->map_state != XCB_MAP_STATE_UNMAPPED;
  free(attributes);
  if (mapped) {
    // A window on the screen asks the window manager (EWMH); without one, it is at least raised.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = id;
    e.type = state;
    e.data.data32[0] = On ? 1 : 0; // _NET_WM_STATE_ADD or _NET_WM_STATE_REMOVE
    e.data.data32[1] = above;
    e.data.data32[3] = 1; // a normal application
    // The message goes to the root window with both substructure masks, where the window manager
    // listens for such requests.
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&e));
    if (On) {
      const uint32_t stack = XCB_STACK_MODE_ABOVE;
      xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &stack);
    }
  } else {
    // A window not on the screen keeps the state in its property; the toolkit adds its own to it on showing.
    QList<xcb_atom_t> atoms;
    if (xcb_get_property_reply_t* reply =
            xcb_get_property_reply(c, xcb_get_property(c, 0, id, state, XCB_ATOM_ATOM, 0, 1024), nullptr)) {
      if (reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        // The length is in bytes, so dividing by 4 counts the atoms. Any ABOVE already present is
        // dropped here, so it appears at most once.
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
          if (values[i] != above) atoms << values[i];
      }
      free(reply);
    }
    if (On) atoms << above;
    // REPLACE writes the whole list back: the window's other states stay, and with On false the
    // list simply lacks ABOVE.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, uint32_t(atoms.size()),
                        atoms.constData());
  }
  xcb_flush(c);
  return true;
}

void SetX11BlackBackground(uintptr_t Window) {
  xcb_connection_t* c = X11Connection();
  if (!c || Window == 0) return;
  // The first screen's black pixel becomes the window's background pixel.
  const uint32_t black = xcb_setup_roots_iterator(xcb_get_setup(c)).data->black_pixel;
  xcb_change_window_attributes(c, xcb_window_t(Window), XCB_CW_BACK_PIXEL, &black);
  xcb_flush(c);
}
