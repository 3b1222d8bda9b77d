#include <sys/sysinfo.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "machine/sdl/sdl_impl.h"

namespace kyvo {
namespace {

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
    {SDL_SCANCODE_KP_1, 0, 79, true},      {SDL_SCANCODE_F1, 0, 59, false},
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

// Video drivers to try when the user names none: SDL's own order without the ones whose
// window nobody sees (with no display SDL would fall back to them), and without Wayland where
// it has no way to find a server (libwayland would print a complaint of its own).
std::string DriversToTry() {
  auto absolute = [](const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '/';
  };
  const bool wayland = absolute("WAYLAND_DISPLAY") || absolute("XDG_RUNTIME_DIR");
  std::string list;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); i++) {
    const std::string d = SDL_GetVideoDriver(i);
    if (d == "offscreen" || d == "dummy" || (d == "wayland" && !wayland)) continue;
    list += (list.empty() ? "" : ",") + d;
  }
  return list;
}

}  // namespace

void SdlMachine::Impl::Key(const SDL_Keysym& k, bool repeat) {
  if (k.scancode == SDL_SCANCODE_F11 || (k.scancode == SDL_SCANCODE_RETURN && (k.mod & KMOD_ALT))) {
    if (!repeat) ToggleFullscreen();
    return;
  }
  if (k.scancode == SDL_SCANCODE_F12) {
    if (!repeat) ToggleScaling();
    return;
  }
  // Ctrl+Z and Ctrl+Y bring no text: their control codes, by the letter the layout gives the
  // key. With Alt too it may be AltGr, which types a character of its own.
  if ((k.mod & KMOD_CTRL) && !(k.mod & KMOD_ALT) && (k.sym == SDLK_z || k.sym == SDLK_y)) {
    m.keys.push_back(k.sym == SDLK_z ? 26 : 25);
    m.news = true;
    return;
  }
  for (const KeyCode& c : Keys) {
    if (c.sc != k.scancode || (c.keypad && (k.mod & KMOD_NUM))) continue;
    m.keys.push_back(c.plain);
    if (c.plain == 0) m.keys.push_back(c.scan);
    m.news = true;
    return;
  }
}

void SdlMachine::Impl::Button(const SDL_MouseButtonEvent& b) {
  const uint16_t bit = b.button == SDL_BUTTON_LEFT     ? 1
                       : b.button == SDL_BUTTON_RIGHT  ? 2
                       : b.button == SDL_BUTTON_MIDDLE ? 4
                                                       : 0;
  const uint16_t held = m.pointer.HandButtons();
  const uint16_t buttons =
      b.type == SDL_MOUSEBUTTONDOWN ? held | bit : held & static_cast<uint16_t>(~bit);
  m.news |= m.pointer.Buttons(view.ScreenX(b.x), view.ScreenY(b.y), buttons);
}

void SdlMachine::Impl::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closeRequested = m.news = true;
      break;
    case SDL_MOUSEMOTION:
      m.news |= m.pointer.Move(view.ScreenX(e.motion.x), view.ScreenY(e.motion.y));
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
        if (*p >= 32 && *p < 127) m.keys.push_back(static_cast<uint8_t>(*p));
      m.news = true;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested = m.news = true;
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) exposed = true;
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) redrawAll = true;
      // A release that happens elsewhere, or while the window is hidden, never arrives.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_HIDDEN)
        m.news |= m.pointer.LetGo();
      Geometry();
      break;
    default:
      break;
  }
}

void SdlMachine::Impl::Drain() {
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Handle(e);
}

void SdlMachine::Impl::Pump(uint32_t now) {
  lastPump = now;
  SDL_PumpEvents();
  Drain();
}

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
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (!asked || !*asked) {
    const std::string drivers = DriversToTry();
    if (drivers.empty()) return false;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!d.Create()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  pointer.Clear();
  d.Present();
  return true;
}

void SdlMachine::CloseVideo() {
  Impl& d = *impl;
  if (!d.win) return;
  d.Destroy();
  keys.clear();
  d.closeRequested = false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlMachine::MouseSetPos(uint16_t x, uint16_t y) {
  mouse.SetPos(x, y);
  impl->WarpToDriver();
}

uint32_t SdlMachine::Now() const { return impl->Now(); }
bool SdlMachine::ScreenOpen() const { return impl->win != nullptr; }
bool SdlMachine::HandOnScreen() const { return impl->HasMouse(); }
uint8_t SdlMachine::KeyWithoutScreen() { return ConsoleKey(); }
bool SdlMachine::Pending() const { return frame.unpresented || impl->exposed || impl->redrawAll; }
void SdlMachine::Present() { impl->Present(); }

// The window is pumped at most once a millisecond.
void SdlMachine::Pump(uint32_t now) {
  if (now != impl->lastPump) impl->Pump(now);
}

void SdlMachine::SleepForInput(int ms, bool /*idle*/) {
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, ms)) {  // pumps, then sleeps
    impl->Handle(e);
    impl->Drain();
  }
  impl->lastPump = Now();
}

void SdlMachine::Pause(uint32_t ms) { SDL_Delay(ms); }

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

void SdlMachine::DocumentChanged() { impl->Retitle(); }

bool SdlMachine::TakeCloseRequest() {
  bool r = impl->closeRequested;
  impl->closeRequested = false;
  return r;
}

}  // namespace kyvo
