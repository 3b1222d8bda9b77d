// Cutting an object out of a BMP picture.
#include <algorithm>
#include <filesystem>

#include "editor/kyvo.h"
#include "formats/picture.h"

namespace kyvo {

// Shows the picture upright at the top-left corner and moves a white frame of the object's
// size over it with the mouse; a left click leaves the piece under it in the current object.
// Pictures without a colour table have each pixel matched to the palette, whichever button.
static void ChoosePiece(Kyvo& k, const BmpPicture& pic, bool AdaptBMP) {
  NearestColour nearest(k.Pal);
  std::array<uint8_t, 256> ColTable;
  for (int i = 0; i < 256; i++) {
    const Rgb8& c = pic.colours[static_cast<size_t>(i)];
    ColTable[static_cast<size_t>(i)] = AdaptBMP ? nearest(c.r, c.g, c.b) : static_cast<uint8_t>(i);
  }
  const int W = pic.width, H = pic.Rows();
  for (int y = 0; y < H; y++) {
    const size_t row = static_cast<size_t>(y) * static_cast<size_t>(W);
    for (int x = 0; x < W; x++) {
      if (pic.Direct()) {
        const Rgba8& c = pic.rgba[row + static_cast<size_t>(x)];
        k.PutPixel(x, y, nearest(c.r, c.g, c.b));
      } else {
        k.PutPixel(x, y, ColTable[pic.pixels[row + static_cast<size_t>(x)]]);
      }
    }
  }

  // The frame's top-left corner stays where the whole frame lies on the picture, or at 0.
  const int rx = std::max(W - k.BoxWidth, 0), ry = std::max(H - k.BoxHeight, 0);
  k.MusOmraade(0, 0, static_cast<uint16_t>(rx * 4), static_cast<uint16_t>(ry));
  k.Musfart(5, 10);
  k.MusXYPos(0, 0);
  ImageBlock& piece = k.Current->Iconpeker;
  auto capture = [&] {
    k.xpos = static_cast<uint16_t>(k.MusX() / 4);
    k.ypos = k.MusY();
    const int x2 = k.xpos + k.BoxWidth - 1, y2 = k.ypos + k.BoxHeight - 1;
    k.GetImage(k.xpos, k.ypos, x2, y2, piece);
    k.SetColor(k.White);
    k.Rectangle(k.xpos, k.ypos, x2, y2);
  };
  capture();
  while (k.Musknapp() != 1) {
    if (k.MusX() / 4 != k.xpos || k.MusY() != k.ypos) {
      k.PutImage(k.xpos, k.ypos, piece, 0);  // wipes the frame
      capture();
    }
  }
  k.WaitRelease();
}

void Kyvo::KlippFraFil(bool AdaptBMP) {
  SaveCurrent(Current);
  GetUndo();
  Gjempeker();
  const std::string Bilnavn = PickFile("*.bmp");
  if (!Bilnavn.empty()) {
    ClearDevice();
    auto pic = ReadBmpFile(Bilnavn);
    if (!pic.ok()) {
      MainMouseAfterSelector();
      Vispeker(White);
      const std::string name = std::filesystem::path(Bilnavn).filename().string();
      MessageBox({"Cut BMP", "Cannot read " + name, pic.error.Reason()});
      Gjempeker();
    } else {
      SetTextJustify(0, 2);
      SetTextStyle(0, 0, 0);
      SetColor(White);
      if (pic->sized) {
        OutTextXY(500, 10, "Xsize: " + std::to_string(pic->width));
        OutTextXY(500, 20, "Ysize: " + std::to_string(pic->height));
      }
      if (!pic->refused.empty()) {
        OutTextXY(200, 200, pic->refused);
        while (Musknapp() != 1) {
        }
        WaitRelease();
      } else {
        ChoosePiece(*this, *pic, AdaptBMP);
      }
    }
  }
  Skjermen();
  Resize();
  ShowCurrent();
  Statusbar();
  MainMouse();
}

}  // namespace kyvo
