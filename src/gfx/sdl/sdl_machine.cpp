#include "gfx/sdl/sdl_machine.h"

#include <SDL.h>
#include <sys/sysinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

#include "gfx/png.h"
#include "gfx/sdl/icon.h"

namespace kyvo {
namespace {

// A busy-polling program sleeps once its input has been still this long.
constexpr uint32_t QuietMs = 100;
// Longest sleep while idle: short enough for blinking paced by the clock.
constexpr uint32_t IdleWaitMs = 20;
// Polls let through after each idle sleep, so that a loop pass (a few polls) sleeps once.
constexpr int PollsPerSleep = 8;
// A polling program sees only the state at its reads: a press whose release comes at once (a
// touchpad tap, a synthetic click) stays down until this long after the program first saw it.
constexpr uint32_t MinPressMs = 30;

// Keys that have no text: plain control codes, or 0 followed by the PC scan code. The keypad
// ones count only with Num Lock off (with it on they arrive as text).
struct KeyCode {
  SDL_Scancode sc;
  uint8_t plain, scan;
  bool keypad;
};
constexpr KeyCode Keys[] = {
    {SDL_SCANCODE_ESCAPE, 27, 0, false},   {SDL_SCANCODE_RETURN, 13, 0, false},
    {SDL_SCANCODE_KP_ENTER, 13, 0, false}, {SDL_SCANCODE_BACKSPACE, 8, 0, false},
    {SDL_SCANCODE_TAB, 9, 0, false},       {SDL_SCANCODE_UP, 0, 72, false},
    {SDL_SCANCODE_DOWN, 0, 80, false},     {SDL_SCANCODE_LEFT, 0, 75, false},
    {SDL_SCANCODE_RIGHT, 0, 77, false},    {SDL_SCANCODE_PAGEUP, 0, 73, false},
    {SDL_SCANCODE_PAGEDOWN, 0, 81, false}, {SDL_SCANCODE_INSERT, 0, 82, false},
    {SDL_SCANCODE_DELETE, 0, 83, false},   {SDL_SCANCODE_HOME, 0, 71, false},
    {SDL_SCANCODE_END, 0, 79, false},      {SDL_SCANCODE_KP_8, 0, 72, true},
    {SDL_SCANCODE_KP_2, 0, 80, true},      {SDL_SCANCODE_KP_4, 0, 75, true},
    {SDL_SCANCODE_KP_6, 0, 77, true},      {SDL_SCANCODE_KP_9, 0, 73, true},
    {SDL_SCANCODE_KP_3, 0, 81, true},      {SDL_SCANCODE_KP_0, 0, 82, true},
    {SDL_SCANCODE_KP_PERIOD, 0, 83, true}, {SDL_SCANCODE_KP_7, 0, 71, true},
    {SDL_SCANCODE_KP_1, 0, 79, true},
};

// The terminal's settings while a key is read raw, put back if a signal ends the program.
termios savedTty;
void RestoreTtyAndDie(int sig) {
  tcsetattr(STDIN_FILENO, TCSANOW, &savedTty);
  std::raise(sig);  // the handler was reset: this ends the program as the signal would have
}

// One key from the terminal, without echo. End of input gives '3', the driver dialog's
// "exit", so a run without a terminal cannot loop there.
uint8_t ConsoleKey() {
  std::fflush(stdout);
  unsigned char c = '3';
  const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &savedTty) == 0;
  struct sigaction restore = {};
  struct sigaction old[3];
  const int signals[3] = {SIGINT, SIGTERM, SIGHUP};
  if (tty) {
    restore.sa_handler = RestoreTtyAndDie;
    restore.sa_flags = SA_RESETHAND;
    for (int i = 0; i < 3; i++) {
      sigaction(signals[i], nullptr, &old[i]);
      if (old[i].sa_handler != SIG_IGN) sigaction(signals[i], &restore, nullptr);
    }
    termios raw = savedTty;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ssize_t n;
  do n = read(STDIN_FILENO, &c, 1);
  while (n < 0 && errno == EINTR);
  if (tty) {
    tcsetattr(STDIN_FILENO, TCSANOW, &savedTty);
    for (int i = 0; i < 3; i++) sigaction(signals[i], &old[i], nullptr);
  }
  return n == 1 ? c : '3';
}

}  // namespace

struct SdlMachine::Impl {
  explicit Impl(SdlMachine& machine) : m(machine) {}
  SdlMachine& m;
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  SDL_Window* win = nullptr;

  // Where the screen sits in the window surface: scale, offset, and for each visible
  // surface column the screen column it shows.
  SDL_Surface* surf = nullptr;
  int surfW = 0, surfH = 0, scale = 1, offX = 0, offY = 0, firstCol = 0;
  std::vector<uint16_t> columns;
  std::vector<uint32_t> rowPixels;  // one surface row in XRGB8888
  std::array<uint32_t, 256> rgb{};  // the DAC in XRGB8888

  // What the window shows now, to present only the rows that changed.
  std::array<uint8_t, ScreenW * ScreenH> shown{};
  std::array<uint8_t, 768> shownDac{};
  bool redrawAll = true, exposed = false;

  uint32_t frameMs = 16, lastPump = 0, lastPresent = 0, lastInput = 0;
  int freePolls = 0;
  uint16_t releaseLater = 0;  // buttons let go before the program saw them long enough
  bool pressSeen = true;
  uint32_t pressSeenAt = 0;
  int handX = -1, handY = -1;  // the screen pixel under the OS pointer, once known
  bool closeRequested = false;
  std::deque<uint8_t> keys;

  uint32_t Now() const {
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
  }
  // Screen writes are taken at each poll: a frame is shown once the program has settled
  // (two polls in a row without a write, so never between hiding and redrawing the pointer),
  // or when a change has waited a whole frame.
  bool unpresented = false;
  int quietPolls = 0;
  uint32_t pendingSince = 0;
  void TakeWrites() {
    if (!m.dirty) {
      quietPolls++;
      return;
    }
    m.dirty = false;
    if (!unpresented) pendingSince = Now();
    unpresented = true;
    quietPolls = 0;
  }
  bool Pending() const { return unpresented || exposed || redrawAll; }
  bool Settled() const { return quietPolls >= 2 || Now() - pendingSince >= frameMs; }
  uint32_t UntilFrame() const {
    uint32_t since = Now() - lastPresent;
    return since >= frameMs ? 0 : frameMs - since;
  }
  bool HasMouse() const { return win && SDL_GetMouseFocus() == win; }

  // The largest whole scale at which the screen, and a title bar of titleH above it, fits the
  // desktop's usable area (thin side and bottom borders may hang over its edge).
  int Fit(int titleH, SDL_Rect* area = nullptr) const {
    SDL_Rect a{0, 0, ScreenW, ScreenH};
    SDL_GetDisplayUsableBounds(win ? std::max(0, SDL_GetWindowDisplayIndex(win)) : 0, &a);
    if (area) *area = a;
    return std::max(1, std::min(a.w / ScreenW, (a.h - titleH) / ScreenH));
  }
  // The window manager's frame is known only once the window is shown: fit and centre again.
  void FitFramed() {
    int top = 0;
    SDL_PumpEvents();
    if (SDL_GetWindowBordersSize(win, &top, nullptr, nullptr, nullptr) != 0) return;
    SDL_Rect a;
    const int s = Fit(top, &a), w = ScreenW * s, h = ScreenH * s;
    SDL_SetWindowSize(win, w, h);
    SDL_SetWindowPosition(win, a.x + std::max(0, (a.w - w) / 2),
                          a.y + top + std::max(0, (a.h - top - h) / 2));
  }

  void Layout(SDL_Surface* s) {
    surf = s;
    surfW = s->w;
    surfH = s->h;
    scale = std::max(1, std::min(surfW / ScreenW, surfH / ScreenH));
    offX = (surfW - ScreenW * scale) / 2;
    offY = (surfH - ScreenH * scale) / 2;
    firstCol = std::max(0, offX);
    int end = std::min(surfW, offX + ScreenW * scale);
    columns.clear();
    for (int x = firstCol; x < end; x++)
      columns.push_back(static_cast<uint16_t>((x - offX) / scale));
    rowPixels.resize(columns.size());
  }

  // Screen row y into its `scale` surface rows (those inside the surface).
  void DrawRow(SDL_Surface* s, int y) {
    int top = std::max(0, offY + y * scale), bottom = std::min(surfH, offY + (y + 1) * scale);
    if (top >= bottom || columns.empty()) return;
    const uint8_t* src = m.screen.data() + y * ScreenW;
    for (size_t i = 0; i < columns.size(); i++) rowPixels[i] = rgb[src[columns[i]]];
    const int bpp = s->format->BytesPerPixel;
    auto* dst = static_cast<uint8_t*>(s->pixels) + top * s->pitch + firstCol * bpp;
    const int n = static_cast<int>(columns.size());
    SDL_ConvertPixels(n, 1, SDL_PIXELFORMAT_XRGB8888, rowPixels.data(), n * 4, s->format->format,
                      dst, s->pitch);
    for (int r = top + 1; r < bottom; r++)
      std::memcpy(dst + (r - top) * s->pitch, dst, static_cast<size_t>(n * bpp));
  }

  void Present() {
    m.dirty = unpresented = false;
    SDL_Surface* s = SDL_GetWindowSurface(win);
    if (!s) return;
    if (s != surf || s->w != surfW || s->h != surfH) {
      const bool resized = surf != nullptr;
      Layout(s);
      redrawAll = true;
      if (resized) WarpToDriver();  // the hidden OS pointer goes back under the drawn one
    }
    const bool dacChanged = redrawAll || shownDac != m.dac;
    int y0 = 0, y1 = ScreenH - 1;
    auto same = [&](int y) {
      return std::memcmp(&m.screen[y * ScreenW], &shown[y * ScreenW], ScreenW) == 0;
    };
    if (!dacChanged) {
      while (y0 < ScreenH && same(y0)) y0++;
      if (y0 == ScreenH) {  // nothing to show: the frame is not used up
        if (exposed) SDL_UpdateWindowSurface(win), lastPresent = Now();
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
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    for (int y = y0; y <= y1; y++) DrawRow(s, y);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (redrawAll || exposed) {
      SDL_UpdateWindowSurface(win);
    } else {
      const SDL_Rect all{0, 0, surfW, surfH},
          rows{0, offY + y0 * scale, surfW, (y1 - y0 + 1) * scale};
      SDL_Rect r;
      if (SDL_IntersectRect(&all, &rows, &r)) SDL_UpdateWindowSurfaceRects(win, &r, 1);
    }
    redrawAll = exposed = false;
    lastPresent = Now();
  }

  // The OS pointer moved to window position (x, y): the driver follows when the screen
  // pixel under it changes (moves within one pixel keep a position the program set).
  void Hand(int x, int y) {
    int px = std::clamp(x - offX, 0, ScreenW * scale - 1) / scale;
    int py = std::clamp(y - offY, 0, ScreenH * scale - 1) / scale;
    if (px == handX && py == handY) return;
    handX = px, handY = py;
    m.mouse.MoveToPixel(px, py);
    lastInput = Now();
  }
  // After the program changed the range or speed: the driver position under the hand.
  void Follow() {
    if (handX >= 0 && HasMouse()) m.mouse.MoveToPixel(handX, handY);
  }
  void WarpToDriver() {
    if (!HasMouse()) return;
    handX = std::clamp(m.mouse.PixelX(), 0, ScreenW - 1);
    handY = std::clamp(m.mouse.PixelY(), 0, ScreenH - 1);
    SDL_WarpMouseInWindow(win, offX + handX * scale + scale / 2, offY + handY * scale + scale / 2);
  }

  void ToggleFullscreen() {
    const bool full = SDL_GetWindowFlags(win) & SDL_WINDOW_FULLSCREEN;
    SDL_SetWindowFullscreen(win, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    redrawAll = true;
  }

  void Key(const SDL_Keysym& k, bool repeat) {
    if (k.scancode == SDL_SCANCODE_F11 ||
        (k.scancode == SDL_SCANCODE_RETURN && (k.mod & KMOD_ALT))) {
      if (!repeat) ToggleFullscreen();
      return;
    }
    for (const KeyCode& c : Keys) {
      if (c.sc != k.scancode || (c.keypad && (k.mod & KMOD_NUM))) continue;
      keys.push_back(c.plain);
      if (c.plain == 0) keys.push_back(c.scan);
      lastInput = Now();
      return;
    }
  }

  void Button(const SDL_MouseButtonEvent& b) {
    Hand(b.x, b.y);
    const uint16_t bit = b.button == SDL_BUTTON_LEFT     ? 1
                         : b.button == SDL_BUTTON_RIGHT  ? 2
                         : b.button == SDL_BUTTON_MIDDLE ? 4
                                                         : 0;
    if (b.type == SDL_MOUSEBUTTONDOWN) {
      m.mouse.buttons |= bit;
      releaseLater &= static_cast<uint16_t>(~bit);
      pressSeen = false;
    } else if (!pressSeen || Now() - pressSeenAt < MinPressMs) {
      releaseLater |= bit;
    } else {
      m.mouse.buttons &= static_cast<uint16_t>(~bit);
    }
    lastInput = Now();
  }
  uint16_t ReadButtons() {
    if (!pressSeen) {
      pressSeen = true;
      pressSeenAt = Now();
    } else if (releaseLater && Now() - pressSeenAt >= MinPressMs) {
      m.mouse.buttons &= static_cast<uint16_t>(~releaseLater);
      releaseLater = 0;
      lastInput = Now();
    }
    return m.mouse.buttons;
  }

  void Handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        closeRequested = true;
        break;
      case SDL_MOUSEMOTION:
        Hand(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        Button(e.button);
        break;
      case SDL_KEYDOWN:
        Key(e.key.keysym, e.key.repeat != 0);
        break;
      case SDL_TEXTINPUT:
        for (const char* p = e.text.text; *p; p++)
          if (*p >= 32 && *p < 127) keys.push_back(static_cast<uint8_t>(*p));
        lastInput = Now();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = true;
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redrawAll = true;
        // A release that happens elsewhere, or while the window is hidden, never arrives: no
        // button stays held.
        if ((e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
             e.window.event == SDL_WINDOWEVENT_HIDDEN) &&
            m.mouse.buttons) {
          m.mouse.buttons = releaseLater = 0;
          lastInput = Now();
        }
        break;
      default:
        break;
    }
  }

  void Drain() {
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
  }
  void Pump() {
    lastPump = Now();
    SDL_PumpEvents();
    Drain();
  }
  void PresentIfDue(bool settled) {
    if (Pending() && UntilFrame() == 0 && settled) Present();
  }

  // Keeps the window alive and presents pending changes, at most once a frame. Called by
  // every input read. While the input is busy it pumps at most once a millisecond; once it
  // has been still for a moment (or the caller waits for a key anyway) it sleeps until an
  // event arrives or the next frame that has something to show.
  void Service(bool waitingForKey) {
    const uint32_t now = Now();
    const bool idle = waitingForKey || now - lastInput >= QuietMs;
    TakeWrites();
    if (!idle && now != lastPump) Pump();
    PresentIfDue(waitingForKey || Settled());
    if (!idle) return;
    if (!waitingForKey && freePolls > 0) {
      freePolls--;
      return;
    }
    freePolls = PollsPerSleep;
    uint32_t wait = waitingForKey ? 500 : IdleWaitMs;
    if (Pending()) wait = std::max<uint32_t>(1, std::min(wait, UntilFrame()));
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(wait))) {  // pumps, then sleeps
      Handle(e);
      Drain();
    }
    lastPump = Now();
    PresentIfDue(waitingForKey || Settled());
  }

  void Delay(uint32_t ms) {
    const uint32_t end = Now() + ms;
    for (;;) {
      if (Now() != lastPump) Pump();
      TakeWrites();
      PresentIfDue(true);  // a delay is a moment the program means to be seen
      const uint32_t now = Now();
      if (static_cast<int32_t>(end - now) <= 0) return;
      uint32_t wait = end - now;
      if (Pending()) wait = std::max<uint32_t>(1, std::min(wait, UntilFrame()));
      SDL_Delay(wait);
    }
  }
};

SdlMachine::SdlMachine() : impl(std::make_unique<Impl>(*this)) {}

SdlMachine::~SdlMachine() {
  CloseVideo();
  SDL_Quit();
}

bool SdlMachine::OpenVideo() {
  Impl& d = *impl;
  if (d.win) return true;
  // The window surface without OpenGL: Mesa's software GL would cost a thread per core.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C in the terminal still ends it
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // Without a display SDL falls back to drivers whose window nobody sees.
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool unseen =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  const int scale = d.Fit(0);
  if (!unseen || (asked && *asked))
    d.win = SDL_CreateWindow("KYVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             ScreenW * scale, ScreenH * scale, 0);
  if (!d.win) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  SetKyvoIcon(d.win);
  d.FitFramed();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(d.win)), &mode) == 0 &&
      mode.refresh_rate > 0)
    d.frameMs = static_cast<uint32_t>(std::max(1, 1000 / mode.refresh_rate));
  d.surf = nullptr;
  d.handX = d.handY = -1;
  d.Present();
  d.lastInput = d.Now();
  return true;
}

void SdlMachine::CloseVideo() {
  Impl& d = *impl;
  if (!d.win) return;
  SDL_DestroyWindow(d.win);
  d.win = nullptr;
  d.surf = nullptr;
  d.keys.clear();
  d.closeRequested = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlMachine::MousePresent() { return true; }

uint16_t SdlMachine::MouseX() {
  if (impl->win) impl->Service(false);
  return mouse.x;
}
uint16_t SdlMachine::MouseY() {
  if (impl->win) impl->Service(false);
  return mouse.y;
}
uint16_t SdlMachine::MouseButtons() {
  if (!impl->win) return mouse.buttons;
  impl->Service(false);
  return impl->ReadButtons();
}

void SdlMachine::MouseSetPos(uint16_t x, uint16_t y) {
  mouse.SetPos(x, y);
  impl->WarpToDriver();
}
void SdlMachine::MouseSetXRange(uint16_t a, uint16_t b) {
  mouse.SetXRange(a, b);
  impl->Follow();
}
void SdlMachine::MouseSetYRange(uint16_t a, uint16_t b) {
  mouse.SetYRange(a, b);
  impl->Follow();
}
void SdlMachine::MouseSetSpeed(uint16_t xs, uint16_t ys) {
  mouse.SetSpeed(xs, ys);
  impl->Follow();
}

bool SdlMachine::KeyPressed() {
  if (!impl->win) return false;
  impl->Service(false);
  return !impl->keys.empty();
}

uint8_t SdlMachine::ReadKey() {
  Impl& d = *impl;
  if (!d.win) return ConsoleKey();
  while (d.keys.empty()) d.Service(true);
  uint8_t k = d.keys.front();
  d.keys.pop_front();
  return k;
}

uint32_t SdlMachine::Ticks() { return impl->Now(); }

void SdlMachine::Delay(uint32_t ms) {
  if (impl->win)
    impl->Delay(ms);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SdlMachine::ConsoleLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void SdlMachine::ClrScr() {
  if (isatty(STDOUT_FILENO)) {
    std::fputs("\033[H\033[2J", stdout);
    std::fflush(stdout);
  }
}

// What the system could hand out without swapping. The status bar has room for 8 digits
// before its colour indicator at x = 600.
uint32_t SdlMachine::MaxAvail() {
  unsigned long long bytes = 0;
  if (FILE* f = std::fopen("/proc/meminfo", "r")) {
    char line[128];
    unsigned long long kb;
    while (std::fgets(line, sizeof line, f))
      if (std::sscanf(line, "MemAvailable: %llu kB", &kb) == 1) bytes = kb * 1024;
    std::fclose(f);
  }
  struct sysinfo si;
  if (bytes == 0 && sysinfo(&si) == 0)
    bytes = static_cast<unsigned long long>(si.freeram) * si.mem_unit;
  return static_cast<uint32_t>(std::min<unsigned long long>(bytes, 99999999));
}

bool SdlMachine::TakeCloseRequest() {
  bool r = impl->closeRequested;
  impl->closeRequested = false;
  return r;
}

}  // namespace kyvo
