// The main window's artwork: SVG sources compiled in under ":/art/shell/", rendered to the size a
// control needs.
#pragma once

#include <QImage>
#include <QString>

// The picture named after the control, rendered to Width x Height (keeping its proportions, centred);
// a null image when there is no artwork of that name or the size is empty.
QImage RenderShellArt(const QString& name, int width, int height);
