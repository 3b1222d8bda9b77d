// The tools' geometry on its own: line and bar cells, the fill's spread, the rotation's source
// pixels and the angle text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <numbers>
#include <optional>

#include "editor/tools.h"
#include "gfx/real.h"

namespace kyvo {
namespace {

using Cells = std::vector<Cell>;

// Writes cells as "(c,r)" in their order, so comparing two texts checks the order too and a
// failure prints readable cells.
std::string Show(const Cells& cells) {
  std::string s;
  for (Cell p : cells) s += "(" + std::to_string(p.c) + "," + std::to_string(p.r) + ")";
  return s;
}

// The axis with the longer distance gives one cell per step; the other coordinate is the slope
// times the step, rounded, with halves going to the even number. Whether a product is exactly a
// half depends on how the slope is stored, so another real type would change some of these cells.
TEST(LineCells, EdgeCases) {
  struct Case {
    Cell from, to;
    Cells expected;
  };
  const Case cases[] = {
      {{3, 4}, {3, 4}, {{3, 4}}},
      // Drawn from the end with the smaller major coordinate; -0.75 x 2 = -1.5 rounds to -2.
      {{5, 0}, {1, 3}, {{1, 3}, {2, 2}, {3, 1}, {4, 1}, {5, 0}}},
      // 1/2 is stored exactly: 0.5 rounds to 0.
      {{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 1}}},
      // 1/6 is stored slightly above: 3 x 1/6 rounds to 1.
      {{0, 0}, {6, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {{6, 1}, {0, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {{0, 0}, {1, 6}, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}},
      // 1/14 is stored slightly below: 7 x 1/14 rounds to 0.
      {{0, 0},
       {14, 1},
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0},
        {8, 1}, {9, 1}, {10, 1}, {11, 1}, {12, 1}, {13, 1}, {14, 1}}},
      // -1/2: -0.5 rounds to 0.
      {{0, 1}, {2, 0}, {{0, 1}, {1, 1}, {2, 0}}},
      {{0, 0}, {3, 3}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      {{3, 3}, {0, 0}, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Major axis y with slope -1, drawn from the press end.
      {{5, 0}, {2, 3}, {{5, 0}, {4, 1}, {3, 2}, {2, 3}}},
      {{0, 3}, {0, 0}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
  };
  for (const Case& t : cases)
    EXPECT_EQ(Show(LineCells(t.from.c, t.from.r, t.to.c, t.to.r)), Show(t.expected))
        << "line from (" << t.from.c << "," << t.from.r << ") to (" << t.to.c << "," << t.to.r
        << ")";
}

// Every pair of cells of a 9 x 9 object: one cell per major-axis step, forwards, both ends
// included, each cell touching the one before.
TEST(LineCells, EveryPairIsAConnectedRunBetweenTheEnds) {
  for (int a = 0; a < 81; a++)
    for (int b = 0; b < 81; b++) {
      // The numbers 0 to 80 stand for the cells row by row: 13 is column 4, row 1.
      const Cell s{int16_t(a % 9), int16_t(a / 9)}, e{int16_t(b % 9), int16_t(b / 9)};
      const Cells cells = LineCells(s.c, s.r, e.c, e.r);
      const int dx = std::abs(e.c - s.c), dy = std::abs(e.r - s.r);
      SCOPED_TRACE(Show({s, e}) + " gives " + Show(cells));
      ASSERT_EQ(cells.size(), size_t(std::max(dx, dy) + 1));
      // A line may be drawn from either end, so both orders are accepted.
      ASSERT_TRUE((cells.front() == s && cells.back() == e) ||
                  (cells.front() == e && cells.back() == s));
      for (size_t i = 1; i < cells.size(); i++) {
        const int sc = cells[i].c - cells[i - 1].c, sr = cells[i].r - cells[i - 1].r;
        const bool alongX = sc == 1 && std::abs(sr) <= 1, alongY = sr == 1 && std::abs(sc) <= 1;
        // With equal distances either axis may lead: from (5,0) to (2,3) the rows count up while
        // the columns count down. A line from a cell to itself has one cell and never gets here.
        ASSERT_TRUE(dx > dy ? alongX : dy > dx ? alongY : alongX || alongY);
      }
    }
}

// Columns run from the press corner towards the other corner within each row, and rows do the
// same, so both can count down: (0,1) to (1,0) gives row 1 before row 0.
TEST(BarCells, RowByRowFromThePressCorner) {
  EXPECT_EQ(Show(BarCells(3, 3, 1, 5)),
            "(3,3)(2,3)(1,3)(3,4)(2,4)(1,4)(3,5)(2,5)(1,5)");
  EXPECT_EQ(Show(BarCells(0, 1, 1, 0)), "(0,1)(1,1)(0,0)(1,0)");
  EXPECT_EQ(Show(BarCells(2, 2, 2, 2)), "(2,2)");
}

// A grid of region pixels ('.') with the spread's order recorded.
struct Grid {
  explicit Grid(std::vector<std::string> r) : rows(std::move(r)) {}
  std::vector<std::string> rows;
  Cells order;
  // The box passed to Spread includes its last column and row. Painting turns '.' into '*', so the
  // region test says no to a pixel already filled. The rows must be equally long, and order keeps
  // growing if Fill is called again on the same grid.
  Cells Fill(int16_t x, int16_t y) {
    Spread(
        x, y, 0, 0, int16_t(rows[0].size() - 1), int16_t(rows.size() - 1),
        [&](int16_t px, int16_t py) { return rows[py][px] == '.'; },
        [&](int16_t px, int16_t py) {
          rows[py][px] = '*';
          order.push_back({px, py});
        });
    return order;
  }
};

// The centre finds (2,1), (1,2), (0,1) and (1,0). The next generation starts from the last of
// these: (1,0) finds (2,0) and (0,0), then (0,1) finds (0,2), and (1,2) finds (2,2).
TEST(Spread, FindsNeighboursRightBelowLeftAboveAndEachGenerationLastInFirstOut) {
  Grid g{{"...", "...", "..."}};
  EXPECT_EQ(Show(g.Fill(1, 1)), "(1,1)(2,1)(1,2)(0,1)(1,0)(2,0)(0,0)(0,2)(2,2)");
}

TEST(Spread, StaysInsideFourConnectedRegionAndBox) {
  // A diagonal wall of one pixel does not leak.
  Grid g{{"..#.", ".#..", "#...", "...."}};
  EXPECT_EQ(Show(g.Fill(0, 0)), "(0,0)(1,0)(0,1)");
  // The region touches the edges of the box. The region test indexes the rows unchecked, so the
  // box has to stop the step from (1,0) to row -1.
  Grid edge{{"#.#", "...", "#.#"}};
  EXPECT_EQ(Show(edge.Fill(2, 1)), "(2,1)(1,1)(1,2)(0,1)(1,0)");
  Grid one{{"#.#", "###"}};
  EXPECT_EQ(Show(one.Fill(1, 0)), "(1,0)");
}

// One-pixel corridors of a 64 x 64 object shaped as an H-tree: from the centre the corridor
// forks into two equal halves again and again, so 256 pixels lie at one distance.
std::vector<std::string> HTree() {
  std::vector<std::string> rows(64, std::string(64, '#'));
  auto segment = [&](int x1, int y1, int x2, int y2) {
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++) rows[y][x] = '.';
  };
  // A lambda cannot name itself, so it is passed in as self. The half length shrinks only after an
  // upright stroke: eight levels use 16, 16, 8, 8, 4, 4, 2 and 2. That puts the 2^8 = 256 ends at
  // distance 60, and the tree reaches 30 pixels each way from the centre, columns 2 to 62, inside
  // the 64.
  auto grow = [&](auto& self, int x, int y, int half, bool across, int levels) -> void {
    if (levels == 0) return;
    if (across) {
      segment(x - half, y, x + half, y);
      self(self, x - half, y, half, false, levels - 1);
      self(self, x + half, y, half, false, levels - 1);
    } else {
      segment(x, y - half, x, y + half);
      self(self, x, y - half, half / 2, true, levels - 1);
      self(self, x, y + half, half / 2, true, levels - 1);
    }
  };
  grow(grow, 32, 32, 16, true, 8);
  return rows;
}

// Shortest 4-connected distances from (x, y) over the '.' pixels.
std::map<std::pair<int, int>, int> Distances(const std::vector<std::string>& rows, int x, int y) {
  std::map<std::pair<int, int>, int> d{{{x, y}, 0}};
  // First in, first out: pixels leave the queue in order of distance, so the first distance given
  // to a pixel is its shortest.
  std::deque<std::pair<int, int>> q{{x, y}};
  while (!q.empty()) {
    auto [px, py] = q.front();
    q.pop_front();
    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (auto [sx, sy] : steps) {
      const int nx = px + sx, ny = py + sy;
      if (nx < 0 || ny < 0 || nx >= int(rows[0].size()) || ny >= int(rows.size())) continue;
      // d also marks the pixels already queued, so none is queued twice.
      if (rows[ny][nx] != '.' || d.count({nx, ny})) continue;
      d[{nx, ny}] = d[{px, py}] + 1;
      q.push_back({nx, ny});
    }
  }
  return d;
}

TEST(Spread, FillsEveryGenerationOfAnHTreeInRingsOfDistance) {
  Grid g{HTree()};
  // Measured before the fill, which overwrites the '.' pixels that Distances walks on.
  const auto dist = Distances(g.rows, 32, 32);
  std::map<int, int> perDistance;
  for (auto& [p, k] : dist) perDistance[k]++;
  ASSERT_EQ(perDistance.rbegin()->second, 256);  // the leaves

  const Cells order = g.Fill(32, 32);
  EXPECT_EQ(order.size(), dist.size());
  // Distances may never fall along the order, so one ring is complete before the next begins.
  // Together with the equal sizes, this rules out a generation cut short.
  for (size_t i = 1; i < order.size(); i++)
    ASSERT_LE(dist.at({order[i - 1].c, order[i - 1].r}), dist.at({order[i].c, order[i].r}))
        << "pixel " << i << " of the order";
  for (const std::string& row : g.rows) EXPECT_EQ(row.find('.'), std::string::npos);
}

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
        // After a quarter turn the result row picks the source column and the result column picks
        // the source row: result (1,3) reads source (1,4). Result rows 1 and 2 both read column 0;
        // rows 0, 6 and 7 fall outside the source.
        const int column[] = {0, 0, 1, 2, 3}, row[] = {5, 4, 3, 2};
        EXPECT_EQ(o, (Turn::Offset{column[yy - 1], row[xx]}));
      }
    }
}

// For width 4, the top-left result pixel reads (0,3), the bottom-left of the source, when turned
// clockwise, and (3,0), the top-right, when turned the other way. A sine or cosine error large
// enough to move a single pixel fails here.
TEST(Turn, QuarterTurnsOfEverySquareAreExact) {
  for (uint16_t w = 2; w <= 64; w += 2) {
    const Turn cw(w, w, 90), ccw(w, w, -90);
    for (uint16_t yy = 0; yy < w; yy++)
      for (uint16_t xx = 0; xx < w; xx++) {
        ASSERT_EQ(cw.Source(xx, yy), (Turn::Offset{yy, w - 1 - xx})) << w << " " << xx << "," << yy;
        ASSERT_EQ(ccw.Source(xx, yy), (Turn::Offset{w - 1 - yy, xx})) << w << " " << xx << "," << yy;
      }
  }
}

TEST(Turn, AngleIsStoredNegatedInRadians) {
  EXPECT_EQ(Turn(4, 4, 0).Angle, 0);
  // The expected angle goes through Real40 as well, so both sides carry the same rounding.
  EXPECT_EQ(Turn(4, 4, 45).Angle, Real40(-std::numbers::pi_v<long double> / 4));
  // The middle of columns 0 to 5 is 2.5, between two pixels.
  EXPECT_EQ(Turn(6, 4, 10).Cx2, 2.5L);
}

// An empty optional means that the text as a whole is not a number: digits are needed before the E
// and after it, and nothing may follow. 1E38 is still read, with the rounding of Real40, while
// 9E99 gives no value.
TEST(ValReal, ReadsSignDigitsAndExponent) {
  const struct {
    const char* text;
    std::optional<long double> value;
  } cases[] = {
      {"0", 0},       {"45", 45},      {"-45", -45},   {"1E2", 100},     {"-1E2", -100},
      {"1e2", 100},   {"5E-1", 0.5L},  {"", {}},       {"-", {}},        {"ABC", {}},
      {"12A", {}},    {"E2", {}},      {"1E", {}},     {"1E-", {}},      {"--1", {}},
      {"1-2", {}},    {"9E99", {}},    {"1E38", Real40(1E38L)},
  };
  for (const auto& t : cases) EXPECT_EQ(ValReal(t.text), t.value) << '"' << t.text << '"';
}

}  // namespace
}  // namespace kyvo
