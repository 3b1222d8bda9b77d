// The main screen's buttons by name: their ids in the one button table (Knapper), in the order
// the main screen defines them, and the fixed areas of the screen that a press may land on.
#pragma once
#include <cstdint>

namespace kyvo {

enum class Button : int16_t {
  None = -1,  // CheckButtons found no button
  Load,
  Save,
  Copy,
  Paste,
  CutBmp,
  Clear,
  Quit,
  Grid,
  NewSize,
  LoadPal,
  Pix,
  Line,
  Fill,
  ScrollLeft,
  ScrollRight,
  ScrollUp,
  ScrollDown,
  Previous,  // the arrows beside the object number
  Next,
  Undo,
  Insert,
  Delete,
  Raw,  // .RAW
  Normal,
  Blur,
  ZoomIn,
  ZoomOut,
  ZoomMax,
  ZoomMin,
  PasteTrsp,
  RotateLeft,  // -90 degrees
  RotateRight,
  FreeRotate,
  GetColor,
  Transp,
  Random,
  RawImport,
  EditPal,
  Bar,
};
constexpr int ButtonCount = 39;
constexpr uint8_t Id(Button b) { return static_cast<uint8_t>(b); }

// The areas of the main screen with a meaning of their own, apart from the buttons and the
// magnified view (whose place changes with the object).
enum class Area { None, Palette, Tiles, ObjectNumber, ThresholdSlider, TranspSlider };
Area HitArea(uint16_t x, uint16_t y);

}  // namespace kyvo
