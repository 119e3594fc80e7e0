// The main window's artwork: SVG sources compiled in under ":/art/shell/", rendered to the size a
// control needs.
#pragma once

#include <QImage>
#include <QString>

// The picture named after the control, rendered to Width x Height (keeping its proportions, centred, unless
// the artwork asks to stretch);
// a null image when there is no artwork of that name or the size is empty.
QImage RenderShellArt(const QString& name, int width, int height);

// Whether the artwork stretches to fill its control (a track piece): a control showing it stretches it to every
// size it takes later, the window's maximised or full-screen size too.
bool ShellArtStretches(const QString& name);

// A button's picture strip of three frames side by side, each Width x Height: the normal look, the down
// (checked) look on a soft accent backdrop (the artwork named with "Down" added, where there is one, else the
// normal look), and the disabled look dimmed; a null image without artwork.
QImage RenderShellButtonStrip(const QString& name, int width, int height);
constexpr int ShellButtonStripFrames = 3;
