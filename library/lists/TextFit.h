// Fitting a caption into a width: the longest prefix of the text that fits, followed by "…"; a caption
// wrapped at its spaces into a few lines of that width.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The text when it is at most width wide (as measure gives widths); otherwise the search narrows, by halves,
// to a prefix with "…" that fits, ending in at most as many steps as the text has characters.
QString ShortenTextFor(const QString& text, int width, const std::function<int(const QString&)>& measure);

// The text broken at its spaces into at most maxLines lines of at most width; a word wider than width, and the
// text that is left for the last line, are shortened with ShortenTextFor.
QStringList WrapCaption(const QString& text, int width, int maxLines,
                        const std::function<int(const QString&)>& measure);
