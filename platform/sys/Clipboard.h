// The desktop's clipboard, as text.
#pragma once

#include <QString>

void ClipboardClear();
void ClipboardSetText(const QString& text);
QString ClipboardText();
