// The raw import filter: a new sequence sliced out of any file.
#include <algorithm>
#include <filesystem>
#include <iterator>

#include "editor/kyvo.h"

namespace kyvo {
namespace {

// A decimal entry; anything that is not one counts as 0.
int32_t Number(const std::string& s) {
  size_t i = s.size() > 1 && s[0] == '-' ? 1 : 0;
  if (i == s.size()) return 0;
  int64_t v = 0;
  for (; i < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return 0;
    v = v * 10 + (s[i] - '0');
  }
  return static_cast<int32_t>(s[0] == '-' ? -v : v);
}

void DrawDialog(Kyvo& k, int64_t fileSize) {
  k.Gjempeker();
  k.ShadeWindow(190, 170, 450, 350, "Raw Import Filter", k.White);
  k.SetTextStyle(0, 0, 0);
  k.SetTextJustify(1, 1);
  k.SetColor(k.White);
  k.OutTextXY(320, 330, "WARNING! All current");
  k.OutTextXY(320, 340, "objects will be lost!");
  k.SetColor(k.Black);
  const std::string& name = k.Filnavn;
  k.OutTextXY(320, 200, name.size() > 25 ? ".." + name.substr(name.size() - 25) : name);
  k.OutTextXY(320, 215, std::to_string(fileSize) + " bytes");
  k.SetTextJustify(2, 2);
  k.OutTextXY(320, 240, "Objects:");
  k.OutTextXY(320, 255, "Start offset:");
  k.OutTextXY(320, 270, "Width:");
  k.OutTextXY(320, 285, "Height:");
  k.OutTextXY(320, 300, "Skip between:");
  k.Vispeker(k.White);
}

struct Slicing {
  uint16_t NrObj;  // objects still to read
  int64_t SOfs, D;
  uint16_t W, H;
};

// Object after object from SOfs, D bytes apart, while whole objects remain; the list already
// holds the first (empty) object, and each further one is appended once the one before was
// read whole.
IoResult<bool> ReadObjects(Kyvo& k, DosFile& RawFile, int64_t fileSize, Slicing s) {
  const size_t n = static_cast<size_t>(s.W) * s.H;
  // What no file data reaches is colour 0, not what the screen showed.
  auto target = [&] {
    ImageBlock& b = k.Current->Iconpeker;
    std::fill(b.begin() + 4, b.begin() + 4 + static_cast<std::ptrdiff_t>(n), 0);
    return b.data() + 4;
  };
  uint8_t* into = target();
  bool appended = false;  // the target was appended for a read that has not come yet
  // A failure keeps the objects read before it, without the one appended for it.
  auto failed = [&](const IoError& e) -> IoResult<bool> {
    if (appended) {
      k.Current = Erase(k.Liste, k.Current, k.CurrentIcon);
      k.LastIcon--;
    }
    return e;
  };
  if (auto r = RawFile.Seek(s.SOfs); !r.ok()) return r.error;
  for (;;) {
    auto eof = RawFile.Eof();
    if (!eof.ok()) return failed(eof.error);
    if (*eof || s.NrObj == 0) return true;
    auto Cnt = RawFile.Read(into, n);  // a short read is no error
    if (!Cnt.ok()) return failed(Cnt.error);
    appended = false;
    s.NrObj--;
    auto pos = RawFile.Pos();
    if (!pos.ok()) return pos.error;
    if (*pos + static_cast<int64_t>(n) > fileSize) return true;  // no whole object follows
    if (s.D > 0 && *pos + s.D <= fileSize)
      if (auto r = RawFile.Seek(*pos + s.D); !r.ok()) return r.error;
    if (s.NrObj > 0 && *Cnt == n) {
      if (k.ObjectCount() == MaxObjects) return true;
      k.NewIcon();
      into = target();
      appended = true;
    }
  }
}

}  // namespace

void Kyvo::RawImport() {
  SaveCurrent(Current);
  Gjempeker();
  Filnavn = PickFile("*.*");
  MainMouseAfterSelector();
  Vispeker(White);
  auto fail = [&](const IoError& e, bool lost) {
    std::vector<std::string> lines = {
        "Raw Import Filter",
        MessageLine("Cannot read ", std::filesystem::path(Filnavn).filename().string()),
        e.Reason()};
    if (lost) lines.push_back("The objects read so far are kept.");
    MessageBox(lines);
  };

  auto import = [&] {
    DosFile RawFile;
    if (auto r = RawFile.Open(Filnavn); !r.ok()) return fail(r.error, false);
    auto size = RawFile.Size();
    if (!size.ok()) return fail(size.error, false);
    DrawDialog(*this, *size);

    // A negative count imports nothing, like 0.
    Slicing s{};
    s.NrObj =
        static_cast<uint16_t>(std::clamp(Number(LesStreng(325, 240, 8, 8, 4, true)), 0, 65535));
    if (s.NrObj == 0) return;
    ClearMemory();  // from here on the old sequence is gone
    do s.SOfs = Number(LesStreng(325, 255, 8, 8, 7, true));
    while (s.SOfs < 0 || s.SOfs > *size);
    // Objects are at least 2 x 2 once cut down to even sizes.
    auto side = [&](uint16_t y, uint16_t max) {
      int32_t v;
      do v = Number(LesStreng(325, y, 8, 8, 2, true));
      while (v < 2 || v > max);
      return static_cast<uint16_t>(v / 2 * 2);
    };
    s.W = side(270, MaxW);
    s.H = side(285, MaxH);
    s.D = std::max(Number(LesStreng(325, 300, 8, 8, 4, true)), 0);

    // The image box of the new size, placed without drawing.
    BoxWidth = s.W;
    BoxHeight = s.H;
    sxs = static_cast<uint16_t>(SImgX - s.W / 2);
    sxe = static_cast<uint16_t>(SImgX - 1 + s.W / 2);
    sys = static_cast<uint16_t>(SImgY - s.H / 2);
    sye = static_cast<uint16_t>(SImgY - 1 + s.H / 2);
    ResetList();
    if (auto r = ReadObjects(*this, RawFile, *size, s); !r.ok()) return fail(r.error, true);
    if (auto r = RawFile.Close(); !r.ok()) fail(r.error, false);
  };
  if (!Filnavn.empty()) import();

  Resize();
  ShowCurrent();
  Statusbar();
  MainMouse();
}

}  // namespace kyvo
