// The window itself: an SDL window with a renderer and one streaming texture
// of the frame's size, shown at the largest whole scale that fits the window,
// centred on black, the frame's shape kept.
#pragma once

#include <SDL.h>

#include "platform/hosts/window/frame_renderer.h"

namespace folian {

struct FrameRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const FrameRect&, const FrameRect&) = default;
};

// Where a frame goes in an output: the largest whole multiple of its size that
// fits, centred; an output smaller than the frame shows it scaled down, its
// shape kept.
FrameRect fit_frame(int outputWidth, int outputHeight, int frameWidth, int frameHeight);

// Presenting waits for the display's refresh only where that keeps 70 frames a
// second: at a refresh of 70 Hz or more.
bool vsync_suits(int refreshHz);

class WindowVideo {
 public:
  WindowVideo() = default;
  ~WindowVideo() { close(); }
  WindowVideo(const WindowVideo&) = delete;
  WindowVideo& operator=(const WindowVideo&) = delete;

  // Opens a window of the text frame's size times `scale` (0: the largest of
  // 1 to 3 that fits the desktop). False (with SDL's error) when it cannot.
  bool open(const char* title, int scale);
  void close();
  bool is_open() const { return renderer_ != nullptr; }
  bool vsync() const { return vsync_; }
  SDL_Window* window() const { return window_; }

  // Puts a frame into the texture (made anew when the frame's size changes).
  bool upload(const Frame& frame);
  // Draws the texture into the window and presents it; with `readBack` the
  // window's whole output is read into it first.
  void present(Frame* readBack = nullptr);

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  bool vsync_ = false;
};

}  // namespace folian
