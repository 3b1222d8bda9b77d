// The headless, deterministic machine. Input comes from a script of steps (the format of
// kyvo-play); the clock moves only by Delay and by sleep and clock steps.
#pragma once
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/files.h"
#include "machine/machine.h"

namespace kyvo {

// A step that could not be done: an expect step found the screen or the palette other than its
// dump, or a shot or dump could not be written. Like InputEnded it unwinds the program from
// inside a machine call; kyvo-play then ends with exit code 3.
struct StepFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ScriptStep {
  enum Kind {
    Move,
    Units,
    Down,
    Up,
    Buttons,
    Keys,
    Wait,
    Sleep,
    Polls,
    Shot,
    Dump,
    Expect,
    // Taken by the poll that reaches them, or by a read between polls (see Reach).
    Clock,
    MaxAvail,
    Close,
    NoVideo,
    Args,  // the program's arguments; no step of the run
    Drag   // a drag's moves, from a b to c d; taken as one Move each
  } kind;
  int64_t a = 0, b = 0;       // Move: pixel, Units: driver units, Down: button mask added,
                              // Buttons: mask, Wait: polls (-1: default), Sleep: ms,
                              // Polls: count, Clock: ms, MaxAvail: bytes
  int64_t c = 0, d = 0;       // Drag: the end
  std::vector<uint8_t> keys;  // Keys
  std::string file;           // Shot, Dump, Expect
  int line = 0;
  std::vector<std::string> words;  // Args
};

// The steps of scripts, held as their text and parsed a line at a time when reached, so that
// a script takes about its own size and a drag of any length a few bytes.
class ScriptSteps {
 public:
  // Checks every line first (a bad one is an error naming it: "line N: why: the line"), then
  // appends the text's steps; gives the words of its args line, if it has one.
  IoResult<std::optional<std::vector<std::string>>> Add(std::string text);
  const ScriptStep* Peek();  // the next step; nullptr at the end
  ScriptStep Take();         // the next step, and past it; throws InputEnded at the end

 private:
  std::deque<std::string> texts;  // the part not yet reached
  size_t at = 0;                  // where the next line of texts.front() begins
  int lineNo = 0;                 // the number of the line last read in it
  std::vector<ScriptStep> ahead;  // the steps of that line
  size_t next = 0;                // the first of them not taken
  int64_t dragDone = 0;           // the moves taken of the drag at ahead[next]
  ScriptStep move{};              // the drag's next move
};

// Parses a whole script, a drag as one Move a pixel; the first bad line is an error naming it.
IoResult<std::vector<ScriptStep>> ParseScript(const std::string& text);
// The named keys of the key step and the codes they queue.
const std::map<std::string, std::vector<uint8_t>>& NamedKeys();

// Writes the screen as a dump file holds it, the 768 DAC levels then the 640 x 480 indices, to
// a file already open, which it closes; name is for the error.
IoResult<bool> WriteScreenDump(const Machine& m, int fd, const std::string& name);

class ScriptMachine : public Machine {
 public:
  ScriptMachine() = default;
  // With a script its caller made (a test, a replay): a bad line there is the caller's fault,
  // and ends the process with its message.
  explicit ScriptMachine(std::string script);

  // Appends the steps of a script, every line checked first: a bad one is an error naming it,
  // and nothing of the script is taken.
  [[nodiscard]] IoResult<bool> Load(std::string script);

  // Options of kyvo-play.
  bool noMouse = false;
  bool noVideo = false;
  int defaultPolls = 20;
  std::string outputDir;  // where relative shot and dump files go ("" = current directory)
  std::string inputDir;   // where relative expect files are read from ("" = current directory)
  // Safety cap: a key step whose keys the program never reads moves on after this many polls.
  long keyHoldLimit = 2000000;

  // Console lines the program wrote; also passed to onConsole when set.
  std::vector<std::string> console;
  std::function<void(const std::string&)> onConsole;

  // The program's arguments from an args step, if the script has one.
  bool hasArgs = false;
  std::vector<std::string> args;

  bool videoOpen = false;
  uint32_t clock = 0;
  static constexpr uint32_t InitialMaxAvail = 588368;  // a fixed figure: screens repeat
  uint32_t maxAvail = InitialMaxAvail;
  bool closeRequested = false;
  bool failVideo = false;  // the next OpenVideo fails (a novideo step)
  long pollCount = 0;      // every poll since the start
  std::vector<uint8_t> keyQueue;
  size_t KeysQueued() const { return keyQueue.size() - keyHead; }
  bool ScriptDone() { return !steps.Peek(); }

  bool OpenVideo() override;
  void CloseVideo() override { videoOpen = false; }
  bool MousePresent() override { return !noMouse; }
  uint16_t MouseX() override;
  uint16_t MouseY() override;
  uint16_t MouseButtons() override;
  bool KeyPressed() override;
  uint8_t ReadKey() override;
  uint32_t Ticks() override;
  void Delay(uint32_t ms) override { clock += ms; }
  void ConsoleLine(const std::string& line) override;
  uint32_t MaxAvail() override;
  bool TakeCloseRequest() override;

  // Once the program has ended by itself: checks the expect steps not yet reached against
  // the screen it left; throws StepFailed as a reached one does.
  void CheckRemaining();

  // Screen files, as the shot and dump steps write them: only to a new name or a regular file,
  // without waiting; a failure throws StepFailed with its one line.
  void WriteShot(const std::string& path) const;
  void WriteDump(const std::string& path) const;

 private:
  ScriptSteps steps;
  bool started = false;
  long hold = 0;       // polls the current step still holds
  long heldPolls = 0;  // polls made under the current step
  bool holdKeys = false;
  size_t keyHead = 0;

  void Poll();
  void Advance();  // applies steps until one that holds; throws InputEnded at the end
  bool Apply(const ScriptStep& s);  // true for a step that holds
  void Reach();                     // a read between polls
  void Expect(const ScriptStep& s) const;
  std::string OutPath(const std::string& file) const;
};

}  // namespace kyvo
