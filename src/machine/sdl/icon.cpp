#include "machine/sdl/icon.h"

#include <SDL.h>

#include <cstdint>

namespace kyvo {

// From the generated window_icon.cpp: WindowIconSide squared pixels of RGBA bytes.
extern const int WindowIconSide;
extern const uint8_t WindowIconRgba[];

void SetKyvoIcon(SDL_Window* win) {
  // SDL copies the pixels into the window's icon property, so the surface may borrow them.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(WindowIconRgba),
                                                      WindowIconSide, WindowIconSide, 32,
                                                      WindowIconSide * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return;  // a window without its icon still works
  SDL_SetWindowIcon(win, s);
  SDL_FreeSurface(s);
}

}  // namespace kyvo
