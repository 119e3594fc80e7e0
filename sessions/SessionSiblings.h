// Searches among the children of an element by name, without regard to case.
#pragma once

#include <QString>

class TXMLElementHolder;

// The nearest child before index (from index - 1, or the last child when that lies beyond it, down to the
// first) named name; -1 when there is none.
int IndexOfPreviousNamed(const TXMLElementHolder* holder, const QString& name, int index);
// The nearest child after index (from index + 1, or the first when that is negative, up to the last) named
// name; -1 when there is none.
int IndexOfNextNamed(const TXMLElementHolder* holder, const QString& name, int index);
