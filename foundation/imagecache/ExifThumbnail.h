// The small picture a camera embeds in a JPEG's Exif block, found without decoding anything: the JPEG's
// segments are walked up to the first scan, and the Exif block's second directory names where the embedded
// JPEG lies. The bytes are outside input: every offset, count and length is checked against what is there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// Where the embedded JPEG lies in the file's bytes.
struct TExifThumbnail {
  size_t offset = 0;
  size_t length = 0;
};

// The embedded JPEG of the file whose first size bytes are at data (a head of the file will do: the Exif block
// comes before the picture); nothing when there is none, it is not a JPEG, or the block is malformed.
std::optional<TExifThumbnail> FindExifThumbnail(const uint8_t* data, size_t size);
