// The SDL machine's window: its creation at the place and size kept from the last run, the
// layout for its real size, presenting, full screen and the choice of scaling.
#include <algorithm>
#include <cstring>

#include "formats/png.h"
#include "machine/sdl/icon.h"
#include "machine/sdl/sdl_impl.h"
#include "machine/sdl/sdl_x11.h"

namespace kyvo {
namespace {

int DisplayOf(SDL_Window* win) { return win ? std::max(0, SDL_GetWindowDisplayIndex(win)) : 0; }

// The largest whole scale at which the screen, and a title bar of titleH above it, fits the
// desktop's usable area (thin side and bottom borders may hang over its edge).
int WholeFit(SDL_Window* win, int titleH, SDL_Rect& area) {
  area = {0, 0, ScreenW, ScreenH};
  SDL_GetDisplayUsableBounds(DisplayOf(win), &area);
  return std::max(1, std::min(area.w / ScreenW, (area.h - titleH) / ScreenH));
}

// A kept place is used while the window's middle lies on one of the displays attached now.
bool OnADisplay(const WindowSettings& s) {
  const SDL_Point middle{s.x + s.width / 2, s.y + s.height / 2};
  for (int i = 0; i < SDL_GetNumVideoDisplays(); i++) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(i, &b) == 0 && SDL_PointInRect(&middle, &b)) return true;
  }
  return false;
}

}  // namespace

bool SdlMachine::Impl::Create() {
  WindowSettings s = LoadWindowSettings();
  SDL_Rect area;
  const int k = WholeFit(nullptr, 0, area);
  int w = ScreenW * k, h = ScreenH * k;
  if (s.sized) {
    w = std::clamp(s.width, ScreenW, std::max(ScreenW, area.w));
    h = std::clamp(s.height, ScreenH, std::max(ScreenH, area.h));
  }
  s.width = w, s.height = h;
  s.placed = s.placed && OnADisplay(s);
  const int x = s.placed ? s.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  const int y = s.placed ? s.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
  title = m.Title();
  win = SDL_CreateWindow(title.c_str(), x, y, w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!win) return false;
  SetKyvoIcon(win);
  SDL_SetWindowMinimumSize(win, ScreenW, ScreenH);
  if (s.maximized && CanGoFullscreen(win)) SDL_MaximizeWindow(win);
  SDL_ShowWindow(win);

  // The window manager's frame is known once the window is shown: the window is fitted and
  // centred again with it, or its inside put back where it was (not its frame).
  SDL_PumpEvents();
  int top = 0;
  if (SDL_GetWindowBordersSize(win, &top, nullptr, nullptr, nullptr) == 0 && !s.maximized) {
    if (s.placed) {
      SDL_SetWindowPosition(win, s.x, s.y);
    } else if (!s.sized) {
      const int fk = WholeFit(win, top, area);
      w = ScreenW * fk, h = ScreenH * fk;
      SDL_SetWindowSize(win, w, h);
      SDL_SetWindowPosition(win, area.x + std::max(0, (area.w - w) / 2),
                            area.y + top + std::max(0, (area.h - top - h) / 2));
    }
  }
  // Until the user chooses (F12), a window that starts with room for 2 x 2 squares or more
  // shows them; a smaller one fits the screen to the window, so that maximised it fills it.
  scaling =
      s.scaling.value_or(std::min(w / ScreenW, h / ScreenH) >= 2 ? Scaling::Whole : Scaling::Fit);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(DisplayOf(win), &mode) == 0 && mode.refresh_rate > 0)
    m.frame.frameMs = static_cast<uint32_t>(std::max(1, 1000 / mode.refresh_rate));

  kept = s;
  surf = nullptr;
  redrawAll = true;
  Geometry();
  if (s.fullscreen) ToggleFullscreen();
  return true;
}

void SdlMachine::Impl::Destroy() {
  kept.fullscreen = Full();
  SaveWindowSettings(kept);
  SDL_DestroyWindow(win);
  win = nullptr;
  surf = nullptr;
  ownFullscreen = false;
}

void SdlMachine::Impl::Retitle() {
  if (!win || m.Title() == title) return;
  title = m.Title();
  SDL_SetWindowTitle(win, title.c_str());
}

bool SdlMachine::Impl::Full() const {
  return ownFullscreen || (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN);
}

bool SdlMachine::Impl::HasMouse() const { return win && SDL_GetMouseFocus() == win; }

// SDL's surface has the size SDL last asked for; the picture is laid out in the part of it
// that the window really shows.
void SdlMachine::Impl::Geometry() {
  int w, h;
  SDL_GetWindowSize(win, &w, &h);
  realW = w, realH = h;
  X11WindowSize(win, realW, realH);
  Fit(std::min(w, realW), std::min(h, realH));
  if (Full()) return;
  const bool maximized = SDL_GetWindowFlags(win) & SDL_WINDOW_MAXIMIZED;
  kept.maximized = maximized;
  if (maximized) return;
  SDL_GetWindowPosition(win, &kept.x, &kept.y);
  kept.width = realW, kept.height = realH;
  kept.placed = kept.sized = true;
}

void SdlMachine::Impl::Fit(int w, int h) {
  const bool laidOut = !view.ColumnTaps().empty();
  if (laidOut && w == view.winW && h == view.winH && scaling == view.scaling) return;
  view.Layout(w, h, scaling);
  redrawAll = true;
  WarpToDriver();  // the hidden OS pointer goes back under the drawn one
}

void SdlMachine::Impl::ToggleScaling() {
  scaling = scaling == Scaling::Whole ? Scaling::Fit : Scaling::Whole;
  kept.scaling = scaling;  // chosen: kept from now on
  Fit(view.winW, view.winH);
}

// Without a window manager to ask, a full-screen request would change nothing but SDL's idea
// of the window's size: the window then covers its display by itself.
void SdlMachine::Impl::ToggleFullscreen() {
  if (ownFullscreen) {
    ownFullscreen = false;
    SDL_SetWindowPosition(win, beforeFull.x, beforeFull.y);
    SDL_SetWindowSize(win, beforeFull.w, beforeFull.h);
  } else if (SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN) {
    SDL_SetWindowFullscreen(win, 0);
    // SDL leaves full screen to a normal window: a maximised one is maximised again.
    if (kept.maximized) SDL_MaximizeWindow(win);
  } else if (CanGoFullscreen(win)) {
    SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_GetWindowPosition(win, &beforeFull.x, &beforeFull.y);
    beforeFull.w = realW, beforeFull.h = realH;
    SDL_Rect d;
    if (SDL_GetDisplayBounds(DisplayOf(win), &d) != 0) return;
    ownFullscreen = true;
    SDL_SetWindowPosition(win, d.x, d.y);
    SDL_SetWindowSize(win, d.w, d.h);
    SDL_RaiseWindow(win);
  }
  redrawAll = true;
  Geometry();
}

void SdlMachine::Impl::WarpToDriver() {
  // Only a pointer already inside a focused window is moved: never one on its way elsewhere.
  if (!HasMouse() || SDL_GetKeyboardFocus() != win) return;
  const int x = std::clamp(m.mouse.PixelX(), 0, ScreenW - 1);
  const int y = std::clamp(m.mouse.PixelY(), 0, ScreenH - 1);
  m.pointer.Put(x, y);
  SDL_WarpMouseInWindow(win, view.WindowX(x), view.WindowY(y));
}

void SdlMachine::Impl::Present() {
  m.dirty = m.frame.unpresented = false;
  SDL_Surface* s = SDL_GetWindowSurface(win);
  if (!s) {
    m.frame.lastPresent = Now();  // tried again a frame later, not at once
    return;
  }
  if (s != surf) {
    surf = s;
    redrawAll = true;
  }
  Fit(std::min(s->w, realW), std::min(s->h, realH));
  const bool dacChanged = redrawAll || shownDac != m.dac;
  int y0 = 0, y1 = ScreenH - 1;
  auto same = [&](int y) {
    return std::memcmp(&m.screen[y * ScreenW], &shown[y * ScreenW], ScreenW) == 0;
  };
  if (!dacChanged) {
    while (y0 < ScreenH && same(y0)) y0++;
    if (y0 == ScreenH) {  // nothing to show: the frame is not used up
      if (exposed) SDL_UpdateWindowSurface(win), m.frame.lastPresent = Now();
      exposed = false;
      return;
    }
    while (same(y1)) y1--;
  } else {
    shownDac = m.dac;
    for (int i = 0; i < 256; i++)
      rgb[i] = 0xFF000000u | Level8(m.dac[3 * i]) << 16 | Level8(m.dac[3 * i + 1]) << 8 |
               Level8(m.dac[3 * i + 2]);
  }
  std::memcpy(&shown[y0 * ScreenW], &m.screen[y0 * ScreenW],
              static_cast<size_t>((y1 - y0 + 1) * ScreenW));
  if (redrawAll) SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));

  const auto [r0, r1] = view.RowsShowing(y0, y1);
  const int n = view.colEnd - view.colFirst, bpp = s->format->BytesPerPixel;
  view.Forget();
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  // The rows are drawn straight into a surface of the scaler's own format (X11's usual one).
  const bool direct = s->format->format == SDL_PIXELFORMAT_XRGB8888;
  for (int r = r0; r <= r1; r++) {
    auto* dst = static_cast<uint8_t*>(s->pixels) + r * s->pitch + view.colFirst * bpp;
    if (direct)
      view.RowInto(r, m.screen.data(), rgb, reinterpret_cast<uint32_t*>(dst));
    else
      SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_XRGB8888, view.Row(r, m.screen.data(), rgb), n * 4,
                        s->format->format, dst, s->pitch);
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  if (redrawAll || exposed) {
    SDL_UpdateWindowSurface(win);
  } else if (r0 <= r1) {
    const SDL_Rect rows{view.colFirst, r0, n, r1 - r0 + 1};
    SDL_UpdateWindowSurfaceRects(win, &rows, 1);
  }
  redrawAll = exposed = false;
  m.frame.lastPresent = Now();
}

}  // namespace kyvo
