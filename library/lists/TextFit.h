// Fitting a caption into a width: the longest prefix of the text that fits, followed by "…".
#pragma once

#include <QString>
#include <functional>

// The text when it is at most width wide (as measure gives widths); otherwise the search narrows, by halves,
// to a prefix with "…" that fits, ending in at most as many steps as the text has characters.
QString ShortenTextFor(const QString& text, int width, const std::function<int(const QString&)>& measure);
