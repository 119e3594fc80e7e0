// A picture file of the tree over arbitrary bytes, through the image cache: the full picture the viewer shows,
// and thumbnails for a list's box, made from the file's head, the picture a camera embedded, a reduced decode or the
// full picture. Invariant: a thumbnail shows the picture the viewer shows: when both have a size, the thumbnail
// keeps the full picture's proportions (to a pixel of rounding) and covers the box, one side exact and the other
// as long or longer.
#include "foundation/files/SarnImageFiles.h"
#include "foundation/imagecache/ImageCache.h"
#include "platform/ui/graphics/Picture.h"
#include "fuzz/MemoryFolder.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QSize SizeOf(TPicture* picture) {
  return picture && picture->Graphic() ? QSize(picture->Width(), picture->Height()) : QSize();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  static TMemoryFolder dir(QStringLiteral("image_item"));
  static TSarnImageFiles tree;
  GlobalImageFiles = &tree;
  QDir(dir.filePath("thumbCache")).removeRecursively();
  const QString path = dir.filePath("IMG.JPG");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char*>(data), qint64(size));
  file.close();

  TImageCache cache(nullptr);
  cache.SetCacheDir(dir.filePath("thumbCache"));
  const QSize full = SizeOf(cache.GetImage(path));
  for (const QSize box : {QSize(60, 40), QSize(16, 90)}) {
    const QSize thumb = SizeOf(cache.GetThumbnail(path, box));
    if (full.isEmpty() || thumb.isEmpty()) continue;
    const int64_t skew = std::abs(int64_t(thumb.width()) * full.height() - int64_t(thumb.height()) * full.width());
    const bool proportions = skew <= int64_t(full.width()) + full.height();
    const bool covering = (thumb.width() == box.width() && thumb.height() >= box.height()) ||
                          (thumb.height() == box.height() && thumb.width() >= box.width());
    if (!proportions || !covering) {
      std::fprintf(stderr, "a thumbnail of %dx%d for a box of %dx%d shows a picture of %dx%d\n", thumb.width(),
                   thumb.height(), box.width(), box.height(), full.width(), full.height());
      std::abort();
    }
  }
  GlobalImageFiles = nullptr;
  return 0;
}
