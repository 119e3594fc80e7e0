// The fields an update server sends, checked before any of them names a file, and versions compared.
#pragma once

#include <QString>

bool IsUpdateProductText(const QString& text); // [A-Za-z0-9_-]+
bool IsUpdateVersionText(const QString& text); // [0-9.]+
bool IsUpdateDateText(const QString& text);    // exactly 14 digits
// Compares dotted versions component by component, as numbers ("10" is above "9"; a component that is
// not a number compares as text without regard to case); only the first parts components when parts > 0;
// trailing zero components do not count, and with equal components the longer version is the greater.
// Negative, zero or positive.
int CompareVersions(const QString& a, const QString& b, int parts);
