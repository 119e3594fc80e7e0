// Finding the picture a camera embeds in a JPEG's Exif block: whatever the bytes, the reader ends, and a range it
// finds lies inside them and starts a JPEG.
#include "foundation/imagecache/ExifThumbnail.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto found = FindExifThumbnail(data, size);
  if (found && (found->offset > size || found->length > size - found->offset || found->length < 2 ||
                data[found->offset] != 0xFF || data[found->offset + 1] != 0xD8))
    std::abort();
  return 0;
}
