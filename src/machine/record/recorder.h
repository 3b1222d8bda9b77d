// Recording: a machine built on another that writes what the program read from it as a
// kyvo-play script, so that the script machine gives the program the same values at the same
// polls. Switched on by KYVO_RECORD=FILE (KYVO_RECORD_SHOTS=1 adds checked screen dumps).
#pragma once
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "machine/machine.h"

namespace kyvo {

struct RecordOptions {
  std::string path;               // the script
  bool shots = false;             // dumps of the screen, each with its expect step
  std::vector<std::string> args;  // the program's arguments
};

// Whether the first bytes of a file are a recording's ("# KYVO VERSION session of"): only an
// earlier recording (or an empty file) is replaced by a new one.
bool IsRecording(std::string_view head);

// The options from KYVO_RECORD and KYVO_RECORD_SHOTS; none when recording is off.
std::optional<RecordOptions> RecordOptionsFromEnvironment(std::vector<std::string> args);

// Keeps the state the script machine would have after the steps written so far (its mouse
// driver, clock, heap figure and key step) and writes a step wherever a value the program
// reads differs from it. Every poll is covered: by the step written at it, by a `wait` for a
// run of polls that brought nothing new, or by a key step that waits to be read (polls 1).
class Recorder {
 public:
  Recorder(const Machine& machine, RecordOptions options);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Each read of the program, given what the machine answered; returns the same.
  uint16_t MouseX(uint16_t v);
  uint16_t MouseY(uint16_t v);
  uint16_t MouseButtons(uint16_t v);
  bool KeyPressed(bool v);
  void BeforeReadKey();  // ReadKey may wait long: what is written reaches the file first
  uint8_t ReadKey(uint8_t v);
  uint32_t Ticks(uint32_t v);
  uint32_t MaxAvail(uint32_t v);
  bool TakeCloseRequest(bool v);
  bool OpenVideo(bool v);

  // What the program told the driver and the clock; the script machine does the same.
  void SetPos(uint16_t x, uint16_t y) { shadow.SetPos(x, y); }
  void SetXRange(uint16_t a, uint16_t b) { shadow.SetXRange(a, b); }
  void SetYRange(uint16_t a, uint16_t b) { shadow.SetYRange(a, b); }
  void SetSpeed(uint16_t xs, uint16_t ys) { shadow.SetSpeed(xs, ys); }
  void Delay(uint32_t ms) { clock += ms; }

  // The end: the last polls, the last dump, everything on disk. Also done by the destructor.
  void Finish();
  bool Active() const { return fd >= 0; }

 private:
  using SteadyClock = std::chrono::steady_clock;
  const Machine& m;
  RecordOptions opt;
  int fd = -1;
  std::string pending;  // lines not yet written to the file
  SteadyClock::time_point lastFlush;

  MouseDriver shadow;  // the script machine's driver
  uint32_t clock = 0, heap;
  long quiet = 0;          // polls since the last step that brought nothing new
  bool keyUnread = false;  // a key step is applied; its key is not read yet
  bool zeroHeld = false;   // an extended key's 0 is read; its scan code comes next
  std::string afterKey;    // steps of reads made while the key step was open
  bool checkDue = false;   // a dump at the next step (after a key or a release)
  int dumps = 0;           // the number of the last dump's name
  bool toldTaken = false;  // the line that a dump's name was taken is written

  void Open();
  void Fail(const std::string& what, const std::string& why);
  void Line(const std::string& text);
  void Flush();
  void Poll();                            // every poll: flushes by time
  void Still();                           // a poll that brought nothing new
  bool Covered();                         // the poll is held by an open key step
  bool Polled();                          // a poll to record: recording on, not held by a key step
  void Begin();                           // before a step taken at this poll: the wait, a due dump
  void Step(const std::string& text);     // a step taken at this poll
  void Between(const std::string& text);  // a step taken by a read between polls
  void Quiet();                           // the run of polls with nothing new, as a wait
  void Check();                           // a dump of the screen and its expect step
  void KeyStep(std::vector<uint8_t> keys);
  void Position(uint16_t x, uint16_t y);  // the driver as the program reads it
};

// A machine of type Inner whose reads are recorded. Built on Inner rather than around it,
// so the program draws into the very screen that Inner shows; every call not listed here
// is Inner's own.
template <class Inner>
class Recording : public Inner {
 public:
  template <class... Args>
  explicit Recording(RecordOptions options, Args&&... args)
      : Inner(std::forward<Args>(args)...), rec(*this, std::move(options)) {}

  bool OpenVideo() override { return rec.OpenVideo(Inner::OpenVideo()); }
  uint16_t MouseX() override { return rec.MouseX(Inner::MouseX()); }
  uint16_t MouseY() override { return rec.MouseY(Inner::MouseY()); }
  uint16_t MouseButtons() override { return rec.MouseButtons(Inner::MouseButtons()); }
  void MouseSetPos(uint16_t x, uint16_t y) override {
    Inner::MouseSetPos(x, y);
    rec.SetPos(x, y);
  }
  void MouseSetXRange(uint16_t a, uint16_t b) override {
    Inner::MouseSetXRange(a, b);
    rec.SetXRange(a, b);
  }
  void MouseSetYRange(uint16_t a, uint16_t b) override {
    Inner::MouseSetYRange(a, b);
    rec.SetYRange(a, b);
  }
  void MouseSetSpeed(uint16_t xs, uint16_t ys) override {
    Inner::MouseSetSpeed(xs, ys);
    rec.SetSpeed(xs, ys);
  }
  bool KeyPressed() override { return rec.KeyPressed(Inner::KeyPressed()); }
  uint8_t ReadKey() override {
    rec.BeforeReadKey();
    return rec.ReadKey(Inner::ReadKey());
  }
  uint32_t Ticks() override { return rec.Ticks(Inner::Ticks()); }
  void Delay(uint32_t ms) override {
    Inner::Delay(ms);
    rec.Delay(ms);
  }
  uint32_t MaxAvail() override { return rec.MaxAvail(Inner::MaxAvail()); }
  bool TakeCloseRequest() override { return rec.TakeCloseRequest(Inner::TakeCloseRequest()); }

  Recorder rec;
};

}  // namespace kyvo
