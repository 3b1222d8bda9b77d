#include "machine/sdl/sdl_x11.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <vector>

namespace kyvo {
namespace {

bool X11(SDL_Window* win, Display*& d, Window& w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(win, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  d = info.info.x11.display;
  w = info.info.x11.window;
  return true;
}

// The values of a 32-bit property (XA_WINDOW or XA_ATOM), empty when it is not set.
std::vector<unsigned long> Property(Display* d, Window w, const char* name, Atom type) {
  std::vector<unsigned long> values;
  Atom got;
  int format;
  unsigned long n, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, name, False), 0, 1024, False, type, &got, &format, &n,
                         &after, &data) == Success &&
      got == type && format == 32) {
    const auto* v = reinterpret_cast<const unsigned long*>(data);
    values.assign(v, v + n);
  }
  if (data) XFree(data);
  return values;
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

}  // namespace

bool X11WindowSize(SDL_Window* win, int& w, int& h) {
  Display* d;
  Window xw;
  XWindowAttributes a;
  if (!X11(win, d, xw) || !XGetWindowAttributes(d, xw, &a)) return false;
  w = a.width;
  h = a.height;
  return true;
}

bool CanGoFullscreen(SDL_Window* win) {
  Display* d;
  Window xw;
  if (!X11(win, d, xw)) return true;
  const Window root = DefaultRootWindow(d);
  // A manager names its check window on the root and on the window itself; a root entry
  // alone is left over from one that has ended (reading the gone window is an error).
  const auto check = Property(d, root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  if (check.empty()) return false;
  XSync(d, False);
  auto* previous = XSetErrorHandler(IgnoreError);
  const auto self = Property(d, check[0], "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  XSync(d, False);
  XSetErrorHandler(previous);
  if (self.empty() || self[0] != check[0]) return false;
  const Atom full = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  for (unsigned long a : Property(d, root, "_NET_SUPPORTED", XA_ATOM))
    if (a == full) return true;
  return false;
}

}  // namespace kyvo
