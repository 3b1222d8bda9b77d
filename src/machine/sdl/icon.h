// The window's own icon, embedded at build time from the icon's object file.
#pragma once

struct SDL_Window;

namespace kyvo {

void SetKyvoIcon(SDL_Window* win);

}  // namespace kyvo
