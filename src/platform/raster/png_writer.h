// Writes an image as an 8-bit RGB PNG file.
#pragma once

#include "platform/raster/vga_raster.h"

namespace folian {

// False when the file cannot be written.
bool write_png(const char* path, const Image& image);

}  // namespace folian
