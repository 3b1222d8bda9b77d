#include "machine/web/web_machine.h"

#include <emscripten.h>
#include <emscripten/heap.h>
#include <emscripten/html5.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>

#include "formats/png.h"
#include "machine/live/view.h"

namespace kyvo {
namespace {

// The page's side of the machine. Module.kyvo is the page's object (page.js): its canvas
// context, its console and title, the folder's storage and the hooks the tests watch. The
// bodies are JavaScript, which the formatter would not leave whole.
// clang-format off

// Waits until the next input event (when byInput), or ms milliseconds (ms < 0: no limit);
// idle tells the page that the screen shown is the program's whole answer to its input.
// A wait of 0 only lets the page run its events and draw: a message, not a timer, which the
// browser would hold back for 4 ms once timers nest. 1 when the page has stopped the program
// (another tab took the folder over).
EM_ASYNC_JS(int, PageWait, (int ms, int byInput, int idle), {
  const k = Module.kyvo;
  k.idle = !!idle;
  k.waits++;
  if (!k.stop) await new Promise((resolve) => {
    let timer = 0;
    const done = () => {
      clearTimeout(timer);
      k.wake = null;
      k.idle = false;
      resolve();
    };
    if (byInput) k.wake = done;
    if (ms == 0) {
      const c = new MessageChannel();
      c.port1.onmessage = done;
      c.port2.postMessage(0);
    } else if (ms > 0) {
      timer = setTimeout(done, ms);
    }
  });
  const stop = k.stop;
  k.stop = false;
  return stop ? 1 : 0;
});

EM_JS(void, PageWake, (), {
  if (Module.kyvo.wake) Module.kyvo.wake();
});

EM_JS(void, PagePresent, (const uint8_t* rgba, int y0, int y1), {
  const img = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
  const k = Module.kyvo;
  k.ctx.putImageData(img, 0, 0, 0, y0, 640, y1 - y0 + 1);
  k.lastFrame = performance.now();
  if (!k.frames++) k.firstFrame = k.lastFrame;
});

// The canvas's place and size in the page: left, top, width, height in CSS pixels.
EM_JS(void, PageCanvasRect, (double* r), {
  const b = Module.kyvo.ctx.canvas.getBoundingClientRect();
  HEAPF64.set([b.left, b.top, b.width, b.height], r >> 3);
});

// Every position of the page's pointer reaches the machine, also those the browser coalesced
// into one event; a finger's moves are not the mouse's. Listening again replaces the listener;
// a null machine only stops it.
EM_JS(void, PageListenMoves, (void* machine), {
  const k = Module.kyvo;
  if (k.moves) removeEventListener('pointermove', k.moves, true);
  k.moves = null;
  if (!machine) return;
  k.moves = (e) => {
    if (e.pointerType == 'touch') return;
    const all = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
    for (const p of all.length ? all : [e]) Module._KyvoPointerMoved(machine, p.clientX, p.clientY);
  };
  addEventListener('pointermove', k.moves, true);
});

EM_JS(void, PageVideo, (int open), { Module.kyvo.video(!!open); });
EM_JS(void, PageConsole, (const char* line), { Module.kyvo.consoleLine(UTF8ToString(line)); });
EM_JS(void, PageClearConsole, (), { Module.kyvo.clearConsole(); });
EM_JS(void, PageTitle, (const char* title, int modified), {
  Module.kyvo.documentChanged(UTF8ToString(title), !!modified);
});
// Files written since the last call (the page watches its file system's writes).
EM_JS(int, PageFilesChanged, (), { return Module.kyvo.filesChanged() ? 1 : 0; });
EM_ASYNC_JS(void, PageSaveFiles, (), { await Module.kyvo.saveFiles(); });
// The user asked for the sheet export since the last call.
EM_JS(int, PageExportAsked, (), {
  const asked = Module.kyvo.exportAsked;
  Module.kyvo.exportAsked = false;
  return asked ? 1 : 0;
});
EM_ASYNC_JS(void, PageExported, (const char* answer), {
  await Module.kyvo.exported(UTF8ToString(answer));
});
// clang-format on

constexpr const char* Canvas = "#screen";

// Keys that have no text: plain control codes, or 0 followed by the PC scan code, by the DOM's
// key names (the keypad's keys have these names with Num Lock off, their digits with it on).
struct KeyCode {
  const char* key;
  uint8_t plain, scan;
};
constexpr KeyCode Keys[] = {
    {"Escape", 27, 0},  {"Enter", 13, 0},     {"Backspace", 8, 0},  {"Tab", 9, 0},
    {"ArrowUp", 0, 72}, {"ArrowDown", 0, 80}, {"ArrowLeft", 0, 75}, {"ArrowRight", 0, 77},
    {"PageUp", 0, 73},  {"PageDown", 0, 81},  {"Insert", 0, 82},    {"Delete", 0, 83},
    {"Home", 0, 71},    {"End", 0, 79},       {"F1", 0, 59},
};

}  // namespace

struct WebMachine::Impl {
  explicit Impl(WebMachine& machine) : m(machine) {}
  WebMachine& m;
  const double start = emscripten_get_now();
  uint32_t Now() const { return static_cast<uint32_t>(emscripten_get_now() - start); }

  bool video = false;
  View view;
  bool over = false;  // the page's pointer is over the canvas
  uint32_t lastYield = 0, lastPageCheck = 0;

  std::array<uint8_t, ScreenW * ScreenH> shown{};
  std::array<uint8_t, 768> shownDac{};
  std::array<uint32_t, 256> rgba{};
  std::vector<uint32_t> pixels = std::vector<uint32_t>(ScreenW * ScreenH);
  bool redrawAll = true;

  void Present();
  // The screen pixel under a point of the page, and whether the point lies on the canvas.
  bool Pixel(double clientX, double clientY, int& px, int& py);
  void Moved(double clientX, double clientY);
  bool Button(int type, const EmscriptenMouseEvent& e);
  void LetGo();
  void News() {
    m.news = true;
    PageWake();
  }
  bool Key(const EmscriptenKeyboardEvent& e);
  void Wait(int ms, bool byInput, bool idle = false) {
    if (PageWait(ms, byInput, idle)) throw InputEnded{};
    lastYield = Now();
  }
  void PageRequests(uint32_t now);
  void Listen(bool on);
};

// The pixels of the rows that changed since the last frame, as the canvas takes them: red,
// green, blue and an opaque alpha in memory order.
void WebMachine::Impl::Present() {
  m.dirty = m.frame.unpresented = false;
  const bool dacChanged = redrawAll || shownDac != m.dac;
  if (dacChanged) {
    for (int i = 0; i < 256; i++)
      rgba[i] = 0xFF000000u | Level8(m.dac[3 * i + 2]) << 16 | Level8(m.dac[3 * i + 1]) << 8 |
                Level8(m.dac[3 * i]);
    shownDac = m.dac;
  }
  auto same = [&](int y) {
    return !dacChanged && std::memcmp(&m.screen[y * ScreenW], &shown[y * ScreenW], ScreenW) == 0;
  };
  int y0 = 0, y1 = ScreenH - 1;
  while (y0 <= y1 && same(y0)) y0++;
  while (y1 >= y0 && same(y1)) y1--;
  redrawAll = false;
  m.frame.lastPresent = Now();
  if (y0 > y1) return;
  const size_t from = static_cast<size_t>(y0) * ScreenW, to = static_cast<size_t>(y1 + 1) * ScreenW;
  std::memcpy(&shown[from], &m.screen[from], to - from);
  for (size_t i = from; i < to; i++) pixels[i] = rgba[m.screen[i]];
  PagePresent(reinterpret_cast<const uint8_t*>(pixels.data()), y0, y1);
}

// The canvas's CSS pixels, whatever it is scaled to, to screen pixels as the window maps its own.
bool WebMachine::Impl::Pixel(double clientX, double clientY, int& px, int& py) {
  double r[4];
  PageCanvasRect(r);
  const int w = std::max(1, static_cast<int>(r[2])), h = std::max(1, static_cast<int>(r[3]));
  if (w != view.winW || h != view.winH) view.Layout(w, h, Scaling::Fit);
  const int x = static_cast<int>(std::floor(clientX - r[0]));
  const int y = static_cast<int>(std::floor(clientY - r[1]));
  px = view.ScreenX(x), py = view.ScreenY(y);
  return x >= 0 && y >= 0 && x < w && y < h;
}

// Moves over the page count only with a button held down on the screen, as a window sees them.
void WebMachine::Impl::Moved(double clientX, double clientY) {
  int px, py;
  const bool on = Pixel(clientX, clientY, px, py);
  if ((on || m.pointer.HandButtons()) && m.pointer.Move(px, py)) News();
  over = on;
}

// Keys as the window gives them: text keys as their characters, the others by the table. A key
// the program does not take (F5, Ctrl+R, F11 and F12, which the page keeps) stays the browser's.
bool WebMachine::Impl::Key(const EmscriptenKeyboardEvent& e) {
  if (!video) return false;
  const size_t n = std::strlen(e.key);
  // With Ctrl alone a letter is a command of the browser's; Ctrl with Alt is AltGr's text.
  const bool text = !e.metaKey && !(e.ctrlKey && !e.altKey);
  if (n == 1 && e.key[0] >= 32 && e.key[0] < 127) {
    // Undo and redo as the keyboard gives them with Ctrl: control codes 26 and 25.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(e.key[0])));
    if (e.ctrlKey && !e.altKey && !e.metaKey && (c == 'z' || c == 'y')) {
      m.keys.push_back(static_cast<uint8_t>(c - 'a' + 1));
      News();
      return true;
    }
    if (!text) return false;
    m.keys.push_back(static_cast<uint8_t>(e.key[0]));
    News();
    return true;
  }
  for (const KeyCode& c : Keys) {
    if (std::strcmp(c.key, e.key) != 0) continue;
    m.keys.push_back(c.plain);
    if (c.plain == 0) m.keys.push_back(c.scan);
    News();
    return true;
  }
  return false;
}

void WebMachine::Impl::PageRequests(uint32_t now) {
  lastPageCheck = now;
  if (PageExportAsked() && m.exportSheet) PageExported(m.exportSheet().c_str());
  if (PageFilesChanged()) PageSaveFiles();
}

// A press on the screen, a release anywhere of a button pressed there.
bool WebMachine::Impl::Button(int type, const EmscriptenMouseEvent& e) {
  const uint16_t bit = e.button == 0 ? 1 : e.button == 2 ? 2 : e.button == 1 ? 4 : 0;
  const uint16_t held = m.pointer.HandButtons();
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  if (!video || !bit || (!down && !(held & bit))) return false;
  int px, py;
  over = Pixel(e.clientX, e.clientY, px, py);
  if (m.pointer.Buttons(px, py, down ? held | bit : held & static_cast<uint16_t>(~bit))) News();
  return down;  // no text selection, no scrolling by the middle button
}

// A release that happens while the page has no focus never arrives: no button stays held.
void WebMachine::Impl::LetGo() {
  if (m.pointer.LetGo()) News();
}

namespace {

EM_BOOL OnButton(int type, const EmscriptenMouseEvent* e, void* data) {
  return static_cast<WebMachine::Impl*>(data)->Button(type, *e);
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
  return static_cast<WebMachine::Impl*>(data)->Key(*e);
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void* data) {
  static_cast<WebMachine::Impl*>(data)->LetGo();
  return false;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void KyvoPointerMoved(WebMachine::Impl* d, double x, double y) {
  if (d->video) d->Moved(x, y);
}

void WebMachine::Impl::Listen(bool on) {
  void* me = on ? this : nullptr;
  const auto window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_mousedown_callback(Canvas, me, true, on ? OnButton : nullptr);
  emscripten_set_mouseup_callback(window, me, true, on ? OnButton : nullptr);
  PageListenMoves(me);
  emscripten_set_keydown_callback(Canvas, me, false, on ? OnKey : nullptr);
  emscripten_set_blur_callback(window, me, true, on ? OnBlur : nullptr);
}

WebMachine::WebMachine() : impl(std::make_unique<Impl>(*this)) { impl->Listen(true); }

WebMachine::~WebMachine() {
  impl->Listen(false);
  PageWake();
}

bool WebMachine::OpenVideo() {
  impl->video = true;
  impl->redrawAll = true;
  pointer.Clear();
  PageVideo(1);
  impl->Present();
  return true;
}

void WebMachine::CloseVideo() {
  if (!impl->video) return;
  impl->Present();
  impl->video = false;
  keys.clear();
  PageVideo(0);
}

uint32_t WebMachine::Now() const { return impl->Now(); }
bool WebMachine::ScreenOpen() const { return impl->video; }
bool WebMachine::HandOnScreen() const { return impl->over; }

// Before the screen opens the only key read is the driver dialog's: the page answers with the
// first driver, as a first start in the window does when the user takes it.
uint8_t WebMachine::KeyWithoutScreen() { return '1'; }

bool WebMachine::Pending() const { return frame.unpresented || impl->redrawAll; }
void WebMachine::Present() { impl->Present(); }

// Files written since the last read reach the browser's storage first, and an export the page
// asked for is made; at most once a millisecond.
void WebMachine::BeforeRead(uint32_t now) {
  if (now != impl->lastPageCheck) impl->PageRequests(now);
}

void WebMachine::SleepForInput(int ms, bool idle) { impl->Wait(ms, true, idle); }

// The page's events are taken while a delay lasts.
void WebMachine::Pause(uint32_t ms) { impl->Wait(static_cast<int>(ms), false); }

// A program that keeps working still lets the page run its events and draw every few
// milliseconds.
uint32_t WebMachine::Working(uint32_t now) {
  if (now - impl->lastYield < 8) return now;
  impl->Wait(0, false);
  return Now();
}

void WebMachine::ConsoleLine(const std::string& line) { PageConsole(line.c_str()); }
void WebMachine::ClrScr() { PageClearConsole(); }

// What the heap could still grow to, with the room free inside it; the status bar has room
// for 8 digits.
uint32_t WebMachine::MaxAvail() {
  const struct mallinfo mi = mallinfo();
  const size_t top = reinterpret_cast<size_t>(sbrk(0));
  const size_t room = emscripten_get_heap_max() - std::min(top, emscripten_get_heap_max());
  return static_cast<uint32_t>(std::min<size_t>(room + static_cast<size_t>(mi.fordblks), 99999999));
}

void WebMachine::DocumentChanged() { PageTitle(Title().c_str(), documentModified); }

}  // namespace kyvo
