// The Dos unit: keyboard, timer and DOS services: keys, Delay, the console, the command line,
// the environment, directories, the heap figure and the random generator. Files tested at once
// are base/files.h, saves base/save.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/result.h"
#include "base/save.h"
#include "gfx/graph.h"

namespace kyvo {

class Dos : public Graph {
 public:
  Dos(Machine& machine, std::vector<std::string> arguments)
      : Graph(machine), args(std::move(arguments)) {}

  std::vector<std::string> args;  // the command line, without the program name

  bool KeyPressed() { return m.KeyPressed(); }
  uint8_t ReadKey() { return m.ReadKey(); }
  void Delay(uint32_t ms) { m.Delay(ms); }
  uint32_t Ticks() { return m.Ticks(); }
  void WriteLine(const std::string& s) { m.ConsoleLine(s); }
  void ClrScr() { m.ClrScr(); }
  int ParamCount() const { return static_cast<int>(args.size()); }
  std::string ParamStr(int i) const { return i >= 1 && i <= ParamCount() ? args[i - 1] : ""; }
  static std::string GetEnv(const std::string& name) { return kyvo::GetEnv(name); }
  static std::string FSearch(const std::string& name, const std::string& list) {
    return kyvo::FSearch(name, list);
  }
  // The current directory, ending in '/'; "/" when it cannot be read.
  static std::string CurDir();
  // The same, or the error naming the directory when it cannot be read (it was removed).
  static IoResult<std::string> GetCurDir();
  static IoResult<bool> ChDir(const std::string& dir);
  uint32_t MAXAVAIL() { return m.MaxAvail(); }
  [[noreturn]] static void Halt(int code) { throw ProgramExit{code}; }

  uint32_t RandSeed = 0;
  // 0 <= r < n from the 32-bit linear congruential generator; the seed starts at 0.
  uint32_t Random(uint32_t n) {
    RandSeed = RandSeed * 134775813u + 1u;
    return static_cast<uint32_t>((static_cast<uint64_t>(RandSeed) * n) >> 32);
  }
};

}  // namespace kyvo
