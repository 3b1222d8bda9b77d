// GIFs: the frames export writes read back, and damaged files refused with the part that is
// cut or wrong.
#include <gtest/gtest.h>

#include "bytes.h"
#include "formats/gif.h"
#include "formats/png.h"

namespace kyvo {
namespace {

using test::Bytes;

// Objects of their own sizes, each pixel telling its object, row and column.
std::vector<ImageBlock> Objects(std::initializer_list<std::pair<uint32_t, uint32_t>> sizes) {
  std::vector<ImageBlock> out;
  for (auto [w, h] : sizes) {
    ImageBlock b = NewBlock(w, h);
    for (uint32_t i = 0; i < w * h; i++) b[4 + i] = static_cast<uint8_t>(out.size() * 64 + i);
    out.push_back(b);
  }
  return out;
}

VGAPaletteType Ramp() {
  VGAPaletteType pal{};
  for (int i = 0; i < 256; i++)
    pal[i] = {static_cast<uint8_t>(i & 63), static_cast<uint8_t>(63 - (i & 63)),
              static_cast<uint8_t>(i >> 2)};
  return pal;
}

Bytes Encoded(const std::vector<ImageBlock>& objects, const GifAnimation& anim) {
  auto gif = EncodeGif(objects, Ramp(), anim, "anim.gif");
  EXPECT_TRUE(gif.ok()) << gif.error.Reason();
  return gif.ok() ? *gif : Bytes{};
}

// Each frame is its object scaled up, centred on the largest, with the delay, the clear index
// and the clearing after it; the palette is the global colour table.
void ExpectFrames(const GifFile& gif, const std::vector<ImageBlock>& objects, int scale, int delay,
                  int clear) {
  ASSERT_EQ(gif.frames.size(), objects.size());
  uint32_t bigW = 0, bigH = 0;
  for (const ImageBlock& b : objects)
    bigW = std::max(bigW, BlockWidth(b)), bigH = std::max(bigH, BlockHeight(b));
  EXPECT_EQ(gif.version, "GIF89a");
  EXPECT_EQ(gif.width, static_cast<int32_t>(bigW) * scale);
  EXPECT_EQ(gif.height, static_cast<int32_t>(bigH) * scale);
  ASSERT_EQ(gif.global.size(), 256u);
  const VGAPaletteType pal = Ramp();
  for (int i = 0; i < 256; i++)
    EXPECT_EQ(gif.global[i],
              (Rgb8{Level8(pal[i].RgbRed), Level8(pal[i].RgbGreen), Level8(pal[i].RgbBlue)}))
        << i;
  for (size_t k = 0; k < objects.size(); k++) {
    const GifFrame& f = gif.frames[k];
    const int w = static_cast<int>(BlockWidth(objects[k])),
              h = static_cast<int>(BlockHeight(objects[k]));
    EXPECT_EQ(f.left, static_cast<int>(bigW - w) / 2 * scale) << k;
    EXPECT_EQ(f.top, static_cast<int>(bigH - h) / 2 * scale) << k;
    ASSERT_EQ(f.width, w * scale);
    ASSERT_EQ(f.height, h * scale);
    EXPECT_EQ(f.delay, delay);
    EXPECT_EQ(f.clear, clear);
    EXPECT_EQ(f.disposal, 2);  // back to the background
    EXPECT_EQ(f.localColours, 0);
    ASSERT_EQ(f.index.size(), static_cast<size_t>(f.width * f.height));
    for (int y = 0; y < f.height; y++)
      for (int x = 0; x < f.width; x++)
        ASSERT_EQ(f.index[y * f.width + x], objects[k][4 + (y / scale) * w + x / scale])
            << "frame " << k << " at " << x << ", " << y;
  }
}

TEST(GifFiles, ExportedFramesReadBackAsTheirObjects) {
  const auto objects = Objects({{4, 4}, {8, 6}, {2, 2}, {8, 8}});
  auto gif = ReadGif(Encoded(objects, {2, 124, 3, 3}), "anim.gif", true);
  ASSERT_TRUE(gif.ok()) << gif.error.Reason();
  ExpectFrames(*gif, objects, 2, 120, 3);  // 124 ms is kept as 12 hundredths
  EXPECT_EQ(gif->loops, 2);                // three times: repeated twice

  const auto one = Objects({{6, 4}});
  gif = ReadGif(Encoded(one, {1, 100, -1, 1}), "once.gif", true);
  ASSERT_TRUE(gif.ok()) << gif.error.Reason();
  ExpectFrames(*gif, one, 1, 100, -1);
  EXPECT_EQ(gif->loops, -1);  // no loop count: it plays once
}

// Rows of an interlaced frame come in four passes: the object's rows in the file's order.
TEST(GifFiles, InterlacedRowsGoWhereTheirPassPutsThem) {
  const auto objects = Objects({{2, 10}});
  Bytes bytes = Encoded(objects, {1, 100, -1, 1});
  const size_t image = 13 + 768 + 8;  // after the header, the colour table and the control
  ASSERT_EQ(bytes[image], 0x2C);
  bytes[image + 9] |= 0x40;
  auto gif = ReadGif(bytes, "i.gif", true);
  ASSERT_TRUE(gif.ok()) << gif.error.Reason();
  const GifFrame& f = gif->frames.at(0);
  EXPECT_TRUE(f.interlaced);
  const int order[10] = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};
  for (int k = 0; k < 10; k++)
    for (int x = 0; x < 2; x++) EXPECT_EQ(f.index[order[k] * 2 + x], objects[0][4 + k * 2 + x]);
}

// giflib reads a control block only when it is exactly 4 bytes; a longer one still says the
// delay and the clear index of its frame.
TEST(GifFiles, AControlBlockLongerThanFourBytesIsRead) {
  const auto objects = Objects({{4, 4}, {2, 2}});
  const Bytes plain = Encoded(objects, {1, 160, 5, 0});
  Bytes longer;
  for (size_t i = 0; i < plain.size(); i++) {
    const bool control = plain[i] == 0x21 && plain[i + 1] == 0xF9 && plain[i + 2] == 4;
    if (!control) {
      longer.push_back(plain[i]);
      continue;
    }
    longer.insert(longer.end(), {0x21, 0xF9, 5});
    longer.insert(longer.end(), plain.begin() + i + 3, plain.begin() + i + 7);
    longer.push_back(0xEE);  // the fifth byte
    i += 6;                  // the terminator comes next
  }
  ASSERT_EQ(longer.size(), plain.size() + 2);
  for (bool pixels : {false, true}) {
    auto gif = ReadGif(longer, "long.gif", pixels);
    ASSERT_TRUE(gif.ok()) << gif.error.Reason();
    ASSERT_EQ(gif->frames.size(), 2u);
    for (const GifFrame& f : gif->frames) {
      EXPECT_EQ(f.delay, 160);
      EXPECT_EQ(f.clear, 5);
      EXPECT_EQ(f.disposal, 2);
    }
    if (pixels) ExpectFrames(*gif, objects, 1, 160, 5);
  }
}

TEST(GifFiles, ADamagedFileIsRefusedWithThePartThatIsCutOrWrong) {
  // Two frames of 2 x 2 played for ever: the header and colour table, the loop count, then
  // each frame's control block, image descriptor, code size and data, and the end byte.
  const Bytes good = Encoded(Objects({{2, 2}, {2, 2}}), {1, 100, -1, 0});
  const size_t loops = 13 + 768, control = loops + 19, image = control + 8, code = image + 10;
  ASSERT_EQ(good[loops], 0x21);
  ASSERT_EQ(good[control + 1], 0xF9);
  ASSERT_EQ(good[image], 0x2C);
  ASSERT_EQ(good.back(), 0x3B);
  auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
  auto with = [&](size_t at, uint8_t v) {
    Bytes b = good;
    b[at] = v;
    return b;
  };
  const std::string early = "file ends too early, ";
  const struct {
    const char* name;
    Bytes bytes;
    std::string why;
    bool pixelsOnly = false;  // the blocks are whole; only decoding finds the fault
  } cases[] = {
      {"inside the header", cut(10), early + "inside the header"},
      {"in the colour table", cut(13 + 300), early + "inside the global colour table"},
      {"in the loop count", cut(loops + 5),
       early + "inside an extension block before the first frame"},
      {"in the descriptor", cut(image + 4), early + "inside frame 1's image descriptor"},
      {"right after the descriptor", cut(image + 10),
       early + "after frame 1's image descriptor, before its image data"},
      {"in the image data", cut(code + 2), early + "inside frame 1's image data"},
      {"no end byte", cut(good.size() - 1), early + "after frame 2, before the end byte (0x3B)"},
      {"no frame", cut(loops + 19), early + "with no frame and no end byte (0x3B)"},
      {"a colour table cut", with(image + 9, 0x87), early + "inside frame 1's colour table"},
      {"code size 15", with(code, 15),
       "frame 1's image data has an LZW code size of 15, more than 8"},
      {"no block", with(good.size() - 1, 0),
       "byte " + std::to_string(good.size() - 1) +
           " after frame 2 is 0x00, which begins no GIF block"},
      {"fewer pixels than its size", with(image + 5, 3),
       "frame 1's image data ends before its last pixel", true},
  };
  for (const auto& c : cases)
    for (bool pixels : {false, true}) {
      auto gif = ReadGif(c.bytes, "bad.gif", pixels);
      if (c.pixelsOnly && !pixels) {
        EXPECT_TRUE(gif.ok()) << c.name << ": " << gif.error.Reason();
        continue;
      }
      ASSERT_FALSE(gif.ok()) << c.name;
      EXPECT_EQ(gif.error.file, "bad.gif");
      EXPECT_EQ(gif.error.Reason(), c.why) << c.name << (pixels ? ", decoded" : "");
    }
}

// A frame larger than the reader may decode is refused before anything is allocated.
TEST(GifFiles, AFrameOverTheSideLimitIsRefused) {
  auto gif = ReadGif(Encoded(Objects({{8, 4}}), {4, 100, -1, 1}), "big.gif", true, 31);
  ASSERT_FALSE(gif.ok());
  EXPECT_EQ(gif.error.Reason(), "frame 1 is 32 x 16, more than 31 on a side");
}

}  // namespace
}  // namespace kyvo
