// The objects played as an animation in the tile preview.
#include <algorithm>
#include <string>

#include "editor/kyvo.h"

namespace kyvo {
namespace {

constexpr int Left = 500, Top = 100, Side = 128;  // the tile preview's inside
constexpr int SpeedY = 231;                       // the speed, on the panel below the preview
constexpr uint8_t MinFps = 1, MaxFps = 50;

bool Reached(uint32_t now, uint32_t at) { return static_cast<int32_t>(now - at) >= 0; }

}  // namespace

void Kyvo::PlayObjects() {
  SaveCurrent(Current);  // the current object as it is now
  Gjempeker();
  ImageBlock under;
  GetImage(Left - 2, Top, Left + Side + 2, SpeedY + 8, under);
  Vispeker(White);

  auto frame = Liste.begin();
  uint32_t due = Ticks();
  auto period = [&] { return 1000u / AnimFps; };
  auto speed = [&] {
    Gjempeker();
    SetFillStyle(1, medium);
    Bar(Left - 2, SpeedY - 1, Left + Side + 2, SpeedY + 8);
    SetColor(Black);
    SetTextJustify(1, 2);
    OutTextXY(Left + Side / 2, SpeedY, std::to_string(AnimFps) + " frames/s");
    SetTextJustify(0, 2);
    Vispeker(White);
  };
  speed();
  for (;;) {
    if (const uint32_t now = Ticks(); Reached(now, due)) {
      Gjempeker();
      SetFillStyle(1, medium);
      Bar(Left, Top, Left + Side - 1, Top + Side - 1);
      const ImageBlock& b = frame->Iconpeker;
      PutImage(Left + (Side - static_cast<int>(BlockWidth(b))) / 2,
               Top + (Side - static_cast<int>(BlockHeight(b))) / 2, b, 0);
      Vispeker(White);
      if (++frame == Liste.end()) frame = Liste.begin();
      // A steady rate; after a long stall it starts again from now rather than catching up.
      due = Reached(now, due + period()) ? now + period() : due + period();
    }
    TrackPointer();
    if (Musknapp() != 0) {
      WaitRelease();  // the click that stops is no click on the screen
      break;
    }
    if (KeyPressed()) {
      const uint8_t key = ReadKey();
      if (key == 0 && KeyPressed()) ReadKey();
      if (key != '+' && key != '-') break;
      const uint32_t shown = due - period();
      AnimFps = static_cast<uint8_t>(
          std::clamp(AnimFps + (key == '+' ? 1 : -1), int{MinFps}, int{MaxFps}));
      due = shown + period();
      speed();
    }
    m.WakeBy(due);
  }
  Gjempeker();
  PutImage(Left - 2, Top, under, 0);
  Vispeker(White);
}

}  // namespace kyvo
