// The title screen shown while the book loads, and its prompt lines.
#pragma once

#include "book/book_info.h"
#include "ui/screen.h"

namespace folian {

// The whole reading area in attribute 0x02, the framed title box with the
// book's title, "by" and author, the years line and the loading line.
void draw_title_screen(Screen& screen, const BookInfo& info);
// Replaces the loading line with the two prompt lines.
void draw_title_prompts(Screen& screen);

}  // namespace folian
