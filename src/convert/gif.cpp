// Animated GIF: export --gif writes the objects as the frames of one animation, and info tells
// what a GIF holds.
#include "formats/gif.h"

#include <algorithm>
#include <iostream>
#include <set>
#include <span>

#include "convert/convert.h"

namespace kyvo::convert {

// The chosen objects are passed to the encoder as a view into blocks, not copied, and the
// animation is encoded whole before Save touches the file.
void ExportGif(const ExportOptions& o, const std::vector<ImageBlock>& blocks,
               const VGAPaletteType& pal) {
  const int64_t n = static_cast<int64_t>(blocks.size());
  // Keeps the start of the view below inside blocks; an empty list is refused here too, since 0 >=
  // 0.
  if (o.first >= n)
    throw Failure{"--first " + std::to_string(o.first),
                  o.objects + " holds " + Plural(blocks.size(), "object", "objects")};
  // A count past the end is cut short: of 10 objects, first 8 with count 5 takes 2, and so does a
  // negative count, which means all the rest.
  const int64_t count = o.count < 0 ? n - o.first : std::min<int64_t>(o.count, n - o.first);
  const auto bytes = EncodeGif(std::span<const ImageBlock>(blocks).subspan(
                                   static_cast<size_t>(o.first), static_cast<size_t>(count)),
                               pal, {o.scale, o.duration, o.transparent, o.loop}, o.gif);
  if (!bytes.ok()) FailWrite(bytes.error);
  Save(o.gif, *bytes);
}

void DescribeGif(const std::string& path) {
  auto bytes = ReadWholeFile(path);
  if (!bytes.ok()) Fail(bytes.error);
  auto gif = ReadGif(*bytes, path, false);
  if (!gif.ok()) Fail(gif.error);
  const std::vector<GifFrame>& frames = gif->frames;

  // Printing starts only once the file has been read and parsed, so a failure leaves no
  // half-finished line.
  std::cout << path << ": " << gif->version << " picture, " << SizeText(gif->width, gif->height)
            << ", " << Plural(frames.size(), "frame", "frames");
  // Without frames min_element and max_element return end(), which must not be dereferenced.
  if (!frames.empty()) {
    // Widened before multiplying, as GIF sides go up to 65535 and their product would overflow an
    // int.
    auto area = [](const GifFrame& f) { return int64_t{f.width} * f.height; };
    auto less = [&](const GifFrame& a, const GifFrame& b) { return area(a) < area(b); };
    const auto small = std::min_element(frames.begin(), frames.end(), less);
    const auto large = std::max_element(frames.begin(), frames.end(), less);
    std::cout << " of " << SizeText(small->width, small->height);
    if (area(*small) != area(*large) || small->width != large->width)
      std::cout << " to " << SizeText(large->width, large->height);
  }
  const size_t locals =
      std::count_if(frames.begin(), frames.end(), [](auto& f) { return f.localColours > 0; });
  if (!gif->global.empty()) std::cout << ", " << gif->global.size() << " colours";
  if (locals > 0)
    std::cout << ", colour tables of their own in " << Plural(locals, "frame", "frames");
  if (gif->global.empty() && locals == 0) std::cout << ", no colour table";
  // Sets drop duplicates and keep their order, so size() tells whether the frames agree, and begin
  // and rbegin give the shortest and longest delay.
  std::set<int> clear, delays;
  size_t interlaced = 0, cleared = 0;
  for (const GifFrame& f : frames) {
    // Index 0 and a delay of 0 are real values; negative ones are left out.
    if (f.clear >= 0) clear.insert(f.clear), cleared++;
    if (f.delay >= 0) delays.insert(f.delay);
    interlaced += f.interlaced;
  }
  // One index is named only if every frame has it: with 0, 0 and none in three frames, cleared is
  // 2 and the line counts frames instead.
  if (clear.size() == 1 && cleared == frames.size())
    std::cout << ", index " << *clear.begin() << " clear";
  else if (cleared > 0)
    std::cout << ", a clear index in " << Plural(cleared, "frame", "frames");
  if (interlaced > 0) std::cout << ", " << interlaced << " interlaced";
  // Delays and repeats are told only for an animation, not for a single frame.
  if (frames.size() > 1) {
    if (delays.size() == 1)
      std::cout << ", " << *delays.begin() << " ms a frame";
    else if (delays.size() > 1)
      std::cout << ", " << *delays.begin() << " to " << *delays.rbegin() << " ms a frame";
    if (gif->loops < 0) std::cout << ", plays once";
    if (gif->loops == 0) std::cout << ", plays for ever";
    // loops counts the repeats after the first showing, so 2 is printed as 3 times.
    if (gif->loops > 0) std::cout << ", plays " << gif->loops + 1 << " times";
  }
  std::cout << "\n";
}

}  // namespace kyvo::convert
