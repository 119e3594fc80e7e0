/*
 * Drives the JPEG decoder directly. Its errors longjmp back to one mark, and the output size is
 * computed at eighths/8 of each side and offered to onSize. Each scanline is then decoded into one
 * reused buffer and handed to onRow. A local guard destroys the decompressor on every way out.
 */
#include "platform/ui/graphics/JpegRows.h"

#include <QImageReader>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>

namespace {

// The decoder's failures jump back out of it; its warnings (data cut short, say) are not printed.
struct TJpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

[[noreturn]] void errorExit(j_common_ptr info) {
  // The manager is the struct's first member, so the decoder's err pointer also addresses the
  // TJpegError and its jump buffer.
  std::longjmp(reinterpret_cast<TJpegError*>(info->err)->jump, 1);
}

void noMessage(j_common_ptr) {}

bool withinLimit(QSize size) {
  const int64_t megabytes = QImageReader::allocationLimit();
  // The limit is in megabytes at 4 bytes a pixel, and 0 or less means no limit. A limit of 256
  // allows 256<<20 bytes, which is 67,108,864 pixels.
  return megabytes <= 0 || int64_t(size.width()) * size.height() * 4 <= megabytes << 20;
}

} // namespace

bool DecodeJpegRows(const QByteArray& bytes, int eighths, const std::function<bool(QSize size)>& onSize,
                    const std::function<void(const uint8_t* row)>& onRow) {
  TJpegError error;
  jpeg_decompress_struct info;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = errorExit;
  error.manager.output_message = noMessage;
  jpeg_create_decompress(&info);
  // Made before the jump's mark: a failure comes back here with nothing of ours left to unwind.
  struct TDestroy {
    jpeg_decompress_struct& info;
    ~TDestroy() { jpeg_destroy_decompress(&info); }
  } destroy{info};
  // setjmp returns nonzero when errorExit jumps back, and the guard then destroys the decompressor
  // as the function returns.
  if (setjmp(error.jump)) return false;
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.constData()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // The scale is eighths/8 of each side: 4 gives half, 8 gives full size.
  info.scale_num = unsigned(eighths);
  info.scale_denom = 8;
  info.out_color_space = JCS_EXT_BGRX;
  jpeg_calc_output_dimensions(&info);
  const QSize size(int(info.output_width), int(info.output_height));
  if (!withinLimit(size) || !onSize(size)) return false;
  jpeg_start_decompress(&info);
  // One row of width*4 bytes from the image pool, freed with the decompressor. onRow must copy
  // what it needs before the next row overwrites it.
  JSAMPARRAY row =
      (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1);
  while (info.output_scanline < info.output_height) {
    if (jpeg_read_scanlines(&info, row, 1) != 1) return false;
    onRow(row[0]);
  }
  jpeg_finish_decompress(&info);
  return true;
}
