// import's colours: an indexed picture's own, a true-colour picture's own (--own-palette), or
// a true-colour picture matched to a palette, with a warning when that moves its colours far.
#include <cstdio>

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

}  // namespace

ImportColours PictureColours(const ImportOptions& o, Picture& pic) {
  ImportColours c;
  if (pic.indexed) {
    if (!o.palette.empty()) Warn(o.palette, "not used: " + o.picture + " keeps its own indices");
    const PaletteRead r = FromLevels8(pic.palette, c.pal);
    if (!o.paletteOut.empty() || o.ownPalette)  // the palette is written
      WarnLostBits(o.picture, r, "levels of its palette");
    c.index = std::move(pic.index);  // not copied: a sheet may be large
    return c;
  }
  if (o.ownPalette) {
    OwnColours own = OwnPalette(pic.rgba, pic.width, o.colours, o.transparent, o.dither);
    WarnMerged(o.picture, own.colours, own.Merged(), own.error.largest);
    c.pal = own.pal;
    c.index = std::move(own.index);
    return c;
  }
  const ChosenColours chosen = ChosenPalette(o.palette, o.objects);
  c.pal = chosen.pal;
  c.note = chosen.note;
  c.index = o.dither ? DitherToPalette(pic.rgba, pic.width, c.pal, o.transparent)
                     : MapToPalette(pic, c.pal, static_cast<uint8_t>(o.transparent));
  const ColourError e = MeasureError(pic.rgba, c.index, c.pal, o.transparent);
  if (e.Mean() > FarMean)
    Warn(o.picture, "matching to " + chosen.name + " moves its colours by " + Levels(e.Mean()) +
                        " levels on average, " + std::to_string(e.largest) +
                        " at most; --own-palette keeps the picture's own colours");
  return c;
}

}  // namespace kyvo::convert
