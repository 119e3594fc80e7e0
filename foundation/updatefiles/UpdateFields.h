// The fields an update server sends, checked before any of them names a file.
#pragma once

#include <QString>

bool IsUpdateProductText(const QString& text); // [A-Za-z0-9_-]+
bool IsUpdateVersionText(const QString& text); // [0-9.]+
bool IsUpdateDateText(const QString& text);    // exactly 14 digits
