// The file selector.
#include "ui/dirlist.h"
#include "ui/grafikk.h"

namespace kyvo {
namespace {

constexpr int ListLen = 17;       // rows shown
constexpr int ListStart = 40;     // from the window's top edge to the first row
constexpr size_t NameChars = 22;  // what fits across the list in the 8 x 8 font
constexpr int Cancelled = -1;     // the choice after Esc: no entry has this number

// One run of the selector. FileList holds the drives first, then the subdirectories, then the
// files, so DrvCnt and DirCnt alone tell an entry's kind: with 2 drives and 3 directories, entries
// 1 and 2 are drives, 3 to 5 directories, and files start at 6.
struct Selector {
  Selector(Grafikk& gr, uint16_t x, uint16_t y, std::string w, uint8_t c, uint8_t d, uint8_t b)
      : g(gr), xxx(x), yyy(y), wildcards(std::move(w)), TheCol(c), DirCol(d), TheBack(b) {}
  Grafikk& g;
  const uint16_t xxx, yyy;
  const std::string wildcards;
  const uint8_t TheCol, DirCol, TheBack;

  std::vector<Drive> drives;
  std::vector<std::string> FileList;  // entry k (from 1) is FileList[k - 1]
  int DrvCnt = 0, DirCnt = 0, FileCnt = 0;
  std::vector<std::string> WildList;
  // Names are appended to it directly, so it has to end in '/'.
  std::string CurDir;
  // The first and last entry on the screen; for an empty list they are 1 and 0, so PrintList draws
  // nothing.
  int FilePosS = 1, FilePosE = 0;
  int Valget = 0;  // 0 while none is made, the chosen entry, or Cancelled

  std::string Shown(int k) const {
    return ShownName(FileList[static_cast<size_t>(k - 1)], NameChars);
  }
  uint8_t Colour(int k) const { return k <= DrvCnt + DirCnt ? DirCol : TheCol; }

  // The mouse moves only over the list rows, two driver units a column.
  void InitMouse() {
    g.Musfart(10, 10);
    // The range ends exactly at yyy + 40 and yyy + 210, the two positions Run takes as requests to
    // scroll, so these numbers have to change together.
    g.MusOmraade(static_cast<uint16_t>((xxx + 10) * 2), yyy + ListStart,
                 static_cast<uint16_t>((xxx + 190) * 2), yyy + 210);
  }

  void FindDrives() {
    drives = kyvo::FindDrives();
    for (const auto& d : drives) FileList.push_back(d.label);
    DrvCnt = FileCnt = static_cast<int>(drives.size());
  }

  void GetFilesNDirs(const IoResult<DirListing>& listing) {
    CurDir = Dos::CurDir();
    g.SetFillStyle(1, g.medium);
    g.Bar(xxx + 7, yyy + 22, xxx + 193, yyy + 33);
    g.SetColor(TheCol);
    g.OutTextXY(xxx + 10, yyy + 24, ShortenLeft(CurDir + wildcards, 23));

    FilePosS = 1;
    // Cuts the list back to the drive labels, which stay in front through every change of
    // directory; after a failed listing they are all that is shown.
    FileList.resize(static_cast<size_t>(DrvCnt));
    DirCnt = 0;
    if (listing.ok()) {
      const DirListing& l = *listing.value;
      FileList.insert(FileList.end(), l.dirs.begin(), l.dirs.end());
      DirCnt = static_cast<int>(l.dirs.size());
      FileList.insert(FileList.end(), l.files.begin(), l.files.end());
    }
    FileCnt = static_cast<int>(FileList.size());
    FilePosE = FileCnt > ListLen ? ListLen : FileCnt;
  }

  void PrintList() {
    g.Delay(20);  // paces the scrolling
    g.SetFillStyle(1, TheBack);
    g.Bar(xxx + 7, yyy + 39, xxx + 193, yyy + 208);
    for (int k = FilePosS; k <= FilePosE; k++) {
      g.SetColor(Colour(k));
      g.OutTextXY(xxx + 10, yyy + ListStart + 10 * (k - FilePosS), Shown(k));
    }
  }

  // A message over the selector, with the pointer drawn for it at the same place.
  void Message(const std::string& words, const IoError& e) {
    const uint16_t mx = g.MusX(), my = g.MusY();
    g.MusOmraade(0, 0, 4 * 639, 479);
    g.Musfart(5, 10);
    // A column is two driver units here but four for the software pointer, so x is doubled: column
    // 100 goes from 200 to 400. InitMouse and the undoubled position undo this after the box.
    g.MusXYPos(static_cast<uint16_t>(mx * 2), my);
    g.Vispeker(g.White);
    g.MessageBox({"Load File", Grafikk::MessageLine(words, e.file), e.Reason()});
    g.Gjempeker();
    InitMouse();
    g.MusXYPos(mx, my);
  }

  // Lists the directory first, so that a failure leaves the selector where it was.
  void ChangeTo(const std::string& dir) {
    auto listing = ListDirectory(dir, WildList);
    if (!listing.ok()) return Message("Cannot change to ", listing.error);
    if (auto r = Dos::ChDir(dir); !r.ok()) return Message("Cannot change to ", r.error);
    GetFilesNDirs(listing);
  }

  // r is a row on the screen, 0 to 16. A row below the last entry still gets its bar, but returns
  // before Shown could index past FileList.
  void Highlight(int r, bool on) {
    const int k = FilePosS + r;
    g.SetFillStyle(1, on ? TheCol : TheBack);
    g.Bar(xxx + 7, yyy + 39 + 10 * r, xxx + 193, yyy + 48 + 10 * r);
    if (k > FilePosE) return;
    g.SetColor(on ? TheBack : Colour(k));
    g.OutTextXY(xxx + 10, yyy + ListStart + 10 * r, Shown(k));
  }

  // Both edges are left out because they scroll. What remains, 1 to 169 below ListStart, divides
  // by 10 into rows 0 to 16.
  bool InList(uint16_t y) const { return y > yyy + ListStart && y < yyy + 210; }

  void Click() {
    const uint16_t y = g.MusY();
    if (!InList(y)) return;
    // With y at yyy + 75 and FilePosS 4, (75 - 40) / 10 is row 3, which is entry 7.
    Valget = (y - yyy - ListStart) / 10 + FilePosS;
    if (Valget > FileCnt) {
      Valget = 0;
    } else if (Valget <= DrvCnt) {
      ChangeTo(drives[static_cast<size_t>(Valget - 1)].path);
      PrintList();
      Valget = 0;
    } else if (Valget <= DrvCnt + DirCnt) {
      const std::string& name = FileList[static_cast<size_t>(Valget - 1)];
      // The argument is a new string, built before GetFilesNDirs cuts FileList and destroys the
      // string that name refers to; name must not be used after this call.
      ChangeTo(name == ".." ? ParentDir(CurDir) : CurDir + name);
      PrintList();
      Valget = 0;
    }
    // Without this wait, a button still held down would click again at once in the list just
    // shown.
    g.WaitRelease();
  }

  std::string Run() {
    g.SetTextStyle(0, 0, 0);
    g.ShadeWindow(xxx, yyy, xxx + 200, yyy + ListLen * 10 + ListStart + 5, "Load File", TheCol);
    g.SetColor(TheCol);
    g.Shade(xxx + 5, yyy + 20, xxx + 195, yyy + 35, true);
    g.Shade(xxx + 5, yyy + 37, xxx + 195, yyy + 210, true);
    g.SetFillStyle(1, TheBack);
    g.Bar(xxx + 7, yyy + 39, xxx + 193, yyy + 208);
    InitMouse();
    g.SetTextJustify(0, 2);

    // The first pattern, filled up to the first ';': "*.A;*.B" ends as two patterns.
    WildList.emplace_back();
    for (char c : wildcards) {
      if (c == ';')
        WildList.emplace_back();
      else
        WildList.back() += c;
    }
    FindDrives();
    // A removed directory lists nothing and saves there fail: say so and start at home.
    if (auto here = Dos::GetCurDir(); !here.ok()) {
      Message("Cannot list ", here.error);
      if (!Dos::ChDir(Dos::GetEnv("HOME")).ok()) Dos::ChDir("/");
    }
    GetFilesNDirs(ListDirectory(Dos::CurDir(), WildList));
    PrintList();

    while (Valget == 0) {
      // FilePosE is below FileCnt only with more than 17 entries. Both ends move together, so 20
      // entries start as 1 to 17 and stop at 4 to 20.
      if (g.MusY() == yyy + 210 && FileCnt > FilePosE) {
        FilePosS++, FilePosE++;
        PrintList();
      }
      if (g.MusY() == yyy + ListStart && FilePosS > 1) {
        FilePosS--, FilePosE--;
        PrintList();
      }
      if (const uint16_t y = g.MusY(); InList(y)) {
        const int r = (y - yyy - ListStart) / 10;
        Highlight(r, true);
        const uint16_t mx = g.MusX(), my = g.MusY();
        while (g.MusX() == mx && g.MusY() == my && g.Musknapp() == 0 && !g.KeyPressed()) {
        }
        Highlight(r, false);
      }
      if (g.Musknapp() == 1) Click();
      if (g.KeyPressed()) {
        const uint8_t k = g.ReadKey();
        if (k == 27) Valget = Cancelled;
        if (k == 0 && g.KeyPressed()) g.ReadKey();  // an extended key's scan code
      }
    }
    if (Valget == Cancelled) return "";
    // Only a file gets here, since Click sets Valget back to 0 for drives and directories. The
    // name is the full one, not the shortened one on the screen.
    return CurDir + FileList[static_cast<size_t>(Valget - 1)];
  }
};

}  // namespace

// The Selector lives for one call, so no list or scroll position carries over to the next; Esc
// gives an empty string.
std::string Grafikk::GetFileName(uint16_t xxx, uint16_t yyy, const std::string& wildcards,
                                 uint8_t TheCol, uint8_t DirCol, uint8_t TheBack) {
  Selector s{*this, xxx, yyy, wildcards, TheCol, DirCol, TheBack};
  return s.Run();
}

}  // namespace kyvo
