/*
 * Puts rendered frames on screen through SDL. open makes a window of the text frame's size times a
 * scale, and a renderer that is synced to the display only at 70 Hz or more. upload copies a frame
 * into one streaming texture, which is rebuilt only when the frame's size changes. present clears
 * to black, draws the texture where fit_frame places it, can read the whole output back, and then
 * presents. close may run more than once, and after it upload and present do nothing.
 */
#include "platform/hosts/window/window_video.h"

#include <algorithm>

#include "platform/raster/vga_raster.h"

namespace folian {

namespace {

constexpr int ScaleMax = 3;

// The scale is the whole number of frames that fit in 90% of the usable area each way, capped at
// ScaleMax and never below 1. It is 1 when SDL cannot report the area.
int scale_for_desktop() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  // Leave room for the window's frame and the desktop's panels.
  const int width = usable.w * 9 / 10;
  const int height = usable.h * 9 / 10;
  const int scale = std::min({ScaleMax, width / TextWidthPixels, height / TextHeightPixels});
  return std::max(scale, 1);
}

int display_refresh_hz() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 0;
  return mode.refresh_rate;
}

}  // namespace

FrameRect fit_frame(int outputWidth, int outputHeight, int frameWidth, int frameHeight) {
  // Any size that is zero or negative gives an empty rectangle instead of dividing by zero.
  if (frameWidth <= 0 || frameHeight <= 0 || outputWidth <= 0 || outputHeight <= 0) return {};
  FrameRect rect;
  const int scale = std::min(outputWidth / frameWidth, outputHeight / frameHeight);
  if (scale >= 1) {
    rect.width = frameWidth * scale;
    rect.height = frameHeight * scale;
  } else if (static_cast<long>(outputWidth) * frameHeight <= static_cast<long>(outputHeight) * frameWidth) {
    rect.width = outputWidth;
    rect.height = std::max(1, static_cast<int>(static_cast<long>(outputWidth) * frameHeight / frameWidth));
  } else {
    rect.height = outputHeight;
    rect.width = std::max(1, static_cast<int>(static_cast<long>(outputHeight) * frameWidth / frameHeight));
  }
  rect.x = (outputWidth - rect.width) / 2;
  rect.y = (outputHeight - rect.height) / 2;
  return rect;
}

// At 60 Hz a synced present would cap the host at 60 frames a second. A refresh of 0, which is
// what display_refresh_hz gives when it cannot read the mode, also turns vsync off.
bool vsync_suits(int refreshHz) {
  return refreshHz >= 70;
}

bool WindowVideo::open(const char* title, int scale) {
  if (scale <= 0) scale = scale_for_desktop();
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, TextWidthPixels * scale,
                             TextHeightPixels * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) return false;
  vsync_ = vsync_suits(display_refresh_hz());
  renderer_ = SDL_CreateRenderer(window_, -1, vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
  // A renderer with vsync may be refused. The retry asks for no vsync, and vsync_ records which
  // one was obtained.
  if (renderer_ == nullptr && vsync_) {
    vsync_ = false;
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (renderer_ == nullptr) {
    close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, GraphicsWidthPixels / 4, TextHeightPixels / 4);
  return true;
}

void WindowVideo::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  textureWidth_ = 0;
  textureHeight_ = 0;
}

bool WindowVideo::upload(const Frame& frame) {
  if (renderer_ == nullptr) return false;
  if (texture_ == nullptr || textureWidth_ != frame.width || textureHeight_ != frame.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 frame.width, frame.height);
    if (texture_ == nullptr) return false;
    textureWidth_ = frame.width;
    textureHeight_ = frame.height;
  }
  return SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(),
                           frame.width * static_cast<int>(sizeof(Pixel))) == 0;
}

void WindowVideo::present(Frame* readBack) {
  if (renderer_ == nullptr) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int outputWidth = 0;
  int outputHeight = 0;
  // This is the output size in pixels, which can be larger than the window's size on high-DPI
  // displays. The frame is fitted to this size.
  SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
  if (texture_ != nullptr) {
    const FrameRect rect = fit_frame(outputWidth, outputHeight, textureWidth_, textureHeight_);
    const SDL_Rect target{rect.x, rect.y, rect.width, rect.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  }
  // The pixels are read before the present, while the drawn picture is still in the render target.
  // The read includes the black border, so the result has the output's size.
  if (readBack != nullptr) {
    readBack->width = outputWidth;
    readBack->height = outputHeight;
    readBack->pixels.assign(static_cast<std::size_t>(outputWidth) * outputHeight, 0);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, readBack->pixels.data(),
                         outputWidth * static_cast<int>(sizeof(Pixel)));
  }
  SDL_RenderPresent(renderer_);
}

}  // namespace folian
