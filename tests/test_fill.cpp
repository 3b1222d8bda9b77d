// Flood fill: the spread on its own, and the fill of the current object.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "editor/tools.h"
#include "picture.h"

namespace kyvo {
namespace {

using test::Cells;
using test::Show;

// A grid of region pixels ('.') with the spread's order recorded.
struct Grid {
  explicit Grid(std::vector<std::string> r) : rows(std::move(r)) {}
  std::vector<std::string> rows;
  Cells order;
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

TEST(Spread, FindsNeighboursRightBelowLeftAboveAndEachGenerationLastInFirstOut) {
  Grid g{{"...", "...", "..."}};
  EXPECT_EQ(Show(g.Fill(1, 1)), "(1,1)(2,1)(1,2)(0,1)(1,0)(2,0)(0,0)(0,2)(2,2)");
}

TEST(Spread, StaysInsideFourConnectedRegionAndBox) {
  // A diagonal wall of one pixel does not leak.
  Grid g{{"..#.", ".#..", "#...", "...."}};
  EXPECT_EQ(Show(g.Fill(0, 0)), "(0,0)(1,0)(0,1)");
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
  std::deque<std::pair<int, int>> q{{x, y}};
  while (!q.empty()) {
    auto [px, py] = q.front();
    q.pop_front();
    const int steps[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (auto [sx, sy] : steps) {
      const int nx = px + sx, ny = py + sy;
      if (nx < 0 || ny < 0 || nx >= int(rows[0].size()) || ny >= int(rows.size())) continue;
      if (rows[ny][nx] != '.' || d.count({nx, ny})) continue;
      d[{nx, ny}] = d[{px, py}] + 1;
      q.push_back({nx, ny});
    }
  }
  return d;
}

TEST(Spread, FillsEveryGenerationOfAnHTreeInRingsOfDistance) {
  Grid g{HTree()};
  const auto dist = Distances(g.rows, 32, 32);
  std::map<int, int> perDistance;
  for (auto& [p, k] : dist) perDistance[k]++;
  ASSERT_EQ(perDistance.rbegin()->second, 256);  // the leaves

  const Cells order = g.Fill(32, 32);
  EXPECT_EQ(order.size(), dist.size());
  for (size_t i = 1; i < order.size(); i++)
    ASSERT_LE(dist.at({order[i - 1].c, order[i - 1].r}), dist.at({order[i].c, order[i].r}))
        << "pixel " << i << " of the order";
  for (const std::string& row : g.rows) EXPECT_EQ(row.find('.'), std::string::npos);
}

struct Fill : test::Editing {
  using Editing::Editing;
  void At(int c, int r) { k.FillErUp(int16_t(k.sxs + c), int16_t(k.sys + r)); }
};

// The blur reads neighbours already painted, so the result shows the order: the start, then
// right and below it, the last found of a generation first.
TEST(FillErUp, PaintsInTheOrderOfDiscovery) {
  Fill f;
  test::GreyPalette(f.k);
  f.k.DrawMode = DAVERAGE;
  test::SetBox(f.k, [](int c, int r) { return c >= 5 && c <= 6 && r >= 5 && r <= 6 ? 0 : 63; });
  f.At(5, 5);
  const test::Picture p = test::Box(f.k);
  EXPECT_EQ(test::Picture({p[5 * 16 + 5], p[5 * 16 + 6], p[6 * 16 + 5], p[6 * 16 + 6]}),
            test::Picture({20, 21, 22, 24}));
  EXPECT_EQ(p[4 * 16 + 5], 63);
}

TEST(FillErUp, WholeObjectFromAnEdgeStopsAtTheBox) {
  Fill f;
  Kyvo& k = f.k;
  k.RedColor = 9;
  const auto before = f.s.m.screen;
  f.At(0, 7);
  EXPECT_EQ(test::Box(k), test::Picture(256, 9));
  EXPECT_EQ(test::Pixels(k.Current->Iconpeker), test::Picture(256, 9));
  EXPECT_TRUE(test::ViewShowsObject(k));
  // The black ring around the box and the view's frames are as they were.
  for (int x = k.sxs - 3; x <= k.sxe + 3; x++)
    for (int y = k.sys - 3; y <= k.sye + 3; y++) {
      const bool inBox = x >= k.sxs && x <= k.sxe && y >= k.sys && y <= k.sye;
      if (!inBox) {
        ASSERT_EQ(f.Px(x, y), before[y * 640 + x]) << x << "," << y;
      }
    }
  for (int x = k.xs - 2; x <= k.xe + 2; x++)
    ASSERT_EQ(f.Px(x, k.ys - 2), before[(k.ys - 2) * 640 + x]);
}

TEST(FillErUp, RegionColourAsDrawingColourEnds) {
  Fill f;
  test::SetBox(f.k, test::Pattern);
  f.k.RedColor = test::Pattern(3, 3);
  f.At(3, 3);
  EXPECT_EQ(test::Box(f.k), test::Drawn(16, 16, test::Pattern));
}

TEST(FillErUp, FillsAnHTreeWhoseGenerationsOutgrowTheFirstStacks) {
  Fill f(64, 64);
  const std::vector<std::string> tree = HTree();
  test::SetBox(f.k, [&](int c, int r) { return tree[r][c] == '.' ? 0 : 5; });
  f.k.RedColor = 9;
  f.At(32, 32);
  const test::Picture want =
      test::Drawn(64, 64, [&](int c, int r) { return tree[r][c] == '.' ? 9 : 5; });
  EXPECT_EQ(test::Box(f.k), want) << test::FirstDifference(test::Box(f.k), want, 64);
  EXPECT_EQ(test::Pixels(f.k.Current->Iconpeker), want);
}

}  // namespace
}  // namespace kyvo
