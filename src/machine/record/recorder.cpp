#include "machine/record/recorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string_view>

#include "machine/script/script_machine.h"

namespace kyvo {
namespace {

constexpr auto FlushEvery = std::chrono::seconds(1);
constexpr size_t FlushAt = 64 * 1024;

// One key, or an extended key's 0 and scan code, as the step that queues it.
std::string KeyText(const std::vector<uint8_t>& keys) {
  for (const auto& [name, codes] : NamedKeys())
    if (codes == keys) return "key " + name;
  if (keys.size() == 1 && keys[0] > 32 && keys[0] < 127)
    return std::string("key ") + static_cast<char>(keys[0]);
  std::string text = "code";
  for (uint8_t k : keys) text += " " + std::to_string(k);
  return text;
}

// Header text on one line: a file or directory name may hold a line break.
std::string Printable(std::string s) {
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return s;
}

// An argument as one word of the args step. Only the switch matters to the program, and a
// word changed here can never become one.
std::string Word(const std::string& arg) {
  std::string w = Printable(arg);
  for (char& c : w)
    if (c == ' ' || c == '#') c = '?';
  return w.empty() ? "?" : w;
}

// A recording's first line begins "# KYVO VERSION session of".
constexpr char HeaderStart[] = "# KYVO ", HeaderSession[] = " session of ";

// The script goes only to a new name or a regular file, opened without waiting: a FIFO that
// nobody reads would hold the session with its unsaved work, and a device is no place for a
// recording. What is not a regular file is not even opened, where that shows.
IoResult<int> OpenScript(const std::string& path) {
  const IoError notRegular{"create", path, 0, "not a regular file"};
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return notRegular;
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) return IoError{"create", path, errno};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return fd;
  close(fd);
  return notRegular;
}

std::string Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

}  // namespace

bool IsRecording(std::string_view head) {
  if (!head.starts_with(HeaderStart)) return false;
  head.remove_prefix(std::strlen(HeaderStart));
  const size_t end = head.find_first_of(" \n");
  return end > 0 && end != head.npos && head.substr(end).starts_with(HeaderSession);
}

std::optional<RecordOptions> RecordOptionsFromEnvironment(std::vector<std::string> args) {
  const char* path = std::getenv("KYVO_RECORD");
  if (!path || !*path) return std::nullopt;
  const char* shots = std::getenv("KYVO_RECORD_SHOTS");
  return RecordOptions{path, shots && std::strcmp(shots, "1") == 0, std::move(args)};
}

Recorder::Recorder(const Machine& machine, RecordOptions options)
    : m(machine), opt(std::move(options)), heap(ScriptMachine::InitialMaxAvail) {
  // The dumps go beside the script wherever the file selector takes the current directory.
  std::error_code ec;
  if (auto path = std::filesystem::absolute(opt.path, ec); !ec) opt.path = path.string();
  Open();
}

Recorder::~Recorder() { Finish(); }

void Recorder::Open() {
  const std::string what = "cannot record to " + opt.path;
  auto file = OpenScript(opt.path);
  if (!file.ok()) return Fail(what, file.error.Reason());
  fd = *file;
  // A mistyped name must not destroy a file: only an earlier recording is replaced.
  char head[128];
  const ssize_t n = pread(fd, head, sizeof head, 0);
  if (n < 0) return Fail(what, std::strerror(errno));
  if (n > 0 && !IsRecording({head, static_cast<size_t>(n)}))
    return Fail(what, "the file is not a recording");
  if (ftruncate(fd, 0) != 0) return Fail(what, std::strerror(errno));
  std::error_code ec;
  std::string line = HeaderStart + std::string(KYVO_VERSION) + HeaderSession + Now() + " in " +
                     Printable(std::filesystem::current_path(ec).string()) + ", arguments:";
  std::string args = "args";
  for (const std::string& a : opt.args) line += " " + Printable(a), args += " " + Word(a);
  Line(opt.args.empty() ? line + " none" : line);
  if (!opt.args.empty()) Line(args);
  Line("polls 1");  // each step covers the poll that takes it; runs of polls are waits
  Flush();          // a file that cannot be written shows at once
}

void Recorder::Fail(const std::string& what, const std::string& why) {
  std::fprintf(stderr, "kyvo: %s: %s; the session goes on unrecorded\n", what.c_str(), why.c_str());
  if (fd >= 0) close(fd);
  fd = -1;
  pending.clear();
}

void Recorder::Line(const std::string& text) {
  pending += text;
  pending += '\n';
  if (pending.size() >= FlushAt) Flush();
}

// Whole lines at once: a session killed at any moment leaves a script that parses.
void Recorder::Flush() {
  if (fd < 0) return;
  const std::span<const uint8_t> text(reinterpret_cast<const uint8_t*>(pending.data()),
                                      pending.size());
  if (auto r = WriteAll(fd, text, false, opt.path); !r.ok())
    return Fail("cannot write " + opt.path, r.error.Reason());
  pending.clear();
  lastFlush = SteadyClock::now();
}

void Recorder::Poll() {
  if (!pending.empty() && SteadyClock::now() - lastFlush >= FlushEvery) Flush();
}

// The window sleeps in a poll that follows polls with nothing new, for as long as nothing
// happens: what is written must reach the file before that, not when the sleep ends.
void Recorder::Still() {
  quiet++;
  if (quiet == 1 && !pending.empty()) Flush();
}

void Recorder::Quiet() {
  if (quiet > 0) Line("wait " + std::to_string(quiet));
  quiet = 0;
}

// A dump goes only to a new name, so that nothing there is written over or through: a taken
// name (an earlier recording's dump, a link, a FIFO) is passed over for the next free number.
void Recorder::Check() {
  checkDue = false;
  namespace fs = std::filesystem;
  const fs::path script(opt.path);
  for (;;) {
    char number[24];
    std::snprintf(number, sizeof number, "-%04d.dump", ++dumps);
    const std::string name = script.stem().string() + number;
    const std::string path = (script.parent_path() / name).string();
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST) {
      if (!toldTaken)
        std::fprintf(stderr, "kyvo: %s is taken; the recording's dumps take the next free names\n",
                     path.c_str());
      toldTaken = true;
      continue;
    }
    if (fd < 0) return Fail("cannot write " + path, std::strerror(errno));
    if (auto r = WriteScreenDump(m, fd, path); !r.ok())
      return Fail("cannot write " + path, r.error.Reason());
    return Line("expect " + name);
  }
}

// A key step applied at an earlier poll waits for its key: the polls until then are its own,
// and no other step can come between (the program reads the key at once after KeyPressed).
bool Recorder::Covered() {
  if (zeroHeld) {  // something else comes before the scan code: the 0 is a step of its own
    zeroHeld = false;
    KeyStep({0});
  }
  return keyUnread;
}

void Recorder::Begin() {
  Quiet();
  if (checkDue) Check();
}

void Recorder::Step(const std::string& text) {
  Begin();
  Line(text);
}

void Recorder::Between(const std::string& text) {
  if (keyUnread || zeroHeld) {
    afterKey += text + '\n';
    return;
  }
  Quiet();
  Line(text);
}

void Recorder::KeyStep(std::vector<uint8_t> keys) {
  Line(KeyText(keys));
  if (!afterKey.empty()) pending += afterKey;
  afterKey.clear();
  checkDue = opt.shots;
  Flush();
}

// The driver position the program reads from now on: a step where it differs from the
// script machine's, `move` when a screen pixel says it exactly.
void Recorder::Position(uint16_t x, uint16_t y) {
  if (x == shadow.x && y == shadow.y) {
    Still();
    return;
  }
  MouseDriver set = shadow, moved = shadow;
  set.SetPos(x, y);
  const int X = set.PixelX(), Y = set.PixelY();
  moved.MoveToPixel(X, Y);
  const bool exact = moved.x == x && moved.y == y;
  Step(exact ? "move " + std::to_string(X) + " " + std::to_string(Y)
             : "units " + std::to_string(x) + " " + std::to_string(y));
  shadow = exact ? moved : set;
}

bool Recorder::Polled() {
  if (fd < 0) return false;
  Poll();
  return !Covered();
}

uint16_t Recorder::MouseX(uint16_t v) {
  if (Polled()) Position(v, m.mouse.y);
  return v;
}

uint16_t Recorder::MouseY(uint16_t v) {
  if (Polled()) Position(m.mouse.x, v);
  return v;
}

uint16_t Recorder::MouseButtons(uint16_t v) {
  if (!Polled()) return v;
  const uint16_t was = shadow.buttons;
  if (v == was) {
    Still();
    return v;
  }
  const uint16_t added = v & ~was;
  if (v == 0)
    Step("up");
  else if ((v & was) == was && added <= 3)
    Step(added == 1 ? "down" : added == 2 ? "down right" : "down both");
  else
    Step("buttons " + std::to_string(v));
  shadow.buttons = v;
  if (was & ~v) checkDue = opt.shots;
  return v;
}

bool Recorder::KeyPressed(bool v) {
  if (fd < 0) return v;
  Poll();
  if (keyUnread || zeroHeld) return v;  // the step's key (or scan code) is still queued
  if (v) {
    Begin();  // the key step's line follows once its key is read
    keyUnread = true;
  } else {
    Still();
  }
  return v;
}

void Recorder::BeforeReadKey() {
  if (fd >= 0) Flush();
}

uint8_t Recorder::ReadKey(uint8_t v) {
  if (fd < 0) return v;
  if (zeroHeld) {
    zeroHeld = false;
    KeyStep({0, v});
    return v;
  }
  if (!keyUnread) Begin();
  keyUnread = false;
  if (v == 0)
    zeroHeld = true;
  else
    KeyStep({v});
  return v;
}

uint32_t Recorder::Ticks(uint32_t v) {
  if (fd >= 0 && v != clock) {
    Between("clock " + std::to_string(v));
    clock = v;
  }
  return v;
}

uint32_t Recorder::MaxAvail(uint32_t v) {
  if (fd >= 0 && v != heap) {
    Between("maxavail " + std::to_string(v));
    heap = v;
  }
  return v;
}

bool Recorder::TakeCloseRequest(bool v) {
  if (fd >= 0 && v) Between("close");
  return v;
}

bool Recorder::OpenVideo(bool v) {
  if (fd >= 0 && !v) Between("novideo");
  return v;
}

void Recorder::Finish() {
  if (fd < 0) return;
  Covered();
  Quiet();
  if (opt.shots) Check();
  Flush();
  const int f = fd;
  fd = -1;
  if (f >= 0 && close(f) != 0) Fail("cannot write " + opt.path, std::strerror(errno));
}

}  // namespace kyvo
