// Object files and raw files: layout, round trips, refused files and failed saves.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bytes.h"
#include "editing.h"
#include "fail_call.h"
#include "formats/kyvfile.h"
#include "formats/picture.h"
#include "saving.h"
#include "screen_read.h"

namespace kyvo {
namespace {

using test::Bytes;
using test::Cat;
using test::Editing;
using test::Fixture;

Bytes Block(uint16_t w, uint16_t h, uint8_t colour, uint8_t t1 = 0, uint8_t t2 = 0) {
  Bytes b = NewBlock(w, h, colour);
  b[b.size() - 2] = t1;
  b[b.size() - 1] = t2;
  return b;
}

TEST(ObjectFile, DecodeKeepsEveryBlockByteForByte) {
  const Bytes file = Fixture("mixed.kyv");
  auto blocks = DecodeObjectFile(file, "mixed.kyv");
  ASSERT_TRUE(blocks.ok()) << blocks.error.Reason();
  ASSERT_EQ(blocks->size(), 3u);
  EXPECT_EQ(BlockWidth((*blocks)[1]), 32u);
  EXPECT_EQ(BlockHeight((*blocks)[1]), 8u);
  Bytes again;
  for (const auto& b : *blocks) again.insert(again.end(), b.begin(), b.end());
  EXPECT_EQ(again, file);

  Bytes full;
  for (int i = 0; i < 256; i++) full = Cat({full, Block(2, 2, static_cast<uint8_t>(i))});
  EXPECT_TRUE(DecodeObjectFile(full, "F").ok());
}

TEST(ObjectFile, RefusesBadFilesNamingTheObject) {
  Bytes many;
  for (int i = 0; i < 257; i++) many = Cat({many, Block(2, 2, 1)});
  const Bytes good = Block(16, 16, 1);
  Bytes cut = Cat({good, Block(8, 8, 2)});
  cut.pop_back();
  struct Case {
    Bytes bytes;
    std::string why;
  } cases[] = {
      {{}, "the file is empty"},
      {Cat({good, {7, 0, 7}}), "object 2 ends inside its header"},
      {cut, "object 2 is cut short"},
      {Bytes(good.begin(), good.end() - 1), "object 1 is cut short"},
      {Block(15, 16, 1), "object 1 is 15 x 16: sides must be even, 2 to 64"},
      {Cat({good, Block(16, 66, 1)}), "object 2 is 16 x 66: sides must be even, 2 to 64"},
      {Block(1, 2, 1), "object 1 is 1 x 2: sides must be even, 2 to 64"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0, 0}, "object 1 is 65536 x 65536: sides must be even, 2 to 64"},
      {many, "more than 256 objects"},
  };
  for (const Case& c : cases) {
    auto r = DecodeObjectFile(c.bytes, "X.KYV");
    ASSERT_FALSE(r.ok()) << c.why;
    EXPECT_EQ(r.error.Reason(), c.why);
    EXPECT_EQ(r.error.file, "X.KYV");
  }
}

// The selector at (200, 100) lists "/", "~" (HOME is the test directory), "..", then the
// object files in byte order: row 3 is the first file.
struct Files : Editing {
  test::ScopedEnv home{"HOME", s.dir.path.string()};
  static std::string PickRow(int r) { return "click 250 " + std::to_string(145 + 10 * r); }
  std::vector<Bytes> Blocks() const {
    std::vector<Bytes> b;
    for (const auto& n : k.Liste) b.push_back(n.Iconpeker);
    return b;
  }
  void Load(const std::string& script) {
    ASSERT_TRUE(Do(script, [&] { k.LoadIconFunc(); }));
  }
  void Save(const std::string& name) {
    ASSERT_TRUE(Do("type " + name + "\nkey Enter", [&] { k.SaveIconFunc(); }));
  }
  // The screen without the pointer.
  std::array<uint8_t, ScreenW * ScreenH> Screen() {
    k.Gjempeker();
    auto shot = s.m.screen;
    k.Vispeker(k.White);
    return shot;
  }
};

TEST(ObjectFile, LoadingAndSavingAgainGivesTheSameBytes) {
  Files f;
  Kyvo& k = f.k;
  const Bytes file = Fixture("mixed.kyv");
  f.s.dir.Write("MIXED.KYV", file);
  f.Load(f.PickRow(3));
  ASSERT_EQ(k.ObjectCount(), 3);
  EXPECT_EQ(k.LastIcon, 2);
  EXPECT_EQ(k.CurrentIcon, 0);
  EXPECT_EQ(k.Current, k.Liste.begin());
  EXPECT_EQ(k.BoxWidth, 16);  // the first object, shown in the image box
  EXPECT_EQ(f.Px(k.sxs + 1, k.sys), file[5]);
  EXPECT_EQ(k.Liste.back().Size, 2 * 64 + 6);

  k.RawSave = true;
  f.Save("again");
  EXPECT_EQ(f.s.dir.Read("AGAIN.KYV"), file);
  Bytes raw;
  size_t pos = 0;
  for (auto [w, h] : {std::pair{16, 16}, {32, 8}, {2, 64}}) {
    raw.insert(raw.end(), file.begin() + pos + 4, file.begin() + pos + 4 + w * h);
    pos += w * h + 6;
  }
  EXPECT_EQ(f.s.dir.Read("AGAIN.RAW"), raw);
  EXPECT_EQ(k.Filnavn, "AGAIN.RAW");
}

TEST(ObjectFile, ThreeObjectsGiveTheFileSizesAndTheRawNote) {
  Files f;
  Kyvo& k = f.k;
  f.Objects(3);
  k.RawSave = true;
  ASSERT_TRUE(f.Do("type sprite\ndump window.raw\nkey Enter", [&] { k.SaveIconFunc(); }));
  EXPECT_EQ(f.s.dir.Read("SPRITE.KYV").size(), 786u);
  EXPECT_EQ(f.s.dir.Read("SPRITE.RAW").size(), 768u);
  // The note is written in Black, centred on column 320 at row 270.
  const Bytes dump = f.s.dir.Read("window.raw");
  int minx = 640, maxx = 0;
  for (int y = 270; y < 278; y++)
    for (int x = 200; x < 440; x++)
      if (dump[768 + y * 640 + x] == k.Black) minx = std::min(minx, x), maxx = std::max(maxx, x);
  EXPECT_GE(minx, 320 - 11 * 8);
  EXPECT_LT(minx, 320 - 10 * 8);
  EXPECT_LT(maxx, 320 + 11 * 8);
  EXPECT_GT(maxx, 320 + 10 * 8);
}

TEST(ObjectFile, ARefusedFileLeavesSequenceAndScreenAsTheyWere) {
  Files f;
  Kyvo& k = f.k;
  f.Objects({{16, 16}, {32, 8}}, 1);
  k.Statusbar();
  const auto blocks = f.Blocks();
  const auto screen = f.Screen();
  Bytes odd = Cat({Block(16, 16, 1), Block(15, 8, 2)});
  const std::pair<const char*, Bytes> files[] = {
      {"EMPTY.KYV", {}}, {"ODD.KYV", odd}, {"SHORT.KYV", Bytes(odd.begin(), odd.begin() + 100)}};
  for (const auto& [name, bytes] : files) {
    std::filesystem::remove_all(f.s.dir.path / "X.KYV");
    f.s.dir.Write("X.KYV", bytes);
    f.Load(f.PickRow(3) + "\ndump box.raw\nkey Enter");  // Enter closes the message
    EXPECT_EQ(f.Blocks(), blocks) << name;
    EXPECT_EQ(k.CurrentIcon, 1);
    EXPECT_EQ(k.LastIcon, 1);
    EXPECT_EQ(&*k.Current, &k.Liste.back());
    EXPECT_EQ(k.BoxWidth, 32);
    const auto now = f.Screen();
    for (int i = 0; i < ScreenW * ScreenH; i++)
      ASSERT_EQ(now[i], screen[i]) << name << " at " << i % ScreenW << "," << i / ScreenW;
    const Bytes box = f.s.dir.Read("box.raw");
    int shown = 0;  // the message covered the middle of the screen
    for (int y = 220; y < 260; y++)
      for (int x = 220; x < 420; x++) shown += box[768 + y * 640 + x] != now[y * 640 + x];
    EXPECT_GT(shown, 2000) << name;
  }
}

// A listed file that has become a FIFO is refused by the load's message at once.
TEST(ObjectFile, AListedFileThatBecameAFifoIsRefusedAtOnce) {
  struct FifoAtClick : ScriptMachine {
    bool made = false;
    uint16_t MouseButtons() override {
      const uint16_t b = ScriptMachine::MouseButtons();
      if (b && !made) {  // the first press is the click on the listed file
        made = true;
        unlink("X.KYV");
        mkfifo("X.KYV", 0644);
      }
      return b;
    }
  };
  test::TempDir dir;
  test::ScopedEnv home("HOME", dir.path.string());
  dir.Write("KYVO.CNF", {0});
  dir.Write("X.KYV", Block(16, 16, 5));
  auto load = [&] {
    FifoAtClick m;
    Kyvo k(m, {});
    EXPECT_TRUE(m.Load("key x\nwait 50\nkey l\nwait 50\n" + Files::PickRow(3) +
                       "\ndump box\nkey Enter\nwait 50\nkey Esc\nkey y")
                    .ok());
    EXPECT_EQ(k.Run(), 0);
    EXPECT_EQ(test::MessageLine(test::ReadDump("box").data(), 17, k.Black), "Cannot load X.KYV");
    EXPECT_EQ(k.ObjectCount(), 1);
  };
  EXPECT_TRUE(test::EndsWithin(std::chrono::seconds(1), load));
}

TEST(ObjectFile, AFailedSaveKeepsTheOldFileAndTheEditorGoesOn) {
  Files f;
  Kyvo& k = f.k;
  f.Objects(3);
  const Bytes old = {1, 2, 3};
  f.s.dir.Write("SPRITE.KYV", old);
  auto entries = [&] {
    int n = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(f.s.dir.path)) n++;
    return n;
  };
  const int before = entries();
  {
    test::FileSizeLimit limit(500);
    ASSERT_TRUE(f.Do("type sprite\nkey Enter\nkey Enter", [&] { k.SaveIconFunc(); }));
  }
  EXPECT_EQ(f.s.dir.Read("SPRITE.KYV"), old);
  EXPECT_EQ(entries(), before);  // no temporary file left behind

  // A directory where the file should go, and a name in a missing directory.
  std::filesystem::create_directory(f.s.dir.path / "DIR.KYV");
  ASSERT_TRUE(f.Do("type dir\nkey Enter\nkey Enter", [&] { k.SaveIconFunc(); }));
  EXPECT_TRUE(std::filesystem::is_directory(f.s.dir.path / "DIR.KYV"));
  k.Filnavn = "nodir/X.KYV";
  EXPECT_FALSE(k.SaveIcons().ok());
  EXPECT_EQ(k.ObjectCount(), 3);

  // A link where an in-place save (SPRITE.KYV has a second name) keeps its copy: the box says
  // what to remove, in a line that fits.
  link("SPRITE.KYV", "HARD.KYV");
  symlink("/etc/hostname", ".kyvo-old-SPRITE.KYV");
  ASSERT_TRUE(
      f.Do("type sprite\nkey Enter\nwait\ndump link\nkey Enter", [&] { k.SaveIconFunc(); }));
  const std::string why = "remove .kyvo-old-SPRITE.KYV, it is a link, not KYVO's copy";
  const int n = static_cast<int>(why.size());
  EXPECT_EQ(test::ReadText(test::ReadDump("link").data(), 320 - 4 * n, 237, n, k.Black), why);
  EXPECT_EQ(f.s.dir.Read("HARD.KYV"), old);
}

// Under a real file-size limit (ulimit -f) kyvo-play itself, not the test, keeps the signal
// from ending it: the save is refused in the message box and the session goes on to its end.
// The limit lets the screen dump through and not the 410 KB object file.
TEST(ObjectFile, ASaveOverTheFileSizeLimitIsRefusedAndTheProgramGoesOn) {
  Files f;
  Bytes big;
  for (int i = 0; i < 100; i++) big = Cat({big, Block(64, 64, static_cast<uint8_t>(i))});
  f.s.dir.Write("BIG.KYV", big);
  f.s.dir.Write("SPRITE.KYV", {1, 2, 3});
  f.s.dir.Write("KYVO.CNF", {0});
  f.s.dir.Write("steps", test::Text("click 320 150\nkey l\n" + Files::PickRow(3) +
                                    "\nwait\nkey s\ntype sprite\nkey Enter\nwait\ndump box\n"
                                    "key Enter\nwait\nkey Esc\nkey y\n"));
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{350000, 350000};
    if (setrlimit(RLIMIT_FSIZE, &limit) == 0 && freopen("/dev/null", "w", stdout))
      execl(KYVO_PLAY, KYVO_PLAY, "steps", nullptr);
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  const auto box = test::ReadDump(f.s.dir.File("box"));
  EXPECT_EQ(test::MessageLine(box.data(), 23, f.k.Black), "Cannot write SPRITE.KYV");
  EXPECT_EQ(test::ReadText(box.data(), 320 - 4 * 14, 237, 14, f.k.Black), "File too large");
  EXPECT_EQ(f.s.dir.Read("SPRITE.KYV"), Bytes({1, 2, 3}));
  EXPECT_TRUE(test::Named(f.s.dir.path.string(), ".kyvo-").empty());
}

// The object file and the raw file are both made whole before either is replaced: a failure
// never leaves a new object file beside an old raw file.
TEST(ObjectFile, ObjectAndRawFileAreReplacedTogetherOrNotAtAll) {
  for (int failing = 1; failing <= 2; failing++) {
    Files f;
    Kyvo& k = f.k;
    f.Objects(3);
    k.RawSave = true;
    f.s.dir.Write("SPRITE.KYV", {1, 2, 3});
    f.s.dir.Write("SPRITE.RAW", {4, 5, 6});
    {
      test::FailCall fail("write", failing, ENOSPC, f.s.dir.path.string());
      ASSERT_TRUE(f.Do("type sprite\nkey Enter\nkey Enter", [&] { k.SaveIconFunc(); }));
      EXPECT_TRUE(fail.Failed());
    }
    EXPECT_EQ(f.s.dir.Read("SPRITE.KYV"), Bytes({1, 2, 3})) << failing;
    EXPECT_EQ(f.s.dir.Read("SPRITE.RAW"), Bytes({4, 5, 6})) << failing;
    f.Save("sprite");
    EXPECT_EQ(f.s.dir.Read("SPRITE.KYV").size(), 786u);
    EXPECT_EQ(f.s.dir.Read("SPRITE.RAW").size(), 768u);
  }
}

// E writes NAME.PNG and NAME.JSON (their bytes are kyvo-convert's, see play_export.sh), the
// background colour (the right button's, here 10) clear, and says so; a file that cannot be
// written is named, and neither file is left; Esc writes none.
TEST(ObjectFile, ExportTellsWhatItWroteOrWhyNot) {
  Files f;
  f.Objects(3);
  std::filesystem::create_directory(f.s.dir.path / "BAD.JSON");
  EXPECT_FALSE(
      f.Do("click 120 373 right\nwait\n"
           "key e\ntype walk\nkey Enter\nwait\ndump wrote\nkey Enter\nwait\n"
           "key e\nkey Backspace\nkey Backspace\nkey Backspace\nkey Backspace\n"  // WALK
           "type bad\nkey Enter\nwait\ndump failed\nkey Enter\nwait\n"
           "key e\ntype esc\nkey Esc\nwait",
           [&] { f.k.Editor(); }));
  EXPECT_EQ(f.k.BackColor, 10);
  EXPECT_EQ(test::MessageLine(test::ReadDump("wrote").data(), 28, f.k.Black),
            "Wrote WALK.PNG and WALK.JSON");
  EXPECT_EQ(test::ReadText(test::ReadDump("wrote").data(), 320 - 4 * 37, 237, 37, f.k.Black),
            "3 objects, background colour 10 clear");
  auto sheet = DecodePng(f.s.dir.Read("WALK.PNG"), "WALK.PNG");
  ASSERT_TRUE(sheet.ok()) << sheet.error.Reason();
  EXPECT_EQ(sheet->transparentIndex, 10);
  EXPECT_FALSE(f.s.dir.Read("WALK.JSON").empty());
  EXPECT_EQ(test::MessageLine(test::ReadDump("failed").data(), 21, f.k.Black),
            "Cannot write BAD.JSON");
  EXPECT_FALSE(std::filesystem::exists(f.s.dir.path / "BAD.PNG"));
  EXPECT_FALSE(std::filesystem::exists(f.s.dir.path / "WALKESC.PNG"));
}

// E's name field starts with the name last saved, loaded or exported, in capitals as the
// field holds names, and empty when the field cannot hold it; SAVE's field starts empty.
TEST(ObjectFile, ExportStartsWithTheNameLastSavedLoadedOrExported) {
  Files f;
  f.s.dir.Write("hero.kyv", Block(16, 16, 3));
  f.s.dir.Write("my sprite.kyv", Block(16, 16, 4));
  const std::string field = "wait\ndump field\nkey Esc\nwait";
  // The field's text up to the cursor.
  auto shown = [&](const char* dump) {
    const std::string t = test::ReadText(test::ReadDump(dump).data(), 271, 241, 8, f.k.light);
    return t.substr(0, t.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-"));
  };
  const struct {
    const char* what;
    std::string steps, name;
  } steps[] = {
      {"at the start", "", ""},
      {"saved", "key s\ntype walk\nkey Enter\nwait", "WALK"},
      {"exported, one more letter typed", "key e\ntype 2\nkey Enter\nwait\nkey Enter\nwait",
       "WALK2"},
      {"left with Esc", "key e\ntype x\nkey Esc\nwait", "WALK2"},
      // Row 3 is WALK.KYV, then hero.kyv and my sprite.kyv.
      {"loaded", "key l\nwait\n" + Files::PickRow(4) + "\nwait", "HERO"},
      {"loaded, a name the field cannot hold", "key l\nwait\n" + Files::PickRow(5) + "\nwait", ""},
  };
  for (const auto& step : steps) {
    EXPECT_FALSE(f.Do(step.steps + "\nkey e\n" + field, [&] { f.k.Editor(); })) << step.what;
    EXPECT_EQ(shown("field"), step.name) << step.what;
  }
  EXPECT_FALSE(f.s.dir.Read("WALK2.PNG").empty());
  EXPECT_FALSE(f.Do("key s\n" + field, [&] { f.k.Editor(); }));
  EXPECT_EQ(shown("field"), "");
}

// The document for the title: the file last saved or loaded, by its absolute path, and whether
// the objects differ from it, after every command (before any file, from the fresh start).
TEST(ObjectFile, TheDocumentIsTheFileLastSavedOrLoadedAndWhetherTheObjectsDifferFromIt) {
  Files f;
  Kyvo& k = f.k;
  k.RememberDocument("");
  const std::string stroke = "drag 245 115 270 115\nwait\n";
  const std::string walk = (f.s.dir.path / "WALK.KYV").string();
  f.s.dir.Write("A.KYV", Block(16, 16, 3, 7, 9));
  const struct {
    const char* what;
    std::string steps, document;
    bool modified;
  } steps[] = {
      {"a stroke", stroke, "", true},
      {"undone", "key Ctrl+Z\nwait", "", false},
      {"redone", "key Ctrl+Y\nwait", "", true},
      {"saved", "key s\ntype walk\nkey Enter\nwait", walk, false},
      {"another stroke", "drag 245 135 270 135\nwait", walk, true},
      {"back to the file", "key Ctrl+Z\nwait", walk, false},
      {"a colour chosen, the pointer on the image box",
       "click 100 380\nwait\nmove 556 56\nwait\nkey +\nwait", walk, false},
      {"loaded", "key l\nwait\n" + Files::PickRow(3) + "\nwait", f.s.dir.File("A.KYV"), false},
      {"cleared", "click 585 425\nwait", f.s.dir.File("A.KYV"), true},
  };
  for (const auto& step : steps) {
    EXPECT_FALSE(f.Do(step.steps, [&] { k.Editor(); })) << step.what;
    EXPECT_EQ(f.s.m.document, step.document) << step.what;
    EXPECT_EQ(f.s.m.documentModified, step.modified) << step.what;
  }
  // A save that fails changes neither.
  std::filesystem::create_directory(f.s.dir.path / "DIR.KYV");
  EXPECT_FALSE(f.Do("key s\ntype dir\nkey Enter\nwait\nkey Enter\nwait", [&] { k.Editor(); }));
  EXPECT_EQ(f.s.m.document, f.s.dir.File("A.KYV"));
  EXPECT_TRUE(f.s.m.documentModified);
}

}  // namespace
}  // namespace kyvo
