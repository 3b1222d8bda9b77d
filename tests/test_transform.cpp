// Mirrors, scrolls and rotations of the current object.
#include <gtest/gtest.h>

#include <numbers>
#include <optional>

#include "editor/tools.h"
#include "picture.h"

namespace kyvo {
namespace {

using test::Picture;

// Source gives, for a pixel of the result, the offset it is read from, and that offset may lie
// outside the object. An 8 wide picture does not fit in 4 columns, so a turned 4x8 object loses
// its ends and leaves rows 0, 6 and 7 without a source.
TEST(Turn, SourcePixelsOfA4x8ObjectTurnedClockwise) {
  const Turn t(4, 8, 90);
  for (uint16_t yy = 0; yy < 8; yy++)
    for (uint16_t xx = 0; xx < 4; xx++) {
      const Turn::Offset o = t.Source(xx, yy);
      const bool inside = o.dx >= 0 && o.dx < 4 && o.dy >= 0 && o.dy < 8;
      SCOPED_TRACE(testing::Message() << "result pixel (" << xx << "," << yy << ")");
      if (yy == 0 || yy >= 6) {
        EXPECT_FALSE(inside);
      } else {
        // Rows 1 to 5 of the result read columns 0, 0, 1, 2, 3: rounding takes column 0 twice.
        // Result pixel (2,3) has column[2] = 1 and row[2] = 3, so it comes from (1,3).
        const int column[] = {0, 0, 1, 2, 3}, row[] = {5, 4, 3, 2};
        EXPECT_EQ(o, (Turn::Offset{column[yy - 1], row[xx]}));
      }
    }
}

TEST(Turn, QuarterTurnsOfEverySquareAreExact) {
  for (uint16_t w = 2; w <= 64; w += 2) {
    // With w = 4, the result's top left pixel comes from (0,3), the bottom left, when turned by
    // 90, and from (3,0), the top right, when turned by -90.
    const Turn cw(w, w, 90), ccw(w, w, -90);
    for (uint16_t yy = 0; yy < w; yy++)
      for (uint16_t xx = 0; xx < w; xx++) {
        ASSERT_EQ(cw.Source(xx, yy), (Turn::Offset{yy, w - 1 - xx})) << w << " " << xx << "," << yy;
        ASSERT_EQ(ccw.Source(xx, yy), (Turn::Offset{w - 1 - yy, xx}))
            << w << " " << xx << "," << yy;
      }
  }
}

TEST(Turn, AngleIsStoredNegatedInRadians) {
  EXPECT_EQ(Turn(4, 4, 0).Angle, 0);
  // The comparison is exact, so the expected angle has to go through Real40 as well.
  EXPECT_EQ(Turn(4, 4, 45).Angle, Real40(-std::numbers::pi_v<long double> / 4));
  // The centre lies midway between the first and last column: (6 - 1) / 2 = 2.5.
  EXPECT_EQ(Turn(6, 4, 10).Cx2, 2.5L);
}

// The whole text must be a number, or the result is empty: digits are needed before the E and
// after it, and a sign only counts in front of either group. 1E38 is still accepted, 9E99 is out
// of range.
TEST(ValReal, ReadsSignDigitsAndExponent) {
  const struct {
    const char* text;
    std::optional<long double> value;
  } cases[] = {
      {"0", 0},       {"45", 45},     {"-45", -45},
      {"1E2", 100},   {"-1E2", -100}, {"1e2", 100},
      {"5E-1", 0.5L}, {"", {}},       {"-", {}},
      {"ABC", {}},    {"12A", {}},    {"E2", {}},
      {"1E", {}},     {"1E-", {}},    {"--1", {}},
      {"1-2", {}},    {"9E99", {}},   {"1E38", Real40(1E38L)},
  };
  for (const auto& t : cases) EXPECT_EQ(ValReal(t.text), t.value) << '"' << t.text << '"';
}

TEST(Mirror, MovesEveryColumnOrRowAndTwiceGivesTheObjectBack) {
  const struct {
    void (Kyvo::*op)();
    // c and r give the column and row a result pixel is read from. Left-right, column 0 reads
    // column 15; up-down, row 0 reads row 7.
    int (*c)(int, int);
    int (*r)(int, int);
  } cases[] = {
      {&Kyvo::MirrorLeftRight, [](int c, int) { return 15 - c; }, [](int, int r) { return r; }},
      {&Kyvo::MirrorUpDown, [](int c, int) { return c; }, [](int, int r) { return 7 - r; }},
  };
  for (const auto& t : cases) {
    // Width and height differ, so a mirror that mixed them up would fail.
    test::Editing e(16, 8);
    test::SetBox(e.k, test::Pattern);
    (e.k.*t.op)();
    EXPECT_EQ(test::Box(e.k), test::Drawn(16, 8, [&](int c, int r) {
                return test::Pattern(t.c(c, r), t.r(c, r));
              }));
    EXPECT_TRUE(test::ViewShowsObject(e.k));
    (e.k.*t.op)();
    EXPECT_EQ(test::Box(e.k), test::Drawn(16, 8, test::Pattern));
  }
}

TEST(Scroll, MovesOnePixelAndFillsTheVacatedLineWithTheBackgroundColour) {
  const struct {
    void (Kyvo::*op)();
    // ScrollLeft has dc = 1: column 0 takes column 1, and column 15 would take column 16, which
    // does not exist and so gets BackColor.
    int dc, dr;  // where each pixel comes from
  } cases[] = {{&Kyvo::ScrollLeft, 1, 0},
               {&Kyvo::ScrollRight, -1, 0},
               {&Kyvo::ScrollUp, 0, 1},
               {&Kyvo::ScrollDown, 0, -1}};
  for (const auto& t : cases) {
    test::Editing e(16, 8);
    e.k.BackColor = 7;
    test::SetBox(e.k, test::Pattern);
    (e.k.*t.op)();
    const Picture want = test::Drawn(16, 8, [&](int c, int r) -> uint8_t {
      const int sc = c + t.dc, sr = r + t.dr;
      return sc < 0 || sc >= 16 || sr < 0 || sr >= 8 ? 7 : test::Pattern(sc, sr);
    });
    EXPECT_EQ(test::Box(e.k), want) << test::FirstDifference(test::Box(e.k), want, 16);
    EXPECT_TRUE(test::ViewShowsObject(e.k));
  }
}

TEST(Rotate, QuarterTurnsAreExact) {
  test::Editing e;
  Kyvo& k = e.k;
  test::SetBox(k, test::Pattern);
  k.Rotate(90);
  EXPECT_EQ(test::Box(k),
            test::Drawn(16, 16, [](int c, int r) { return test::Pattern(r, 15 - c); }));
  // The stored object has to follow the edited box, or the rotation would be lost as soon as the
  // object is read from Iconpeker.
  EXPECT_EQ(test::Pixels(k.Current->Iconpeker), test::Box(k));
  EXPECT_TRUE(test::ViewShowsObject(k));
  k.Rotate(-90);
  EXPECT_EQ(test::Box(k), test::Drawn(16, 16, test::Pattern));
  // Any pixel lost or shifted in one quarter turn would still be wrong after four.
  for (int i = 0; i < 4; i++) k.Rotate(90);
  EXPECT_EQ(test::Box(k), test::Drawn(16, 16, test::Pattern));
}

TEST(Rotate, PixelsWithoutSourceBecomeBlack) {
  test::Editing e(4, 8);
  Kyvo& k = e.k;
  // Scrolling fills with BackColor, but a rotation is expected to fill with Black even though
  // BackColor is 7 here.
  k.BackColor = 7;
  test::SetBox(k, test::Pattern);
  k.Rotate(90);
  // The same sources as in the Turn test for a 4x8 object: result pixel (0,1) shows Pattern(0,5).
  const int column[] = {0, 0, 1, 2, 3}, row[] = {5, 4, 3, 2};
  EXPECT_EQ(test::Box(k), test::Drawn(4, 8, [&](int c, int r) {
              return r == 0 || r >= 6 ? k.Black : test::Pattern(column[r - 1], row[c]);
            }));
}

// Text that is not a number turns by 0; every rotation takes an undo snapshot first.
TEST(FreeRotate, ReadsTheAngleAndTurns) {
  const struct {
    const char* keys;
    std::optional<long double> same;  // the angle it must equal
  } cases[] = {{"type 0\nkey Enter", 0},
               {"type AB\nkey Enter", 0},
               {"type 1\nkey Esc", 0},
               {"type -45\nkey Enter", -45},
               {"type 1E2\nkey Enter", 100}};
  for (const auto& t : cases) {
    // One object is turned through the typed angle, the other by calling Rotate directly; both
    // must end up alike.
    test::Editing e, other;
    for (test::Editing* x : {&e, &other}) test::SetBox(x->k, test::Pattern);
    e.k.GetUndo();
    // Without a snapshot of its own, FreeRotate would leave the older one in place, and the undo
    // below would also remove this pixel.
    e.k.PutPixel(e.k.sxs, e.k.sys, 250);  // a change after the last snapshot
    other.k.PutPixel(other.k.sxs, other.k.sys, 250);
    const Picture changed = test::Box(e.k);
    EXPECT_TRUE(e.Do(t.keys, [&] { e.k.FreeRotate(); })) << t.keys;
    other.k.Rotate(*t.same);
    EXPECT_EQ(test::Box(e.k), test::Box(other.k)) << t.keys;
    EXPECT_TRUE(test::ViewShowsObject(e.k)) << t.keys;
    e.k.UndoIconFunc();
    EXPECT_EQ(test::Box(e.k), changed) << t.keys;
  }
}

TEST(FreeRotate, CornersWithoutSourceAreBlack) {
  test::Editing e;
  // With a single colour, any pixel that is not 9 must have been filled in.
  test::SetBox(e.k, [](int, int) { return 9; });
  EXPECT_TRUE(e.Do("type -45\nkey Enter", [&] { e.k.FreeRotate(); }));
  const Picture p = test::Box(e.k);
  // A corner is 7.5 * sqrt(2), about 10.6, from the centre at 7.5. Turned by 45 degrees that
  // distance falls along one axis, beyond the range 0 to 15, while the pixel near the middle keeps
  // its source.
  EXPECT_EQ(p[0], e.k.Black);
  EXPECT_EQ(p[255], e.k.Black);
  EXPECT_EQ(p[8 * 16 + 8], 9);
}

}  // namespace
}  // namespace kyvo
