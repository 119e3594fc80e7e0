// The hint a marker of a group's information area shows for that group: its keyword lists pairs of an element
// name and a hint, "SEQUENCE:Delete Presentation;ALBUM:Remove album".
#pragma once

#include <QString>

// The hint paired with the element name (names compared without case); the empty text when none is. Every ":"
// of a pair separates, so one inside a hint reads "=".
QString MarkerHintFor(const QString& keyword, const QString& elementName);
