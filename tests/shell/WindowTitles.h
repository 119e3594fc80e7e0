// The titles of the top-level windows on the test display, as a window manager reads them; a window found by its
// title, and real input sent to it through the X server's test extension (xdotool).
#pragma once

#include "../ChildProgram.h"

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

// Runs xdotool with the arguments; true when it ended well, with what it wrote in Output when given.
inline bool XDoTool(const QStringList& args, QString* Output = nullptr) {
  TChildProgram tool;
  const bool ok = tool.Start("xdotool", args, {}, true) && tool.WaitForEnd(30000) && tool.ExitCode() == 0;
  if (Output) *Output = ok ? QString::fromLatin1(tool.Output()) : QString();
  return ok;
}

// The id of the visible window with that exact title, of the process given (any with 0), empty while there is
// none. The tests share one display: a window of another test's program may bear the same title.
inline QString WindowTitled(const QString& title, qint64 pid = 0) {
  QStringList args = {"search", "--all", "--onlyvisible"};
  if (pid > 0) args << "--pid" << QString::number(pid);
  args << "--name" << "^" + title + "$"; // the pattern comes last
  QString found;
  XDoTool(args, &found);
  return found.split('\n', Qt::SkipEmptyParts).value(0);
}

// The window takes the keyboard and the key is pressed and let go.
inline bool PressKeyIn(const QString& window, const QString& key) {
  return !window.isEmpty() && XDoTool({"windowfocus", "--sync", window, "key", key});
}

inline bool PressReturnIn(const QString& window) {
  return PressKeyIn(window, "Return");
}
