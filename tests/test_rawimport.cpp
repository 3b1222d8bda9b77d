// The raw import filter: which bytes of the file become which objects.
#include <gtest/gtest.h>

#include <cerrno>

#include "editing.h"
#include "fail_call.h"

namespace kyvo {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes Data(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; i++) b[i] = static_cast<uint8_t>(i * 7 + i / 256 + 1);  // never 0
  return b;
}

// The file is DATA.BIN, row 3 of the selector after "/", "~" and "..".
struct Import : test::Editing {
  test::ScopedEnv home{"HOME", s.dir.path.string()};
  // Runs the import with the entries typed in order, each ended by Enter.
  bool Run(const Bytes& file, const std::vector<std::string>& entries) {
    s.dir.Write("DATA.BIN", file);
    std::string script = "click 250 175";
    for (const auto& e : entries) script += (e.empty() ? "" : "\ntype " + e) + "\nkey Enter";
    return Do(script, [&] { k.RawImport(); });
  }
  std::vector<Bytes> Pixels() const {
    std::vector<Bytes> all;
    for (const auto& n : k.Liste) all.emplace_back(n.Iconpeker.begin() + 4, n.Iconpeker.end() - 2);
    return all;
  }
};

struct Slice {
  size_t from, len;
};
struct Case {
  const char* what;
  size_t fileSize;
  std::vector<std::string> entries;  // objects, start offset, width, height, skip
  uint16_t w, h;
  std::vector<Slice> objects;  // the bytes each object holds; the rest of it is colour 0
};

TEST(RawImport, ObjectsComeFromTheirPlacesInTheFile) {
  const Case cases[] = {
      {"three objects",
       768,
       {"3", "0", "16", "16", "0"},
       16,
       16,
       {{0, 256}, {256, 256}, {512, 256}}},
      {"more asked than there are",
       768,
       {"9", "0", "16", "16", "0"},
       16,
       16,
       {{0, 256}, {256, 256}, {512, 256}}},
      {"odd sizes cut to even",
       768,
       {"3", "0", "15", "9", "0"},
       14,
       8,
       {{0, 112}, {112, 112}, {224, 112}}},
      {"start at the end", 768, {"5", "768", "16", "16", "0"}, 16, 16, {{0, 0}}},
      {"start offset", 300, {"5", "10", "16", "16", "0"}, 16, 16, {{10, 256}}},
      {"tail too short to read", 300, {"5", "0", "16", "16", "0"}, 16, 16, {{0, 256}}},
      {"one short object", 100, {"5", "0", "16", "16", "0"}, 16, 16, {{0, 100}}},
      {"skip, then short", 600, {"5", "0", "16", "16", "100"}, 16, 16, {{0, 256}, {356, 244}}},
      {"skip too long is not made",
       512,
       {"5", "0", "16", "16", "300"},
       16,
       16,
       {{0, 256}, {256, 256}}},
      {"skip to the very end", 512, {"5", "0", "16", "16", "256"}, 16, 16, {{0, 256}, {512, 0}}},
      {"negative skip", 512, {"5", "0", "16", "16", "-50"}, 16, 16, {{0, 256}, {256, 256}}},
      // Entries out of range are asked again, each in an empty field.
      {"asked again",
       768,
       {"2", "-5", "769", "0", "1", "-4", "65", "16", "1X", "8", "0"},
       16,
       8,
       {{0, 128}, {128, 128}}},
  };
  for (const Case& c : cases) {
    Import t;
    const Bytes file = Data(c.fileSize);
    t.PaintBox(50);  // what the screen shows must not leak into the objects
    ASSERT_TRUE(t.Run(file, c.entries)) << c.what;
    const auto got = t.Pixels();
    ASSERT_EQ(got.size(), c.objects.size()) << c.what;
    for (size_t i = 0; i < got.size(); i++) {
      Bytes want(static_cast<size_t>(c.w) * c.h, 0);
      std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(c.objects[i].from), c.objects[i].len,
                  want.begin());
      EXPECT_EQ(got[i], want) << c.what << ", object " << i;
    }
    Kyvo& k = t.k;
    EXPECT_EQ(k.BoxWidth, c.w) << c.what;
    EXPECT_EQ(k.BoxHeight, c.h) << c.what;
    EXPECT_EQ(BlockWidth(k.Liste.back().Iconpeker), c.w);
    EXPECT_EQ(k.CurrentIcon, static_cast<int>(got.size()) - 1) << c.what;
    EXPECT_EQ(k.LastIcon, got.size() - 1) << c.what;
    EXPECT_EQ(&*k.Current, &k.Liste.back());
    EXPECT_EQ(t.Px(k.sxs, k.sys), got.back()[0]);  // the last object is shown
  }
}

TEST(RawImport, StopsAtTheListsLimit) {
  Import t;
  const Bytes file = Data(300 * 4);
  ASSERT_TRUE(t.Run(file, {"999", "0", "2", "2", "0"}));
  const auto got = t.Pixels();
  ASSERT_EQ(got.size(), 256u);
  EXPECT_EQ(got[255], Bytes(file.begin() + 1020, file.begin() + 1024));
  EXPECT_EQ(t.k.LastIcon, 255);
}

// A read that fails keeps the objects read before it, and no blank one for the failed read.
TEST(RawImport, AReadErrorKeepsOnlyTheObjectsRead) {
  Import t;
  const Bytes file = Data(768);
  test::FailCall fail("read", 2, EIO, t.s.dir.File("DATA.BIN"));  // the second object's read
  ASSERT_TRUE(t.Run(file, {"3", "0", "16", "16", "0", ""}));      // the last Enter closes the box
  EXPECT_TRUE(fail.Failed());
  EXPECT_EQ(t.Pixels(), std::vector<Bytes>{Bytes(file.begin(), file.begin() + 256)});
  EXPECT_EQ(t.k.LastIcon, 0);
  EXPECT_EQ(t.k.CurrentIcon, 0);
  EXPECT_TRUE(t.k.Current == t.k.ListeStart());
}

TEST(RawImport, NoCountKeepsTheSequence) {
  for (const std::vector<std::string>& entries :
       {std::vector<std::string>{"0"}, {""}, {"-3"}, {"AB"}}) {
    Import t;
    t.Objects({{16, 16}, {32, 8}}, 1);
    const auto before = t.Pixels();
    ASSERT_TRUE(t.Run(Data(768), entries));
    EXPECT_EQ(t.Pixels(), before);
    EXPECT_EQ(t.k.CurrentIcon, 1);
    EXPECT_EQ(t.k.BoxWidth, 32);
  }
  Import t;  // Esc in the selector
  t.Objects(2, 1);
  const auto before = t.Pixels();
  ASSERT_TRUE(t.Do("key Esc", [&] { t.k.RawImport(); }));
  EXPECT_EQ(t.Pixels(), before);
}

}  // namespace
}  // namespace kyvo
