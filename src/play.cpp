// kyvo-play: runs the whole program on the headless script machine.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/kyvo.h"
#include "gfx/dos.h"
#include "machine/script/script_machine.h"

namespace {

// The whole script, held once: a file's size is known before it is read.
bool ReadScript(const std::string& path, std::string& text) {
  std::FILE* f = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!f) return false;
  struct stat st {};
  // Only a regular file has a size worth reserving; a pipe is simply read until it ends.
  if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode))
    text.reserve(static_cast<size_t>(st.st_size));
  char part[65536];
  for (size_t n; (n = std::fread(part, 1, sizeof part, f)) > 0;) text.append(part, n);
  // fread returns 0 at the end and on an error alike, so ferror has to tell them apart.
  const bool ok = !std::ferror(f);
  // stdin was not opened here and stays open.
  if (f != stdin) std::fclose(f);
  return ok;
}

int Usage() {
  std::fprintf(stderr,
               "usage: kyvo-play [--cwd DIR] [--env NAME=VALUE]... [--no-mouse] [--no-video]\n"
               "                 [--polls N] SCRIPT [-- PROGRAM-ARGS...]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  kyvo::IgnoreFileSizeSignal();
  std::string cwd, scriptPath;
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> programArgs;
  bool argsGiven = false, noMouse = false, noVideo = false;
  int polls = 20;
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    // Takes the argument after the option and moves i past it, so the loop does not see it again.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(a + " needs a value");
      return argv[++i];
    };
    try {
      if (a == "--cwd")
        cwd = value();
      else if (a == "--env") {
        std::string kv = value();
        // The first = divides name and value: A=b=c sets A to b=c. A= is accepted with an empty
        // value, =b is refused.
        auto eq = kv.find('=');
        if (eq == std::string::npos || eq == 0)
          throw std::invalid_argument("--env takes NAME=VALUE");
        env.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
      } else if (a == "--no-mouse")
        noMouse = true;
      else if (a == "--no-video")
        noVideo = true;
      else if (a == "--polls") {
        // stoi throws on text that is no number, and the handler below reports it like the other
        // errors.
        polls = std::stoi(value());
        if (polls < 0) throw std::invalid_argument("--polls takes a count");
      } else if (a == "--") {
        programArgs.assign(argv + i + 1, argv + argc);
        // Set even when nothing follows --, so that an empty list still overrides the script's own
        // arguments.
        argsGiven = true;
        break;
      } else if (a.size() > 1 && a[0] == '-' && a != "-") {
        // A lone - is no option but a script name, meaning stdin.
        throw std::invalid_argument("unknown option " + a);
      } else if (scriptPath.empty())
        scriptPath = a;
      else
        throw std::invalid_argument("more than one script");
    } catch (const std::exception& e) {
      std::fprintf(stderr, "kyvo-play: %s\n", e.what());
      return Usage();
    }
  }
  if (scriptPath.empty()) return Usage();

  std::string text;
  if (!ReadScript(scriptPath, text)) {
    std::fprintf(stderr, "kyvo-play: cannot read %s\n", scriptPath.c_str());
    return 2;
  }

  auto machine = std::make_unique<kyvo::ScriptMachine>();
  if (auto loaded = machine->Load(std::move(text)); !loaded.ok()) {
    std::fprintf(stderr, "kyvo-play: %s\n", loaded.error.Reason().c_str());
    return 2;
  }
  machine->noMouse = noMouse;
  machine->noVideo = noVideo;
  machine->defaultPolls = polls;
  // Shots and dumps with relative names land where kyvo-play was started; the dumps that
  // expect steps name lie beside the script.
  machine->outputDir = kyvo::Dos::CurDir();
  // A script path without a slash, or stdin, leaves inputDir at the starting directory. A relative
  // tests/a adds tests/ to it with no separator, so CurDir's result must end in a slash.
  machine->inputDir = machine->outputDir;
  if (scriptPath != "-") {
    if (auto slash = scriptPath.rfind('/'); slash != std::string::npos)
      machine->inputDir = scriptPath[0] == '/'
                              ? scriptPath.substr(0, slash + 1)
                              : machine->inputDir + scriptPath.substr(0, slash + 1);
  }
  if (!argsGiven && machine->hasArgs) programArgs = machine->args;
  machine->onConsole = [](const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed line by line, so a reader sees output as it is made.
    std::fflush(stdout);
  };
  for (auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
  // Entered only now: the script path and both directories above refer to the directory kyvo-play
  // was started in. The program is built afterwards and starts with the new directory and
  // environment.
  if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
    std::fprintf(stderr, "kyvo-play: cannot enter %s\n", cwd.c_str());
    return 2;
  }

  auto program = std::make_unique<kyvo::Kyvo>(*machine, programArgs);
  try {
    const int code = program->Run();
    machine->CheckRemaining();
    return code;
  } catch (const kyvo::InputEnded&) {
    // Running out of script is a normal end with status 0. Other exceptions give 3, and bad usage
    // or an unreadable script 2.
    std::fprintf(stderr, "kyvo-play: script ended\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kyvo-play: %s\n", e.what());
    return 3;
  }
}
