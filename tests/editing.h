// A session with the main screen up and a first object, for tests that call the canvas, list
// and painting procedures directly.
#pragma once
#include "session.h"

namespace kyvo::test {

struct Editing {
  Session s;
  Kyvo& k;

  // The long waits carry the direct calls; the steps given to Do come after the pending one.
  explicit Editing(uint16_t w = 16, uint16_t h = 16, bool grid = false) : k(*s.k) {
    EXPECT_TRUE(s.m.Load("wait 100000").ok());
    k.Grid = grid;
    s.StartEditing(w, h);
    k.BackGnd = k.GreyScheme(k.Pal);
    k.DrawBorders();
    k.ShowIcon(k.Current);
  }
  template <class F>
  bool Do(const std::string& script, F&& part) {
    return s.Do(script + "\nwait 100000", std::forward<F>(part));
  }
  uint8_t Px(int x, int y) const { return s.Pixel(x, y); }

  // Replaces the list by blocks of the given sizes, object i filled with colour 10 + i, and
  // makes object `at` current and shown.
  void Objects(const std::vector<std::pair<uint16_t, uint16_t>>& sizes, int at = 0) {
    k.Liste.clear();
    for (size_t i = 0; i < sizes.size(); i++) {
      ImageBlock b = NewBlock(sizes[i].first, sizes[i].second, static_cast<uint8_t>(10 + i));
      k.Liste.push_back({static_cast<uint16_t>(b.size()), b});
    }
    k.LastIcon = static_cast<uint8_t>(sizes.size() - 1);
    k.Current = std::next(k.Liste.begin(), at);
    k.CurrentIcon = static_cast<int16_t>(at);
    k.Resize();
    k.ShowIcon(k.Current);
    k.DrawIcon();
  }
  void Objects(int n, int at = 0) {
    Objects(std::vector<std::pair<uint16_t, uint16_t>>(n, {k.BoxWidth, k.BoxHeight}), at);
  }
  // Colour of each object's first pixel, in list order.
  std::vector<int> Colours() const {
    std::vector<int> c;
    for (const auto& n : k.Liste) c.push_back(n.Iconpeker[4]);
    return c;
  }
  // Paints the whole image box without saving it, as a tool would.
  void PaintBox(uint8_t colour) {
    k.SetFillStyle(1, colour);
    k.Bar(k.sxs, k.sys, k.sxe, k.sye);
  }
  int Index() const { return static_cast<int>(std::distance(k.Liste.begin(), k.Current)); }
};

}  // namespace kyvo::test
