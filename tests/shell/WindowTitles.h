// The titles of the top-level windows on the test display, as a window manager reads them; a window found by its
// title, and real input sent to it through the X server's test extension (xdotool).
#pragma once

#include "../ChildProgram.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdlib>
#include <xcb/xcb.h>

// Each top-level window of the test display with its title, whether it is shown and its process (0: none
// given). Read without xdotool, whose searches end at the first window that goes while they read it: the tests
// share the display, and their programs' windows come and go all the time.
struct TTopWindow {
  xcb_window_t id = 0;
  QString title;
  bool shown = false;
  qint64 pid = 0;
};

inline QList<TTopWindow> TopWindows() {
  QList<TTopWindow> windows;
  xcb_connection_t* c = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(c)) {
    xcb_disconnect(c);
    return windows;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  static const char kPid[] = "_NET_WM_PID";
  xcb_intern_atom_reply_t* pidAtom =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kPid - 1, kPid), nullptr);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, screen->root), nullptr);
  if (tree) {
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
      TTopWindow w;
      w.id = children[i];
      // A window gone meanwhile gives no replies, and is left out.
      xcb_get_window_attributes_reply_t* attributes =
          xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w.id), nullptr);
      if (!attributes) continue;
      w.shown = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
      free(attributes);
      xcb_get_property_reply_t* name = xcb_get_property_reply(
          c, xcb_get_property(c, 0, w.id, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
      if (name && xcb_get_property_value_length(name) > 0)
        w.title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(name)),
                                    xcb_get_property_value_length(name));
      free(name);
      if (pidAtom) {
        xcb_get_property_reply_t* pid = xcb_get_property_reply(
            c, xcb_get_property(c, 0, w.id, pidAtom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (pid && xcb_get_property_value_length(pid) == 4)
          w.pid = *static_cast<const uint32_t*>(xcb_get_property_value(pid));
        free(pid);
      }
      windows << w;
    }
    free(tree);
  }
  free(pidAtom);
  xcb_disconnect(c);
  return windows;
}

inline QStringList WindowTitles() {
  QStringList titles;
  for (const TTopWindow& w : TopWindows())
    if (!w.title.isEmpty()) titles << w.title;
  return titles;
}

// Runs xdotool with the arguments; true when it ended well, with what it wrote in Output when given.
inline bool XDoTool(const QStringList& args, QString* Output = nullptr) {
  TChildProgram tool;
  const bool ok = tool.Start("xdotool", args, {}, true) && tool.WaitForEnd(30000) && tool.ExitCode() == 0;
  if (Output) *Output = ok ? QString::fromLatin1(tool.Output()) : QString();
  return ok;
}

// The id of the shown window with that exact title, of the process given (any with 0), empty while there is none.
// The tests share one display: a window of another test's program may bear the same title.
inline QString WindowTitled(const QString& title, qint64 pid = 0) {
  for (const TTopWindow& w : TopWindows())
    if (w.shown && w.title == title && (pid == 0 || w.pid == pid)) return QString::number(w.id);
  return QString();
}

// The window takes the keyboard and the key is pressed and let go.
inline bool PressKeyIn(const QString& window, const QString& key) {
  return !window.isEmpty() && XDoTool({"windowfocus", "--sync", window, "key", key});
}

inline bool PressReturnIn(const QString& window) {
  return PressKeyIn(window, "Return");
}
