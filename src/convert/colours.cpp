// import's colours: an indexed picture's own, the pictures' own (--own-palette), or a palette
// that the pictures are matched to, with a warning when that moves their colours far. Each
// picture is read a row at a time, and only the rows that the frames need are held, as indices.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <functional>

#include "convert/convert.h"
#include "formats/quantize.h"

namespace kyvo::convert {
namespace {

// Beyond the mean error that a good palette leaves: the test suites' most colourful pictures
// (5000 colours in 8000 pixels) keep a mean of 1.7 to 3.6 levels in 256 colours of their own
// (bench_quantize), and matched to the built-in palette they move by 8 to 16.
constexpr double FarMean = 4.0;

std::string Levels(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%.1f", v);
  return s;
}

// A picture's first `read` rows as they come: an indexed picture's as stored, for the caller to
// turn once it knows the picture's palette; a true-colour picture's turned into indices by map,
// with start told the width first, each row once the one below it has come (or Finish), with
// the rows above and below it. Only the first `keep` rows of a true-colour picture are held.
class IndexSink final : public PixelSink {
 public:
  using Start = std::function<void(int64_t width)>;
  using Map =
      std::function<void(const Rgba8* px, const Rgba8* above, const Rgba8* below, uint8_t* out)>;
  IndexSink(int64_t read, int64_t keep, Start start, Map map)
      : read(read), keep(keep), start(std::move(start)), map(std::move(map)) {}
  int64_t Begin(int64_t width, int64_t height) override {
    w = static_cast<size_t>(width);
    read = std::min(read, height), keep = std::min(keep, read);
    scratch.resize(w);
    for (auto& r : rows) r.resize(w);
    start(width);
    return read;
  }
  uint8_t* Row(int64_t y) override { return Hold(y, read); }
  void Samples(int64_t y, const Rgba8* px) override {
    std::copy_n(px, w, rows[static_cast<size_t>(y % 3)].begin());
    if (y > 0) Emit(y - 1, true);
    last = y;
  }
  // The last row, which has none below it.
  void Finish() {
    if (last >= 0) Emit(last, false);
    last = -1;
  }
  void Whole(std::vector<uint8_t>&& v, int64_t) override { index = std::move(v); }
  // An indexed picture's rows, once turned: all but the first `keep` let go.
  void Trim() { index.resize(std::min(index.size(), static_cast<size_t>(keep) * w)); }
  std::vector<uint8_t> index;

 private:
  uint8_t* Hold(int64_t y, int64_t rows) {
    const size_t at = static_cast<size_t>(y) * w;
    GrowTo(index, at + w, static_cast<size_t>(rows) * w);
    return index.data() + at;
  }
  void Emit(int64_t y, bool hasBelow) {
    auto row = [&](int64_t r) { return rows[static_cast<size_t>(r % 3)].data(); };
    map(row(y), y > 0 ? row(y - 1) : nullptr, hasBelow ? row(y + 1) : nullptr,
        y < keep ? Hold(y, keep) : scratch.data());
  }
  int64_t read, keep;
  Start start;
  Map map;
  size_t w = 0;
  std::vector<uint8_t> scratch;
  std::array<std::vector<Rgba8>, 3> rows;  // the rows around the one to map
  int64_t last = -1;                       // the last row that came
};

Picture Load(const std::string& path, IndexSink& sink) {
  auto pic = ReadPicture(path, sink);
  if (!pic.ok()) Fail(pic.error);
  sink.Finish();
  return std::move(*pic);
}

// Every row of a picture as samples to row(px, out), which writes the row's indices at out; an
// indexed picture's through its colours, its clear entry clear. The first keep rows are held.
Indices OwnRows(const std::string& path, int64_t keep, const IndexSink::Start& start,
                const IndexSink::Map& row) {
  IndexSink sink(INT64_MAX, keep, start, row);
  const Picture pic = Load(path, sink);
  if (pic.indexed) {
    std::array<Rgba8, 256> colour{};  // entries that the table lacks are black
    for (size_t i = 0; i < pic.palette.size(); i++)
      colour[i] = {pic.palette[i].r, pic.palette[i].g, pic.palette[i].b, 255};
    if (pic.transparentIndex >= 0) colour[static_cast<size_t>(pic.transparentIndex)].a = 0;
    const size_t w = static_cast<size_t>(pic.width), n = sink.index.size();
    std::array<std::vector<Rgba8>, 3> px;  // above, this row, below
    auto samples = [&](std::vector<Rgba8>& out, size_t at) {
      out.resize(w);
      for (size_t x = 0; x < w; x++) out[x] = colour[sink.index[at + x]];
    };
    if (n > 0) samples(px[1], 0);
    for (size_t at = 0; at < n; at += w) {
      if (at + w < n) samples(px[2], at + w);
      row(px[1].data(), at > 0 ? px[0].data() : nullptr, at + w < n ? px[2].data() : nullptr,
          sink.index.data() + at);
      std::swap(px[0], px[1]);
      std::swap(px[1], px[2]);
    }
    sink.Trim();
  }
  return {pic.width, pic.height, std::move(sink.index)};
}

}  // namespace

ImportColours::ImportColours(const ImportOptions& o, const Picture& first,
                             const std::vector<FramePicture>& pictures)
    : o(o), pictures(pictures), clear(o.transparent) {
  if (o.ownPalette && !ShareFirstTable(first)) {
    own = true;  // made once the rows that frames need are known
    return;
  }
  if (first.indexed) {
    if (!o.palette.empty()) Warn(o.palette, "not used: " + o.picture + " keeps its own indices");
    const PaletteRead r = FromLevels8(first.palette, pal);
    if (!o.paletteOut.empty() || o.ownPalette)  // the palette is written
      WarnLostBits(o.picture, r, "levels of its palette");
    keeps = first.palette;
    if (first.transparentIndex >= 0) clear = first.transparentIndex;
    name = "the palette of " + o.picture;
    return;
  }
  const ChosenColours chosen = ChosenPalette(o.palette, o.objects);
  pal = chosen.pal;
  note = chosen.note;
  name = chosen.name;
}

// Whether every picture is indexed in the first one's table, whose indices they then keep.
bool ImportColours::ShareFirstTable(const Picture& first) const {
  if (!first.indexed) return false;
  for (const FramePicture& s : pictures) {
    auto head = ReadPicture(s.path, false);
    if (!head.ok()) Fail(head.error);
    if (!head->indexed || head->palette != first.palette) return false;
  }
  return true;
}

// The colours of every picture, counted as they are read, make the palette; then each is read
// again and mapped to it, the rows that frames need held.
void ImportColours::MakeOwn() {
  OwnPaletteMaker make(o.colours, o.transparent, o.dither);
  int64_t width = 0;
  for (const FramePicture& s : pictures)
    OwnRows(
        s.path, 0, [&](int64_t w) { width = w; },
        [&](const Rgba8* px, const Rgba8*, const Rgba8*, uint8_t*) {
          make.Count(px, static_cast<size_t>(width));
        });
  make.Choose();
  for (const FramePicture& s : pictures)
    made.push_back(OwnRows(
        s.path, s.rows, [&](int64_t w) { make.Start(w); },
        [&](const Rgba8* px, const Rgba8* above, const Rgba8* below, uint8_t* out) {
          make.Map(px, above, below, out);
        }));
  const OwnColours own = make.Result();
  WarnMerged(pictures.size() == 1 ? o.picture : o.data, own.colours, own.Merged(),
             own.error.largest);
  pal = own.pal;
}

Indices ImportColours::Read(size_t picture) {
  if (!own) return Match(pictures[picture]);
  if (made.empty()) MakeOwn();
  return std::move(made[picture]);
}

// A picture matched to the palette: an indexed one's table, unless it is the one whose indices
// are kept, entry by entry; a true-colour one's pixels as the rows come.
Indices ImportColours::Match(const FramePicture& s) {
  std::unique_ptr<PaletteMatch> match;
  IndexSink sink(
      s.rows, s.rows,
      [&](int64_t w) { match = std::make_unique<PaletteMatch>(pal, w, clear, o.dither); },
      [&](const Rgba8* px, const Rgba8*, const Rgba8*, uint8_t* out) { match->Row(px, out); });
  const Picture pic = Load(s.path, sink);
  if (pic.indexed && pic.palette != keeps) {  // true when no table is kept
    NearestColour nearest(pal, clear);
    std::array<uint8_t, 256> to{};
    for (size_t i = 0; i < to.size(); i++) {
      const Rgb8 c = i < pic.palette.size() ? pic.palette[i] : Rgb8{};
      to[i] = static_cast<int>(i) == pic.transparentIndex ? static_cast<uint8_t>(clear)
                                                          : nearest(c.r, c.g, c.b);
    }
    for (uint8_t& v : sink.index) v = to[v];
  }
  if (!pic.indexed && match->error.Mean() > FarMean)
    Warn(s.path, "matching to " + name + " moves its colours by " + Levels(match->error.Mean()) +
                     " levels on average, " + std::to_string(match->error.largest) +
                     " at most; --own-palette keeps the picture's own colours");
  return {pic.width, pic.height, std::move(sink.index)};
}

}  // namespace kyvo::convert
