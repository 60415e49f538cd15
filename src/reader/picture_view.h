// The picture view: the book's picture full screen in 16 greys (mode 12h)
// until a key is pressed, then the text mode with the book's font and the
// colours it had.
#pragma once

#include "book/font_patch.h"
#include "book/picture.h"
#include "platform/pc.h"
#include "ui/input.h"
#include "ui/screen.h"

namespace folian {

// Shows the picture, waits for a key (a mouse click counts) and returns to
// text mode 3 with `font` loaded, the cursor hidden, the palette registers
// 0 ... 15 and palette slots 0 ... 15 as they were. Text video memory is
// cleared by the mode change. Does nothing when there is no picture.
void show_picture(Pc& pc, Input& input, Screen& screen, const PictureImage& picture, const Font& font);

}  // namespace folian
