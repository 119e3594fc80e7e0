/*
 * Reads the double-click time the X settings manager publishes and gives it to the toolkit. The
 * window that owns the _XSETTINGS_S0 selection holds the settings in a property, and
 * XSettingsInteger picks the value out of its bytes.
 */
#include "platform/ui/qt/X11DesktopSettings.h"

#include "platform/ui/XSettings.h"
#include "platform/ui/qt/X11Atom.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// The settings property is a few hundred bytes; more is not read.
constexpr uint32_t kMaxPropertyBytes = 64 * 1024;

} // namespace

std::optional<int> DesktopDoubleClickTime(xcb_connection_t* c) {
  if (!c || xcb_connection_has_error(c)) return {};
  xcb_get_selection_owner_reply_t* owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, X11Atom(c, "_XSETTINGS_S0")), nullptr);
  const xcb_window_t manager = owner ? owner->owner : xcb_window_t(XCB_WINDOW_NONE);
  free(owner);
  if (manager == XCB_WINDOW_NONE) return {};
  // The length is counted in 32-bit units, so kMaxPropertyBytes / 4 asks for at most 64 KiB.
  xcb_get_property_reply_t* reply =
      xcb_get_property_reply(c,
                             xcb_get_property(c, 0, manager, X11Atom(c, "_XSETTINGS_SETTINGS"),
                                              XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxPropertyBytes / 4),
                             nullptr);
  QByteArray bytes;
  // Only a property of 8-bit items is taken as the settings' bytes.
  if (reply && reply->format == 8)
    bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
  free(reply);
  const std::optional<int> ms = XSettingsInteger(bytes, QByteArrayLiteral("Net/DoubleClickTime"));
  // A published 40 ms or 6000 ms counts as no setting, and the toolkit keeps its own interval.
  if (!ms || *ms < 50 || *ms > 5000) return {};
  return ms;
}

void FollowDesktopDoubleClickTime() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11) return;
  if (const std::optional<int> ms = DesktopDoubleClickTime(x11->connection()))
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(*ms);
}
