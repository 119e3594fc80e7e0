// The titles of the top-level windows on the test display, as a window manager reads them.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdlib>
#include <xcb/xcb.h>

inline QStringList WindowTitles() {
  QStringList titles;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return titles;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      xcb_get_property_reply_t* name = xcb_get_property_reply(
          c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
      if (name && xcb_get_property_value_length(name) > 0)
        titles << QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                    xcb_get_property_value_length(name));
      free(name);
    }
    free(tree);
  }
  xcb_disconnect(c);
  return titles;
}
