/*
 * Turns an embedded PNG or JPEG into a picture file small enough for the reader. decode_image
 * chooses libpng or libjpeg by the file's opening bytes and yields one grey byte per pixel.
 * compile_fitted_picture shrinks that to fit WidthMax by HeightMax and the fits bound, averages it
 * down to 16 levels with scaled and passes it to encode_picture. While the encoder refuses, it
 * tries up to Attempts smaller sizes.
 */
#include "fitted_picture.h"

// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>

#include "book/picture.h"

namespace folian::make {

namespace {

constexpr int WidthMax = 640;
constexpr int HeightMax = 479;
// This is checked against width times height from the header, so the level buffer is never
// allocated for more pixels than this.
constexpr std::size_t PixelsMax = 50'000'000;  // a larger image is refused before it is decoded
constexpr int Attempts = 8;

bool decode_png(std::string_view bytes, GreyPicture& picture, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    error = std::string("the PNG cannot be read: ") + image.message;
    return false;
  }
  // The dimensions are widened to size_t before they are multiplied, so large ones do not wrap.
  if (static_cast<std::size_t>(image.width) * image.height > PixelsMax) {
    png_image_free(&image);
    error = "the image is too large to decode";
    return false;
  }
  image.format = PNG_FORMAT_GRAY;
  picture.levels.assign(PNG_IMAGE_SIZE(image), 0);
  // Asking for grey output makes libpng convert colour and composite any transparency over this
  // black background.
  const png_color black{0, 0, 0};
  // A row stride of 0 means rows packed at the image width, which is the layout PNG_IMAGE_SIZE
  // sized levels for.
  if (png_image_finish_read(&image, &black, picture.levels.data(), 0, nullptr) == 0) {
    error = std::string("the PNG cannot be read: ") + image.message;
    png_image_free(&image);
    return false;
  }
  picture.width = static_cast<int>(image.width);
  picture.height = static_cast<int>(image.height);
  return true;
}

struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void jpeg_fail(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// libjpeg reports errors by longjmp; nothing with a destructor lives between
// the setjmp and the calls that may jump.
bool decode_jpeg(std::string_view bytes, GreyPicture& picture, std::string& error) {
  jpeg_decompress_struct info{};
  JpegError failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = jpeg_fail;
  // setjmp returns nonzero when jpeg_fail jumps back out of any libjpeg call below; the
  // decompressor is then destroyed and the error reported.
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    error = "the JPEG cannot be read";
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()),
               static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  if (static_cast<std::size_t>(info.image_width) * info.image_height > PixelsMax) {
    jpeg_destroy_decompress(&info);
    error = "the image is too large to decode";
    return false;
  }
  // libjpeg converts the colour to one grey sample per pixel, so each scanline is output_width
  // bytes.
  info.out_color_space = JCS_GRAYSCALE;
  jpeg_start_decompress(&info);
  picture.width = static_cast<int>(info.output_width);
  picture.height = static_cast<int>(info.output_height);
  picture.levels.assign(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height),
                        0);
  while (info.output_scanline < info.output_height) {
    // Each row is written straight into levels at its scanline's offset.
    JSAMPROW row = picture.levels.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool fits(int w, int h) {
  // 4 * ceil(w / 8) * (h + 1) bytes must fit in PictureImageBytes; at 640 by 479 that is 320 * 480
  // = 153,600.
  return w >= 1 && h >= 1 && w <= WidthMax && h <= HeightMax &&
         static_cast<std::size_t>(4 * ((w + 7) / 8)) * static_cast<std::size_t>(h + 1) <= PictureImageBytes;
}

// Each target pixel is the mean of the source pixels it covers, mapped to 16 levels.
GreyPicture scaled(const GreyPicture& source, int w, int h) {
  GreyPicture out;
  out.width = w;
  out.height = h;
  out.levels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (int y = 0; y < h; ++y) {
    // Target row y averages the source rows in [y0, y1), and max keeps at least one row. For
    // example, with 1000 rows scaled to 640, y = 1 covers rows 1 and 2.
    const int y0 = y * source.height / h, y1 = std::max(y0 + 1, (y + 1) * source.height / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * source.width / w, x1 = std::max(x0 + 1, (x + 1) * source.width / w);
      unsigned long sum = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx)
          sum += source.levels[static_cast<std::size_t>(sy) * source.width + sx];
      }
      const unsigned long mean = sum / static_cast<unsigned long>((y1 - y0) * (x1 - x0));
      // Rounds 0 to 255 onto 0 to 15: a mean of 128 gives 2047 / 255 = 8, and 255 gives 15.
      out.levels[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint8_t>((mean * 15 + 127) / 255);
    }
  }
  return out;
}

}  // namespace

bool decode_image(std::string_view bytes, GreyPicture& picture, std::string& error) {
  // Bytes 1 to 3 of the PNG signature spell "PNG"; a JPEG begins with the start marker FF D8.
  if (bytes.size() >= 8 && bytes.substr(1, 3) == "PNG") return decode_png(bytes, picture, error);
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xD8)
    return decode_jpeg(bytes, picture, error);
  error = "the image is neither PNG nor JPEG";
  return false;
}

bool compile_fitted_picture(std::string_view bytes, std::vector<std::uint8_t>& file, std::string& error) {
  GreyPicture source;
  if (!decode_image(bytes, source, error)) return false;
  // The image is never enlarged: a 320 by 200 image stays at scale 1, while a 1280 by 480 one
  // starts at 0.5.
  double scale = std::min({1.0, double(WidthMax) / source.width, double(HeightMax) / source.height});
  for (int attempt = 0; attempt < Attempts; ++attempt, scale *= 0.8) {
    int w = std::max(1, static_cast<int>(source.width * scale));
    int h = std::max(1, static_cast<int>(source.height * scale));
    // Both sides shrink by 15/16 together, keeping the shape, until fits holds or a side reaches
    // 1.
    while (!fits(w, h) && w > 1 && h > 1) {
      w = std::max(1, w * 15 / 16);
      h = std::max(1, h * 15 / 16);
    }
    // The scale is reset to the size actually used, so the next attempt's factor of 0.8 shrinks
    // from that size.
    scale = double(w) / source.width;
    if (encode_picture(scaled(source, w, h), file, error)) return true;
  }
  // After Attempts failures, error keeps the last encoder message.
  return false;
}

}  // namespace folian::make
