// JPEG files as cameras write them, for the tests and benchmarks of the picture cache: the picture, with an Exif
// block right after the start that names how the camera was held and holds a small JPEG of the same picture in its
// second directory.
#pragma once

#include <QByteArray>
#include <QImage>

struct TCameraJpeg {
  int quality = 92;
  QImage thumbnail;       // the embedded picture; none when null
  bool bigEndian = false; // the Exif block's byte order ("MM" instead of "II")
  int orientation = 1;    // how the stored pixels are turned (1 to 8; 1: upright, without a thumbnail: no block)
};

// The bytes of the JPEG file.
QByteArray CameraJpeg(const QImage& picture, const TCameraJpeg& how);
