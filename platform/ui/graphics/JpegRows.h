// A JPEG decoded at one of the decoder's own reductions (eighths of each side) and handed over a row at a time, so
// that a reader which reduces it further never holds the whole decoded picture. The rows are the stored pixels (no
// Exif turn), 32 bits each as the toolkit's opaque pictures hold them (0xffRRGGBB).
#pragma once

#include <QByteArray>
#include <QSize>
#include <cstdint>
#include <functional>

// The reduced size goes to onSize first (false: stop there), then every row from the top to onRow. False when the
// bytes hold no JPEG the decoder gives as such rows (a damaged header, a CMYK picture), when the reduced picture is
// larger than the toolkit decodes at all (its allocation limit), or when decoding fails part way (the rows handed
// over are then of no use). A picture cut short is given as the decoder fills it in, as the toolkit's reader does.
bool DecodeJpegRows(const QByteArray& bytes, int eighths, const std::function<bool(QSize size)>& onSize,
                    const std::function<void(const uint8_t* row)>& onRow);
