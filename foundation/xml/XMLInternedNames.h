// Element names kept for the life of the process. A document repeats few names over many elements, and
// a string over text kept for good takes no atomic count when it is copied or freed, unlike a shared one.
#pragma once

#include <QString>
#include <QStringView>

// The most names kept and the longest; past either a name is an ordinary copy.
constexpr int kMostInternedNames = 4096;
constexpr qsizetype kLongestInternedName = 128;

// The name as a string over the text kept for it (kept at its first use; safe from any thread).
QString InternedXMLName(QStringView name);
