/*
 * Keeps the window's place, size, state and scaling between runs as a small INI text in the user's
 * configuration directory. Loading finds the path, reads the file and parses it; saving finds the
 * same path, makes its directories and writes the formatted text. A text the parser rejects counts
 * as a whole, so loading then gives default settings and not a mixture.
 */
#include "machine/sdl/windowini.h"

#include <sys/stat.h>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "base/files.h"
#include "base/save.h"

namespace kyvo {
namespace {

// Stripping \r lets a file with CRLF line ends parse, since getline removes only the \n.
std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

// The number must fill the whole text: for "12px" from_chars stops at the p, short of the end, and
// the value is refused. On failure out keeps its old value.
bool Int(const std::string& v, int lo, int hi, int& out) {
  int n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n < lo || n > hi) return false;
  out = n;
  return true;
}

bool Flag(const std::string& v, bool& out) {
  if (v == "yes" || v == "true" || v == "1") return out = true, true;
  if (v == "no" || v == "false" || v == "0") return out = false, true;
  return false;
}

// Far beyond any desktop, small enough that no sum of them overflows.
constexpr int Far = 1 << 20;

}  // namespace

std::optional<WindowSettings> ParseWindowIni(const std::string& text) {
  WindowSettings s;
  bool hasX = false, hasY = false, hasW = false, hasH = false;
  bool inWindow = true;  // keys before any section are the window's
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      // The two bracket tests ensure at least two characters here, as a lone "[" fails the second,
      // so size() - 2 cannot wrap.
      inWindow = Trim(line.substr(1, line.size() - 2)) == "window";
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) return std::nullopt;
    if (!inWindow) continue;
    const std::string key = Trim(line.substr(0, eq)), v = Trim(line.substr(eq + 1));
    bool ok = true;
    if (key == "x")
      ok = hasX = Int(v, -Far, Far, s.x);
    else if (key == "y")
      ok = hasY = Int(v, -Far, Far, s.y);
    else if (key == "width")
      ok = hasW = Int(v, 1, Far, s.width);
    else if (key == "height")
      ok = hasH = Int(v, 1, Far, s.height);
    else if (key == "maximized")
      ok = Flag(v, s.maximized);
    else if (key == "fullscreen")
      ok = Flag(v, s.fullscreen);
    else if (key == "scaling") {
      ok = v == "whole" || v == "fit";
      // A bad word also sets Whole here, but ok is false then and s is thrown away.
      s.scaling = v == "fit" ? Scaling::Fit : Scaling::Whole;
    }
    if (!ok) return std::nullopt;  // unknown keys are left for other versions
  }
  // Half a place or half a size is refused, so one flag can stand for each pair.
  if (hasX != hasY || hasW != hasH) return std::nullopt;
  s.placed = hasX;
  s.sized = hasW;
  return s;
}

// Unset pairs and an unchosen scaling are left out, so that parsing the text again leaves them
// unset too.
std::string FormatWindowIni(const WindowSettings& s) {
  std::ostringstream o;
  o << "# KYVO's window, written when KYVO ends\n[window]\n";
  if (s.placed) o << "x=" << s.x << "\ny=" << s.y << '\n';
  if (s.sized) o << "width=" << s.width << "\nheight=" << s.height << '\n';
  o << "maximized=" << (s.maximized ? "yes" : "no") << '\n';
  o << "fullscreen=" << (s.fullscreen ? "yes" : "no") << '\n';
  if (s.scaling) o << "scaling=" << (*s.scaling == Scaling::Fit ? "fit" : "whole") << '\n';
  return o.str();
}

std::string WindowIniPath() {
  // A relative XDG_CONFIG_HOME is to be ignored.
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/kyvo/window.ini";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/kyvo/window.ini";
  return "";
}

WindowSettings LoadWindowSettings() {
  const std::string path = WindowIniPath();
  if (path.empty()) return {};
  auto bytes = ReadWholeFile(path, 64 << 10);
  if (!bytes.ok()) return {};
  return ParseWindowIni(std::string(bytes->begin(), bytes->end())).value_or(WindowSettings{});
}

void SaveWindowSettings(const WindowSettings& s) {
  const std::string path = WindowIniPath();
  if (path.empty()) return;
  // Missing directories are made private, as configuration directories are.
  std::filesystem::path dir;
  // For /home/a/.config/kyvo/window.ini, dir grows from / through /home to /home/a/.config/kyvo.
  // mkdir fails on those that exist already and leaves their modes alone.
  for (const auto& part : std::filesystem::path(path).parent_path()) {
    dir /= part;
    mkdir(dir.c_str(), 0700);
  }
  const std::string text = FormatWindowIni(s);
  WriteFileSafely(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace kyvo
