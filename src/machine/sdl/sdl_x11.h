// What SDL does not tell about a window on X11.
#pragma once
#include <SDL.h>

namespace kyvo {

// The window's real size. SDL reports the size it asked the window manager for, granted or
// not (with none running, a full-screen request leaves the window as it was). False when the
// window is not on X11.
bool X11WindowSize(SDL_Window* win, int& w, int& h);
// Whether a window manager runs that can make a window full screen (EWMH). True when the
// window is not on X11: the platform's own full screen is trusted there.
bool CanGoFullscreen(SDL_Window* win);

}  // namespace kyvo
