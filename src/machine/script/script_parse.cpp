// kyvo-play's script format: the steps of each line, and scripts held as their text and read a
// line at a time as the steps are reached.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "machine/script/script_machine.h"

namespace kyvo {

// The names match exactly, case included. A key with a leading 0 is an extended key: its two codes
// are queued together and ReadKey hands out one byte a call, so "key Left" takes two reads, 0 and
// then 75.
const std::map<std::string, std::vector<uint8_t>>& NamedKeys() {
  static const std::map<std::string, std::vector<uint8_t>> keys = {
      {"Esc", {27}},     {"Enter", {13}},   {"Backspace", {8}}, {"Tab", {9}},
      {"Space", {' '}},  {"Left", {0, 75}}, {"Right", {0, 77}}, {"Up", {0, 72}},
      {"Down", {0, 80}}, {"PgUp", {0, 73}}, {"PgDn", {0, 81}},  {"Ins", {0, 82}},
      {"Del", {0, 83}},  {"Home", {0, 71}}, {"End", {0, 79}},   {"F1", {0, 59}},
      {"F2", {0, 60}},   {"F3", {0, 61}},   {"F4", {0, 62}},    {"F5", {0, 63}},
      {"F6", {0, 64}},   {"F7", {0, 65}},   {"F8", {0, 66}},    {"F9", {0, 67}},
      {"F10", {0, 68}},  {"Ctrl+Y", {25}},  {"Ctrl+Z", {26}}};
  return keys;
}

namespace {

// '#' begins a comment at the start of a line or after white space, so "type A#B" keeps it.
std::string StripComment(const std::string& line) {
  // The exception needs exactly one space and a '#' standing alone: "key # note" gives "key #",
  // while in "key #5" the '#' begins a comment as usual.
  size_t start = line.find_first_not_of(" \t");
  // "key #" types the character itself.
  if (start != std::string::npos && line.compare(start, 5, "key #") == 0 &&
      (line.size() == start + 5 || line[start + 5] == ' ' || line[start + 5] == '\t'))
    return line.substr(0, start + 5);
  for (size_t i = 0; i < line.size(); i++)
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
      return line.substr(0, i);
  return line;
}

// Dropping '\r' lets scripts with CRLF line ends parse. Blanks at the end of a type line go too,
// so a final space has to be sent with "key Space".
std::string TrimRight(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
  return s;
}

// v is written only on success. The empty string is refused first because strtoll would read it as
// 0 with nothing left over; "12px" fails on the rest after the digits. A number too large for
// strtoll comes back as its limit, which lies outside the ranges used here.
bool ToInt(const std::string& s, int64_t& v, int64_t lo = -1000000, int64_t hi = 1000000) {
  if (s.empty()) return false;
  char* end = nullptr;
  long long n = std::strtoll(s.c_str(), &end, 10);
  if (*end != 0 || n < lo || n > hi) return false;
  v = n;
  return true;
}

// A bad line, thrown inside the parser and answered as an IoError at its edge.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The steps of one line into out; throws ScriptError for a bad line, and for an args line when
// the text had one before. A drag is one step here, its moves made as they are taken.
void ParseLine(const std::string& raw, int lineNo, bool argsBefore, std::vector<ScriptStep>& out) {
  // The comment goes before the trim, so the blanks that stood in front of it are trimmed as well.
  std::string line = TrimRight(StripComment(raw));
  size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return;
  // With the indentation gone the command begins at index 0, which the type step relies on when it
  // cuts its text at a fixed offset.
  line = line.substr(start);
  std::istringstream words(line);
  std::string cmd;
  words >> cmd;
  std::vector<std::string> args;
  for (std::string w; words >> w;) args.push_back(w);
  // Only builds the error; the caller throws it.
  auto bad = [&](const std::string& why) {
    return ScriptError("line " + std::to_string(lineNo) + ": " + why + ": " + line);
  };
  // Takes n numbers and tolerates up to extra words after them. Those are counted but not
  // converted: click and drag hand theirs to rightOrLeft.
  auto ints = [&](size_t n, size_t extra = 0, int64_t lo = -1000000, int64_t hi = 1000000) {
    if (args.size() < n || args.size() > n + extra) throw bad("wrong number of arguments");
    std::vector<int64_t> v(n);
    for (size_t i = 0; i < n; i++)
      if (!ToInt(args[i], v[i], lo, hi)) throw bad("not a number '" + args[i] + "'");
    return v;
  };
  auto button = [&](const std::string& w) {
    if (w == "left") return 1;
    if (w == "right") return 2;
    if (w == "both") return 3;
    throw bad("unknown button '" + w + "'");
  };
  auto rightOrLeft = [&](size_t i) {
    if (args.size() <= i) return 1;
    if (args[i] != "right") throw bad("only 'right' may follow");
    return 2;
  };
  ScriptStep s{};
  s.line = lineNo;
  auto At = [&](ScriptStep::Kind kind, int64_t a, int64_t b) {
    ScriptStep t{};
    t.kind = kind, t.a = a, t.b = b, t.line = lineNo;
    return t;
  };
  if (cmd == "move" || cmd == "units") {
    auto v = ints(2);
    s.kind = cmd == "move" ? ScriptStep::Move : ScriptStep::Units;
    s.a = v[0];
    s.b = v[1];
    out.push_back(s);
  } else if (cmd == "down") {
    if (args.size() > 1) throw bad("wrong number of arguments");
    s.kind = ScriptStep::Down;
    s.a = args.empty() ? 1 : button(args[0]);
    out.push_back(s);
  } else if (cmd == "up") {
    if (!args.empty()) throw bad("wrong number of arguments");
    s.kind = ScriptStep::Up;
    out.push_back(s);
  } else if (cmd == "click") {
    // "click 10 20 right" becomes Move 10,20, then Down with mask 2, then Up. Each of the three
    // holds for its own polls, so the program can see the press before the release.
    auto v = ints(2, 1);
    int mask = rightOrLeft(2);
    out.push_back(At(ScriptStep::Move, v[0], v[1]));
    out.push_back(At(ScriptStep::Down, mask, 0));
    out.push_back(At(ScriptStep::Up, 0, 0));
  } else if (cmd == "drag") {
    auto v = ints(4, 1);
    int mask = rightOrLeft(4);
    out.push_back(At(ScriptStep::Move, v[0], v[1]));
    out.push_back(At(ScriptStep::Down, mask, 0));
    // The start is already a Move of its own, made before the button goes down, so that the press
    // lands there. Peek therefore counts the drag's moves from 1.
    ScriptStep moves = At(ScriptStep::Drag, v[0], v[1]);
    moves.c = v[2], moves.d = v[3];
    out.push_back(moves);
    out.push_back(At(ScriptStep::Up, 0, 0));
  } else if (cmd == "key") {
    if (args.size() != 1) throw bad("one key expected");
    s.kind = ScriptStep::Keys;
    // Names are tried first; any other word must be a single byte, which is queued as it is, so
    // "key a" queues 97.
    auto it = NamedKeys().find(args[0]);
    if (it != NamedKeys().end())
      s.keys = it->second;
    else if (args[0].size() == 1)
      s.keys = {static_cast<uint8_t>(args[0][0])};
    else
      throw bad("unknown key '" + args[0] + "'");
    out.push_back(s);
  } else if (cmd == "type") {
    // Cut from the line rather than joined from the words, so that runs of spaces survive: "type a
    // b" queues four codes. The 5 covers "type" and the one separator after it.
    std::string rest = line.size() > 5 ? line.substr(5) : "";
    if (rest.empty()) throw bad("nothing to type");
    s.kind = ScriptStep::Keys;
    s.keys.assign(rest.begin(), rest.end());
    out.push_back(s);
  } else if (cmd == "wait") {
    s.kind = ScriptStep::Wait;
    // A recording's runs of polls can be long: a busy-polling program polls millions of
    // times a second.
    s.a = args.empty() ? -1 : ints(1, 0, -1000000, 1000000000000000)[0];
    // -1 stands for a wait without a count, which keeps the default number of polls; "wait -1"
    // means the same.
    if (s.a < -1) throw bad("negative count");
    out.push_back(s);
  } else if (cmd == "sleep" || cmd == "polls") {
    s.kind = cmd == "sleep" ? ScriptStep::Sleep : ScriptStep::Polls;
    s.a = ints(1)[0];
    if (s.a < 0) throw bad("negative count");
    out.push_back(s);
  } else if (cmd == "shot" || cmd == "dump" || cmd == "expect") {
    if (args.size() != 1) throw bad("one file name expected");
    s.kind = cmd == "shot"   ? ScriptStep::Shot
             : cmd == "dump" ? ScriptStep::Dump
                             : ScriptStep::Expect;
    s.file = args[0];
    out.push_back(s);
  } else if (cmd == "buttons") {
    s.kind = ScriptStep::Buttons;
    // Replaces the whole button mask when applied, whereas a down step adds its bits to what is
    // held.
    s.a = ints(1, 0, 0, 7)[0];
    out.push_back(s);
  } else if (cmd == "code") {
    if (args.empty()) throw bad("key codes expected");
    s.kind = ScriptStep::Keys;
    // The range 0 to 255 makes the cast lossless. All codes go into one step, which holds until
    // they are read: "code 0 75" acts as "key Left".
    for (int64_t c : ints(args.size(), 0, 0, 255)) s.keys.push_back(static_cast<uint8_t>(c));
    out.push_back(s);
  } else if (cmd == "clock" || cmd == "maxavail") {
    s.kind = cmd == "clock" ? ScriptStep::Clock : ScriptStep::MaxAvail;
    // Bounded to 32 bits because the machine casts the value to uint32_t when it applies the step.
    s.a = ints(1, 0, 0, UINT32_MAX)[0];
    out.push_back(s);
  } else if (cmd == "close" || cmd == "novideo") {
    if (!args.empty()) throw bad("wrong number of arguments");
    s.kind = cmd == "close" ? ScriptStep::Close : ScriptStep::NoVideo;
    out.push_back(s);
  } else if (cmd == "args") {
    if (argsBefore) throw bad("a second args line");
    s.kind = ScriptStep::Args;
    // The list may be empty: a bare "args" still counts as an args line and gives the program no
    // arguments.
    s.words = args;
    out.push_back(s);
  } else {
    throw bad("unknown step '" + cmd + "'");
  }
}

// The line that begins at `at` in text, and where the next one begins.
std::string NextLine(const std::string& text, size_t& at) {
  // Without a final newline the end is the text's size and at lands one past it, so callers
  // compare with < or >=, not equality. For "a\nb" at goes from 0 to 2 to 4.
  const size_t end = std::min(text.find('\n', at), text.size());
  std::string line = text.substr(at, end - at);
  at = end + 1;
  return line;
}

}  // namespace

// The parsed steps are thrown away; this pass only checks the lines and finds the args. The text
// is queued after the last line has passed, so a bad line leaves the earlier scripts as they were.
IoResult<std::optional<std::vector<std::string>>> ScriptSteps::Add(std::string text) {
  std::optional<std::vector<std::string>> args;
  std::vector<ScriptStep> line;
  int lineNo = 0;
  try {
    for (size_t at = 0; at < text.size();) {
      line.clear();
      ParseLine(NextLine(text, at), ++lineNo, args.has_value(), line);
      if (!line.empty() && line[0].kind == ScriptStep::Args) args = line[0].words;
    }
  } catch (const ScriptError& e) {
    return IoError{"parse", "", 0, e.what()};
  }
  if (!text.empty()) texts.push_back(std::move(text));
  return args;
}

// Repeated calls give the same step until Take. The pointer leads into ahead or to move, both of
// which later calls overwrite, so it must not be kept across a Take.
const ScriptStep* ScriptSteps::Peek() {
  for (;;) {
    if (next < ahead.size()) {
      const ScriptStep& s = ahead[next];
      if (s.kind != ScriptStep::Drag) return &s;
      // A drag's moves go a pixel at a time along the line, the last one at its end.
      const PixelLine line{s.a, s.b, s.c, s.d};
      if (const int64_t i = dragDone + 1; i <= line.Steps()) {
        // Copying the drag first keeps its line number on every move.
        move = s;
        move.kind = ScriptStep::Move;
        move.a = line.X(i);
        move.b = line.Y(i);
        return &move;
      }
      next++;
      dragDone = 0;
      continue;
    }
    if (texts.empty()) return nullptr;
    ahead.clear();
    next = 0;
    // A blank or comment line adds nothing and the loop reads on. Add has already checked for a
    // second args line, hence the false. The steps in ahead own their data, so the text can be
    // dropped while its last steps still wait.
    ParseLine(NextLine(texts.front(), at), ++lineNo, false, ahead);
    if (at >= texts.front().size()) {  // the text is done: its memory goes
      texts.pop_front();
      at = 0;
      lineNo = 0;
    }
  }
}

ScriptStep ScriptSteps::Take() {
  const ScriptStep* s = Peek();
  if (!s) throw InputEnded{};
  // The address tells a drag's move from a stored step. For a move only the count advances and
  // next stays on the drag, until Peek finds it finished.
  if (s == &move) {
    dragDone++;
    return move;
  }
  // Moving out is fine since next passes the element, and it isn't read again before ahead is
  // cleared.
  return std::move(ahead[next++]);
}

// Runs the same two passes as a machine would, so drags come out as single moves and args steps
// are kept in the list. Peek guards each Take, so InputEnded is not thrown.
IoResult<std::vector<ScriptStep>> ParseScript(const std::string& text) {
  ScriptSteps steps;
  if (auto r = steps.Add(text); !r.ok()) return r.error;
  std::vector<ScriptStep> out;
  while (steps.Peek()) out.push_back(steps.Take());
  return out;
}

}  // namespace kyvo
