// Helpers for session tests: the whole program (or a part of it) on a script machine, in a
// fresh temporary directory.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "editor/kyvo.h"
#include "machine/script/script_machine.h"

namespace kyvo::test {

// A temporary directory that is the current directory while the object lives.
class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/kyvo-test-XXXXXX";
    path = mkdtemp(tmpl);
    old = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~TempDir() {
    std::filesystem::current_path(old);
    std::error_code ec;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path, ec);
  }
  std::string File(const std::string& name) const { return (path / name).string(); }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream f(File(name), std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> Read(const std::string& name) const {
    std::ifstream f(File(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
  }
  std::string Text(const std::string& name) const {
    const std::vector<uint8_t> b = Read(name);
    return std::string(b.begin(), b.end());
  }
  std::filesystem::path path, old;
};

// Sets an environment variable for the life of the object; nullptr unsets it.
class ScopedEnv {
 public:
  ScopedEnv(const char* n, const char* v) : name(n) {
    if (const char* o = std::getenv(n)) old = o, had = true;
    Set(v);
  }
  ScopedEnv(const char* n, const std::string& v) : ScopedEnv(n, v.c_str()) {}
  ~ScopedEnv() { Set(had ? old.c_str() : nullptr); }
  // Another value meanwhile.
  void Set(const char* v) const {
    if (v)
      setenv(name, v, 1);
    else
      unsetenv(name);
  }
  const char* name;
  std::string old;
  bool had = false;
};

// Runs f in a child process: true when it ended within the time and its checks passed. A call
// that would wait for ever (a FIFO opened for reading) fails the test instead of hanging it.
template <class F>
bool EndsWithin(std::chrono::milliseconds limit, F&& f) {
  const pid_t pid = fork();
  if (pid == 0) {
    // Only the child's own checks count, not the failures of the test before the fork.
    const ::testing::TestResult* result =
        ::testing::UnitTest::GetInstance()->current_test_info()->result();
    const int before = result->total_part_count();
    f();
    for (int i = before; i < result->total_part_count(); i++)
      if (result->GetTestPartResult(i).failed()) _exit(1);
    _exit(0);
  }
  const auto end = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    usleep(1000);
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The program on a script machine in its own temporary directory, with KYVO.CNF = 0
// unless told otherwise.
struct Session {
  TempDir dir;
  ScriptMachine m;
  std::unique_ptr<Kyvo> k;
  int exitCode = -1;
  bool scriptEnded = false;

  explicit Session(std::vector<std::string> args = {}, bool writeConfig = true) {
    if (writeConfig) dir.Write("KYVO.CNF", {0});
    k = std::make_unique<Kyvo>(m, std::move(args));
  }
  // Runs the whole program with the script; returns the exit code, or -1 when the script
  // ran out first.
  int Run(const std::string& script) {
    EXPECT_TRUE(m.Load(script).ok());
    try {
      exitCode = k->Run();
    } catch (const InputEnded&) {
      scriptEnded = true;
      exitCode = -1;
    }
    return exitCode;
  }
  // Runs a part of the program; true when it returned before the script ran out.
  template <class F>
  bool Do(const std::string& script, F&& part) {
    EXPECT_TRUE(m.Load(script).ok());
    try {
      part();
      return true;
    } catch (const InputEnded&) {
      return false;
    }
  }
  // The screen as the editor shows it once start-up is done, with a first object of w x h
  // (the size dialog's zoom fit applied) and the buffers made, without running any dialog.
  void StartEditing(uint16_t w = 16, uint16_t h = 16) {
    m.noVideo = false;
    k->OpenScreen();
    k->BoxWidth = w;
    k->BoxHeight = h;
    if ((k->Res + 1) * w >= 330 || (k->Res + 1) * h >= 330)
      k->Res = static_cast<uint8_t>(w > h ? 330 / w : 330 / h);
    k->DrawBorders();
    k->SetTextStyle(0, 0, 1);
    k->ResetList();
    k->MakeBuffers();
  }
  uint8_t Pixel(int x, int y) const { return m.screen[y * ScreenW + x]; }
};

}  // namespace kyvo::test
