// Animated GIFs through giflib: objects written as the frames of one animation, and a GIF read
// back with every block checked on the way, so that a damaged file is refused with the part
// that is cut or wrong.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "base/types.h"
#include "formats/bmp.h"
#include "formats/picture.h"

namespace kyvo {

struct GifAnimation {
  int scale = 1;      // each pixel as scale x scale
  int duration = 10;  // ms a frame, kept in hundredths of a second
  int clear = -1;     // the clear index; -1: none
  int loop = 0;       // how often it plays; 0 for ever, 1 writes no loop count
};

// A GIF89a as large as the largest frame, the palette (6-bit levels widened) its global colour
// table; each frame its own size, centred, cleared after it is shown. The bytes depend on the
// input alone. Refusals are IoError{"write", name, 0, reason}.
IoResult<std::vector<uint8_t>> EncodeGif(std::span<const ImageBlock> frames,
                                         const VGAPaletteType& pal, const GifAnimation& anim,
                                         const std::string& name);

struct GifFrame {
  int32_t left = 0, top = 0, width = 0, height = 0;
  bool interlaced = false;
  int localColours = 0;        // entries of a colour table of its own; 0: none
  int delay = -1;              // ms; -1: no graphic control block before it
  int clear = -1;              // the clear index; -1: none
  int disposal = 0;            // what the control block says is done after the frame
  std::vector<uint8_t> index;  // with pixels: width x height indices, the top row first
};

struct GifFile {
  std::string version;  // "GIF87a" or "GIF89a" (unprintable bytes as '?')
  int32_t width = 0, height = 0;
  std::vector<Rgb8> global;  // the global colour table; empty: none
  int loops = -1;            // the loop count (0: for ever); -1: none, it plays once
  std::vector<GifFrame> frames;
};

// Every block is walked; with pixels each frame is decoded too, and frames wider or higher
// than maxSide are refused before anything is allocated. Refusals are
// IoError{"read", name, 0, reason}.
IoResult<GifFile> ReadGif(const std::vector<uint8_t>& bytes, const std::string& name, bool pixels,
                          int32_t maxSide = MaxSheetSide);

}  // namespace kyvo
