// Object files and raw files.
#include <algorithm>
#include <filesystem>

#include "editor/kyvo.h"
#include "formats/kyvfile.h"

namespace kyvo {
namespace {

// A file's name as the name field shows it: its stem in capitals, or "" when the field cannot
// hold that (more than 8 characters, or others than letters, digits and '-').
std::string FieldName(const std::string& file) {
  std::string name = std::filesystem::path(file).stem().string();
  if (name.size() > 8) return "";
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-')) return "";
  }
  return name;
}

}  // namespace

std::string Kyvo::AskFileName(const std::string& title, const std::string& extension,
                              const std::string& note, const std::string& start) {
  Gjempeker();
  ShadeWindow(200, 200, 440, 290, title, White);
  Shade(250, 230, 390, 260, true);
  SetColor(Black);
  SetTextJustify(1, 2);
  OutTextXY(362, 241, extension);
  if (!note.empty()) OutTextXY(320, 270, note);
  SetTextJustify(0, 2);
  Vispeker(White);
  return LesStreng(270, 240, 8, 8, 8, true, start);
}

void Kyvo::SaveIconFunc() {
  SaveCurrent(Current);
  const std::string entry =
      AskFileName("Save Object File", ".KYV", RawSave ? "(saving RAW file also)" : "");
  Filnavn = entry;
  if (!entry.empty()) {
    Filnavn = entry + ".KYV";
    const std::string objectFile = Filnavn;
    auto saved = RawSave ? SaveRawIcons() : SaveIcons();
    if (saved.ok()) {
      RememberDocument(objectFile);
      SheetName = entry;
    } else {
      MessageBox({"Save Object File",
                  MessageLine("Cannot write ", std::filesystem::path(saved.error.file).filename()),
                  saved.error.Reason()});
    }
  }
  DrawBorders();
  ShowCurrent();
  Statusbar();
}

namespace {

// The blocks of all objects in list order: whole, or their pixels alone.
std::vector<uint8_t> Blocks(const ObjectList& list, bool pixelsOnly) {
  std::vector<uint8_t> bytes;
  for (const Pekerliste& node : list)
    bytes.insert(bytes.end(), node.Iconpeker.begin() + (pixelsOnly ? 4 : 0),
                 node.Iconpeker.begin() + node.Size - (pixelsOnly ? 2 : 0));
  return bytes;
}

}  // namespace

IoResult<bool> Kyvo::SaveIcons() { return WriteFileSafely(Filnavn, Blocks(Liste, false)); }

// The object file goes with the raw file: both are made whole before either is replaced, and
// the object file is replaced last, so a failure never leaves a new one beside an old raw
// file. Filnavn names the raw file afterwards.
IoResult<bool> Kyvo::SaveRawIcons() {
  const std::string objectFile = Filnavn;
  if (size_t p = Filnavn.find(".KYV"); p != std::string::npos) Filnavn.erase(p, 4);
  Filnavn += ".RAW";
  const std::vector<uint8_t> raw = Blocks(Liste, true), objects = Blocks(Liste, false);
  return WriteFilesSafely({{Filnavn, raw}, {objectFile, objects}});
}

void Kyvo::LoadIconFunc() {
  SaveCurrent(Current);
  Gjempeker();
  Filnavn = PickFile("*.KYV");
  MainMouseAfterSelector();
  Vispeker(White);
  if (!Filnavn.empty()) {
    if (auto loaded = LoadIcon(); loaded.ok()) {
      RememberDocument(Filnavn);
      SheetName = FieldName(Filnavn);
    } else {
      MessageBox({"Load Object File",
                  MessageLine("Cannot load ", std::filesystem::path(Filnavn).filename()),
                  loaded.error.Reason()});
    }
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
    const auto size = static_cast<uint16_t>(b.size());
    Liste.push_back(Pekerliste{size, std::move(b)});
  }
  LastIcon = static_cast<uint8_t>(Liste.size() - 1);
  CurrentIcon = 0;
  Current = Liste.begin();
  return true;
}

void Kyvo::RememberDocument(const std::string& file) {
  DocumentBytes = Blocks(Liste, false);
  std::error_code ec;
  const auto path = file.empty() ? std::filesystem::path() : std::filesystem::absolute(file, ec);
  m.SetDocument(path.lexically_normal().string(), false);
}

// Run after every command, so it only reads: the current object from the image box, where the
// pointer covers it from what lies under the pointer; then all objects against the file's
// bytes (at most 256 blocks of 4 KB).
void Kyvo::UpdateDocument() {
  ImageBlock box = Current->Iconpeker;
  box.resize(ImageBytes(BoxWidth, BoxHeight));
  GetImage(sxs, sys, sxe, sye, box);
  for (int y = sys; y <= sye; y++)
    for (int x = sxs; x <= sxe; x++)
      if (x >= FMusX && x <= FMusX + 8 && y >= FmusY && y <= FmusY + 14)
        box[4 + (y - sys) * BoxWidth + (x - sxs)] = BakMus[4 + (y - FmusY) * 9 + (x - FMusX)];
  size_t at = 0;
  bool same = true;
  for (const Pekerliste& node : Liste) {
    const ImageBlock& b = &node == &*Current ? box : node.Iconpeker;
    same = same && at + b.size() <= DocumentBytes.size() &&
           std::equal(b.begin(), b.end(), DocumentBytes.begin() + static_cast<std::ptrdiff_t>(at));
    at += b.size();
  }
  m.SetDocument(m.document, !(same && at == DocumentBytes.size()));
}

}  // namespace kyvo
