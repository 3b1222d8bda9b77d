// Preloaded into the real window to time input against the screen: when the program takes a
// mouse press (or a motion with a button held) from SDL, the shim notes a pixel of the window
// a few screen pixels left of the pointer; at each present it looks whether that pixel has
// changed and, when it has, writes one line to $KYVO_LATENCY_LOG:
//   <realtime ns of the present> <ms from the SDL event's timestamp to the present>
// With $KYVO_PRESENT_LOG set it also times every present, from the program's fetch of the
// window surface (the start of its drawing) to the end of the update, one line each:
//   <microseconds> <updated width> <updated height> <microseconds of it before the update>
// Built and used by bench/input_latency.sh; not part of the program.
#include <SDL2/SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

SDL_Window* window = nullptr;
bool watching = false;
int sampleX = 0, sampleY = 0;
Uint32 before = 0, since = 0;
timespec drawStart{}, updateStart{};

template <class F>
F Real(F, const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

SDL_Surface* Surface(SDL_Window* w) {
  static auto real = Real(&SDL_GetWindowSurface, "SDL_GetWindowSurface");
  return w ? real(w) : nullptr;
}

bool Pixel(int x, int y, Uint32& out) {
  SDL_Surface* s = Surface(window);
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return false;
  const auto* p =
      static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  out = 0;
  std::memcpy(&out, p, s->format->BytesPerPixel);
  return true;
}

// The screen's scale in the window: 640 x 480 by a whole factor, centred.
int Scale() {
  SDL_Surface* s = Surface(window);
  if (!s) return 1;
  int k = s->w / 640 < s->h / 480 ? s->w / 640 : s->h / 480;
  return k < 1 ? 1 : k;
}

void Taken(const SDL_Event& e) {
  // A motion waits for the answer to what came before; a press starts anew (a click that
  // changed nothing near the pointer is never answered).
  if (watching && e.type != SDL_MOUSEBUTTONDOWN) return;
  int x, y;
  Uint32 id;
  if (e.type == SDL_MOUSEBUTTONDOWN) {
    x = e.button.x, y = e.button.y, id = e.button.windowID;
  } else if (e.type == SDL_MOUSEMOTION && e.motion.state != 0) {
    x = e.motion.x, y = e.motion.y, id = e.motion.windowID;
  } else {
    return;
  }
  window = SDL_GetWindowFromID(id);
  sampleX = x - 6 * Scale();  // left of the arrow, inside the cell under the hot spot
  sampleY = y + 2 * Scale();
  if (!Pixel(sampleX, sampleY, before)) return;
  since = e.common.timestamp;
  watching = true;
}

long long Micros(const timespec& from, const timespec& to) {
  return static_cast<long long>(to.tv_sec - from.tv_sec) * 1000000LL +
         (to.tv_nsec - from.tv_nsec) / 1000;
}

void Timed(int w, int h) {
  const char* path = std::getenv("KYVO_PRESENT_LOG");
  if (!path || drawStart.tv_sec == 0) return;
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%lld %d %d %lld\n", Micros(drawStart, t), w, h,
                 Micros(drawStart, updateStart));
    std::fclose(f);
  }
  drawStart = {};
}

void Presented() {
  Uint32 now;
  if (!watching || !Pixel(sampleX, sampleY, now) || now == before) return;
  watching = false;
  timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  if (FILE* f = std::fopen(std::getenv("KYVO_LATENCY_LOG"), "a")) {
    std::fprintf(f, "%lld %u\n", static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec,
                 SDL_GetTicks() - since);
    std::fclose(f);
  }
}

}  // namespace

extern "C" {

int SDL_PeepEvents(SDL_Event* events, int n, SDL_eventaction action, Uint32 lo, Uint32 hi) {
  static auto real = Real(&SDL_PeepEvents, "SDL_PeepEvents");
  const int got = real(events, n, action, lo, hi);
  if (action == SDL_GETEVENT && events)
    for (int i = 0; i < got; i++) Taken(events[i]);
  return got;
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
  static auto real = Real(&SDL_WaitEventTimeout, "SDL_WaitEventTimeout");
  const int got = real(event, timeout);
  if (got && event) Taken(*event);
  return got;
}

SDL_Surface* SDL_GetWindowSurface(SDL_Window* w) {
  clock_gettime(CLOCK_MONOTONIC, &drawStart);
  return Surface(w);
}

int SDL_UpdateWindowSurface(SDL_Window* w) {
  clock_gettime(CLOCK_MONOTONIC, &updateStart);
  static auto real = Real(&SDL_UpdateWindowSurface, "SDL_UpdateWindowSurface");
  const int r = real(w);
  SDL_Surface* s = Surface(w);
  Timed(s ? s->w : 0, s ? s->h : 0);
  Presented();
  return r;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* w, const SDL_Rect* rects, int n) {
  clock_gettime(CLOCK_MONOTONIC, &updateStart);
  static auto real = Real(&SDL_UpdateWindowSurfaceRects, "SDL_UpdateWindowSurfaceRects");
  const int r = real(w, rects, n);
  Timed(n > 0 ? rects[0].w : 0, n > 0 ? rects[0].h : 0);
  Presented();
  return r;
}

}  // extern "C"
