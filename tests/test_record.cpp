// The recorder: built on a script machine, what it writes must replay to the same reads, the
// same screens and the same files.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "bytes.h"
#include "machine/record/recorder.h"
#include "session.h"

namespace kyvo {
namespace {

using test::TempDir;

// Notes every value the program reads from the machine, in order.
template <class Base>
struct Reads : Base {
  using Base::Base;
  std::vector<std::string> log;
  template <class T>
  T Note(char what, T v) {
    log.push_back(what + std::to_string(v));
    return v;
  }
  bool OpenVideo() override { return Note('o', Base::OpenVideo()); }
  uint16_t MouseX() override { return Note('x', Base::MouseX()); }
  uint16_t MouseY() override { return Note('y', Base::MouseY()); }
  uint16_t MouseButtons() override { return Note('b', Base::MouseButtons()); }
  bool KeyPressed() override { return Note('p', Base::KeyPressed()); }
  uint8_t ReadKey() override { return Note('k', Base::ReadKey()); }
  uint32_t Ticks() override { return Note('t', Base::Ticks()); }
  uint32_t MaxAvail() override { return Note('m', Base::MaxAvail()); }
  bool TakeCloseRequest() override { return Note('c', Base::TakeCloseRequest()); }
};

// A session whose input the script machine cannot tell from its own: the clock moved between
// polls, a middle button, a heap figure of its own, a close request, keys plain and extended,
// a text field's blinking cursor, the palette editor's delayed redraw, the undo history, the
// help window and the animation preview.
const char* const Session = R"(key 1
move 200 150
sleep 30
click 320 150
drag 245 115 300 115
key Ctrl+Z
key Ctrl+Y
key F1
wait 10
key ?
key a
sleep 100
wait 10
key +
sleep 90
wait 10
key x
buttons 4
up
maxavail 123456
key Right
click 55 464
drag 190 150 190 100
sleep 700
wait 30
sleep 700
wait 30
click 420 295
key s
sleep 300
type AB
sleep 600
key Enter
close
wait 50
key n
sleep 20
key Esc
key y
)";

TEST(Record, TheScriptReplaysTheSameReadsScreensAndFiles) {
  TempDir recorded;
  const std::string script = recorded.File("session.kvs");
  Reads<Recording<ScriptMachine>> real(RecordOptions{script, true, {"/C"}}, Session);
  real.outputDir = recorded.path.string();
  const int code = std::make_unique<Kyvo>(real, std::vector<std::string>{"/C"})->Run();
  real.rec.Finish();
  ASSERT_EQ(code, 0);
  ASSERT_TRUE(real.ScriptDone());
  const std::string text = recorded.Text("session.kvs");
  for (const char* step :
       {"args /C\n", "\nclock ", "\nmaxavail 123456\n", "\nclose\n", "\nbuttons 4\n",
        "\nkey Right\n", "\nkey A\n", "\nexpect session-0001.dump\n", "\nkey Ctrl+Z\n",
        "\nkey Ctrl+Y\n", "\nkey F1\n", "\nkey ?\n", "\nkey +\n"})
    EXPECT_NE(text.find(step), std::string::npos) << step;
  const auto savedBytes = recorded.Read("AB.KYV");
  ASSERT_FALSE(savedBytes.empty());
  const auto screen = real.screen;

  TempDir replayed;  // the same start directory, as empty as the first was
  Reads<ScriptMachine> replay(text);
  replay.inputDir = recorded.path.string();
  ASSERT_TRUE(replay.hasArgs);
  EXPECT_EQ(std::make_unique<Kyvo>(replay, replay.args)->Run(), 0);
  EXPECT_NO_THROW(replay.CheckRemaining());
  EXPECT_TRUE(replay.ScriptDone());
  ASSERT_EQ(replay.log.size(), real.log.size());
  for (size_t i = 0; i < real.log.size(); i++)
    ASSERT_EQ(replay.log[i], real.log[i]) << "read " << i;
  EXPECT_TRUE(replay.screen == screen);
  EXPECT_EQ(replayed.Read("AB.KYV"), savedBytes);
  EXPECT_EQ(replayed.Read("KYVO.CNF"), std::vector<uint8_t>{0});
}

// Names and arguments that are no words of a script line: the script still parses and replays.
TEST(Record, OddArgumentsAndDirectoriesStayOnTheirLines) {
  TempDir dir;
  std::filesystem::create_directory("odd\nclick 1 1");
  std::filesystem::current_path("odd\nclick 1 1");
  const std::vector<std::string> args = {"/C x", "\n#", ""};
  Recording<ScriptMachine> real(RecordOptions{dir.File("odd.kvs"), false, args}, "wait 5\n");
  EXPECT_EQ(std::make_unique<Kyvo>(real, args)->Run(), 0);
  real.rec.Finish();
  std::filesystem::current_path(dir.path);
  ScriptMachine replay(dir.Text("odd.kvs"));
  ASSERT_EQ(replay.args.size(), 3u);
  EXPECT_EQ(std::make_unique<Kyvo>(replay, replay.args)->Run(), 0);
  EXPECT_EQ(replay.console, real.console);  // "Sorry. Only switch /C is understood ..."
}

// Where no recording can or may go: one line on standard error, the session runs to its end
// unrecorded, and what was there stays. Each run is a child of its own, so that a FIFO that
// holds it fails the test instead of hanging it.
TEST(Record, WhereNoRecordingMayGoTheSessionGoesOnUnrecorded) {
  const struct {
    const char* script;  // KYVO_RECORD
    const char* why;
  } cases[] = {
      {"/nonexistent/session.kvs", "No such file or directory"},
      {"/dev/full", "not a regular file"},
      {"/dev/null", "not a regular file"},  // and no dumps beside it in /dev
      {"fifo", "not a regular file"},       // nobody reads it
      {"folder", "not a regular file"},
      {"notes.txt", "the file is not a recording"},  // a mistyped name
      {"big.kvs", "File too large"},                 // a file that cannot grow, as on a full disk
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.Write("KYVO.CNF", {0});
    dir.Write("notes.txt", test::Text("milk, eggs\n"));
    mkfifo("fifo", 0600);
    std::filesystem::create_directory("folder");
    const std::string script = c.script;
    auto run = [&] {
      if (script == "big.kvs") {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit one{1, 1};
        setrlimit(RLIMIT_FSIZE, &one);
      }
      int err2[2];  // standard error to a pipe, which no file size limit holds
      ASSERT_EQ(pipe(err2), 0);
      dup2(err2[1], 2);
      Recording<ScriptMachine> m(RecordOptions{script, true, {}}, "key x\nkey Esc\nkey y\n");
      const int code = std::make_unique<Kyvo>(m, std::vector<std::string>{})->Run();
      m.rec.Finish();
      close(2);
      close(err2[1]);
      std::string err(4096, 0);
      err.resize(std::max<ssize_t>(read(err2[0], err.data(), err.size()), 0));
      EXPECT_EQ(code, 0);
      EXPECT_TRUE(m.ScriptDone());
      EXPECT_FALSE(m.rec.Active());
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find(c.script), std::string::npos) << err;
      EXPECT_NE(err.find(std::string(": ") + c.why + "; "), std::string::npos) << err;
    };
    EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(10), run)) << c.script;
    EXPECT_EQ(dir.Text("notes.txt"), "milk, eggs\n");
    for (const char* dump : {"/dev/null-0001.dump", "/dev/null-0002.dump", "/dev/null-0003.dump"})
      if (std::filesystem::remove(dump)) ADD_FAILURE() << dump;
  }
}

// A dump goes only to a new name: what holds one already (an earlier recording's dump, a link,
// a FIFO, a folder) is left as it is, one line says so, and the dumps take the next free
// numbers; the recording still checks itself. Each run is a child of its own, so that a FIFO
// that holds it fails the test instead of hanging it.
TEST(Record, ADumpGoesOnlyToANewName) {
  for (const std::string taken : {"earlier dumps", "link", "dangling link", "fifo", "folder"}) {
    TempDir dir;
    dir.Write("KYVO.CNF", {0});
    dir.Write("notes.txt", test::Text("milk, eggs\n"));
    if (taken == "earlier dumps") {
      dir.Write("take-0001.dump", test::Text("old"));
      dir.Write("take-0003.dump", test::Text("old"));
    }
    if (taken == "link") std::filesystem::create_symlink("notes.txt", "take-0001.dump");
    if (taken == "dangling link") std::filesystem::create_symlink("made.txt", "take-0001.dump");
    if (taken == "fifo") mkfifo("take-0001.dump", 0600);
    if (taken == "folder") std::filesystem::create_directory("take-0001.dump");
    auto run = [&] {
      int err2[2];
      ASSERT_EQ(pipe(err2), 0);
      dup2(err2[1], 2);
      Recording<ScriptMachine> m(RecordOptions{"take.kvs", true, {}}, "key x\nkey Esc\nkey y\n");
      EXPECT_EQ(std::make_unique<Kyvo>(m, std::vector<std::string>{})->Run(), 0);
      EXPECT_TRUE(m.rec.Active());
      m.rec.Finish();
      close(2);
      close(err2[1]);
      std::string err(4096, 0);
      err.resize(std::max<ssize_t>(read(err2[0], err.data(), err.size()), 0));
      EXPECT_EQ(err, "kyvo: " + dir.File("take-0001.dump") +
                         " is taken; the recording's dumps take the next free names\n");
    };
    EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(10), run)) << taken;
    EXPECT_EQ(dir.Text("notes.txt"), "milk, eggs\n") << taken;
    EXPECT_FALSE(std::filesystem::exists(dir.File("made.txt"))) << taken;
    const std::string text = dir.Text("take.kvs");
    EXPECT_NE(text.find("\nexpect take-0002.dump\n"), std::string::npos) << taken;
    EXPECT_EQ(text.find("take-0001.dump"), std::string::npos) << taken;
    if (taken == "earlier dumps") {
      EXPECT_EQ(dir.Text("take-0001.dump"), "old");
      EXPECT_EQ(dir.Text("take-0003.dump"), "old");
      EXPECT_EQ(text.find("take-0003.dump"), std::string::npos);
      EXPECT_NE(text.find("\nexpect take-0004.dump\n"), std::string::npos);
    }
    ScriptMachine replay(text);
    replay.inputDir = dir.path.string();
    EXPECT_EQ(std::make_unique<Kyvo>(replay, std::vector<std::string>{})->Run(), 0) << taken;
    EXPECT_NO_THROW(replay.CheckRemaining()) << taken;
    EXPECT_TRUE(replay.ScriptDone()) << taken;
  }
}

// An earlier recording, or an empty file, is what a recording may replace.
TEST(Record, AnEarlierRecordingOrAnEmptyFileIsReplaced) {
  TempDir dir;
  dir.Write("KYVO.CNF", {0});
  dir.Write("empty.kvs", {});
  for (const char* script : {"new.kvs", "empty.kvs", "new.kvs"}) {
    Recording<ScriptMachine> m(RecordOptions{script, false, {}}, "key x\nkey Esc\nkey y\n");
    EXPECT_EQ(std::make_unique<Kyvo>(m, std::vector<std::string>{})->Run(), 0);
    EXPECT_TRUE(m.rec.Active()) << script;
    m.rec.Finish();
    ScriptMachine replay(dir.Text(script));
    EXPECT_EQ(std::make_unique<Kyvo>(replay, std::vector<std::string>{})->Run(), 0) << script;
    EXPECT_TRUE(replay.ScriptDone()) << script;
  }
}

}  // namespace
}  // namespace kyvo
