/*
 * Looks for the nearest child of a holder whose name matches, case-insensitively, scanning back or
 * forward from an index.
 */
#include "sessions/SessionSiblings.h"

#include "foundation/xml/XMLModel.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>

int IndexOfPreviousNamed(const TXMLElementHolder* holder, const QString& name, int index) {
  // The scan starts within the children: with index 10 and 4 children it starts at 3.
  for (int i = std::min(index - 1, holder->ElementCount() - 1); i >= 0; --i)
    if (SameText(holder->GetElement(i)->Name(), name)) return i;
  return -1;
}

int IndexOfNextNamed(const TXMLElementHolder* holder, const QString& name, int index) {
  for (int i = std::max(index + 1, 0); i < holder->ElementCount(); ++i)
    if (SameText(holder->GetElement(i)->Name(), name)) return i;
  return -1;
}
