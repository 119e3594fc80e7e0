/*
 * Interns Name on the server and frees the reply; a request that gets no reply gives
 * XCB_ATOM_NONE.
 */
#include "platform/ui/qt/X11Atom.h"

#include <cstdlib>
#include <cstring>

xcb_atom_t X11Atom(xcb_connection_t* Connection, const char* Name) {
  xcb_intern_atom_reply_t* reply =
      xcb_intern_atom_reply(Connection, xcb_intern_atom(Connection, 0, uint16_t(std::strlen(Name)), Name), nullptr);
  const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
  free(reply);
  return atom;
}
