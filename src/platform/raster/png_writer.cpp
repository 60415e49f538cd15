/*
 * Writes an Image with libpng, one 8-bit RGB row at a time, and returns false on any failure.
 * PngFile releases the libpng structures and the file on every exit.
 */
#include "platform/raster/png_writer.h"

#include <png.h>

#include <cstdio>

namespace folian {

namespace {

struct PngFile {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngFile() {
    if (png != nullptr) png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
    if (file != nullptr) std::fclose(file);
  }
};

}  // namespace

bool write_png(const char* path, const Image& image) {
  PngFile out;
  out.file = std::fopen(path, "wb");
  if (out.file == nullptr) return false;
  out.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (out.png == nullptr) return false;
  out.info = png_create_info_struct(out.png);
  if (out.info == nullptr) return false;
  // libpng jumps back here on an error while writing; the function then returns false and
  // PngFile's destructor frees what was made.
  if (setjmp(png_jmpbuf(out.png))) return false;
  png_init_io(out.png, out.file);
  png_set_IHDR(out.png, out.info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(out.png, out.info);
  for (int y = 0; y < image.height; ++y) {
    png_write_row(out.png, image.rgb.data() + static_cast<std::size_t>(y) * image.width * 3);
  }
  png_write_end(out.png, nullptr);
  // Closed and cleared here so the destructor does not close it a second time.
  std::fclose(out.file);
  out.file = nullptr;
  return true;
}

}  // namespace folian
