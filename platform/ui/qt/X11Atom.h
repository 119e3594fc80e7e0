// The X server's number for a name (an atom), interned when new; XCB_ATOM_NONE when the server does not answer.
#pragma once

#include <xcb/xcb.h>

xcb_atom_t X11Atom(xcb_connection_t* Connection, const char* Name);
