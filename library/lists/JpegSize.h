// The size of a JPEG picture read from its header, without decoding it.
#pragma once

#include <QByteArray>
#include <QSize>
#include <functional>
#include <optional>

// read gives up to count bytes from the offset (fewer at the end of the file). After the start marker the
// segments are skipped by their lengths up to a start-of-frame (FF C0 or FF C1), whose height and width are the
// size. None for a file that is not a JPEG, ends early or has a segment shorter than its own length field.
std::optional<QSize> JpegFrameSize(const std::function<QByteArray(qint64 offset, int count)>& read);
