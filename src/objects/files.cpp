// Object files and raw files.
#include <filesystem>

#include "editor/kyvo.h"
#include "objects/kyvfile.h"

namespace kyvo {

// The typed name becomes Filnavn with .KYV added; an empty entry leaves Filnavn empty and writes
// nothing. The screen is restored on both ways out.
void Kyvo::SaveIconFunc() {
  SaveCurrent(Current);
  Gjempeker();
  ShadeWindow(200, 200, 440, 290, "Save Object File", White);
  Shade(250, 230, 390, 260, true);
  SetColor(Black);
  SetTextJustify(1, 2);
  OutTextXY(362, 241, ".KYV");
  if (RawSave) OutTextXY(320, 270, "(saving RAW file also)");
  SetTextJustify(0, 2);
  Vispeker(White);
  const std::string entry = LesStreng(270, 240, 8, 8, 8, true);
  Filnavn = entry;
  if (!entry.empty()) {
    Filnavn = entry + ".KYV";
    auto saved = SaveIcons();
    // The raw file comes second because SaveRawIcons changes Filnavn: for the entry SHIP, SHIP.KYV
    // is written first, then SHIP.RAW. If the first write fails the raw one is not tried, and the
    // message names the file that failed.
    if (saved.ok() && RawSave) saved = SaveRawIcons();
    if (!saved.ok())
      MessageBox({"Save Object File",
                  "Cannot write " + std::filesystem::path(saved.error.file).filename().string(),
                  saved.error.Reason()});
  }
  DrawBorders();
  ShowCurrent();
  Statusbar();
}

IoResult<bool> Kyvo::SaveIcons() {
  std::vector<uint8_t> bytes;
  // Blocks lie end to end with no count or separator; DecodeObjectFile finds each boundary from
  // the sides at the start of a block.
  for (const Pekerliste& node : Liste)
    bytes.insert(bytes.end(), node.Iconpeker.begin(), node.Iconpeker.begin() + node.Size);
  return WriteFileSafely(Filnavn, bytes);
}

// Leaves Filnavn ending in .RAW.
IoResult<bool> Kyvo::SaveRawIcons() {
  if (size_t p = Filnavn.find(".KYV"); p != std::string::npos) Filnavn.erase(p, 4);
  Filnavn += ".RAW";
  std::vector<uint8_t> bytes;
  // Only the pixels go out: the 4 bytes of sides in front and the 2 bytes behind are dropped, so a
  // 64 x 64 block of 4102 bytes gives 4096.
  for (const Pekerliste& node : Liste)
    bytes.insert(bytes.end(), node.Iconpeker.begin() + 4, node.Iconpeker.begin() + node.Size - 2);
  return WriteFileSafely(Filnavn, bytes);
}

void Kyvo::LoadIconFunc() {
  SaveCurrent(Current);
  Gjempeker();
  Filnavn = PickFile("*.KYV");
  MainMouseAfterSelector();
  Vispeker(White);
  if (!Filnavn.empty()) {
    if (auto loaded = LoadIcon(); !loaded.ok())
      MessageBox({"Load Object File",
                  "Cannot load " + std::filesystem::path(Filnavn).filename().string(),
                  loaded.error.Reason()});
  }
  Resize();
  ShowCurrent();
  Statusbar();
  MainMouse();
}

// The whole file is read and checked before the old sequence is given up.
IoResult<bool> Kyvo::LoadIcon() {
  auto blocks = ReadObjectFile(Filnavn);
  if (!blocks.ok()) return blocks.error;
  ClearMemory();
  for (ImageBlock& b : *blocks) {
    // Taken before the move below, which gives the block's bytes away.
    const auto size = static_cast<uint16_t>(b.size());
    Liste.push_back(Pekerliste{size, std::move(b)});
  }
  // An index, not a count: the reader refuses an empty file and more than 256 objects, so this
  // stays within 0 to 255.
  LastIcon = static_cast<uint8_t>(Liste.size() - 1);
  CurrentIcon = 0;
  Current = Liste.begin();
  return true;
}

}  // namespace kyvo
