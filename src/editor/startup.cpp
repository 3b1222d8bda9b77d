// Start-up, configuration and shut-down.
#include "editor/kyvo.h"
#include "formats/colour.h"

namespace kyvo {

// Runs the program from first check to farewell: Run settles the driver number while still in text
// mode, opens the graphics screen, has the object size chosen, builds the list and buffers, and
// hands over to the editor. DriverNr carries the choice from the configuration file or the key
// dialog to OpenScreen. Failures raised by OrRaise along the way end up in Run, which turns them
// into the exit code.
Kyvo::Kyvo(Machine& machine, std::vector<std::string> arguments)
    : Knapper(machine, std::move(arguments)), palEdit(*this) {}

int Kyvo::Run() {
  try {
    if (!Configure()) return 0;
    OpenScreen();
    ChooseSize();
    // The order matters: ResetList captures the image box, so the size must be set, and
    // MakeBuffers reads Current, which ResetList sets.
    ResetList();
    MakeBuffers();
    RememberDocument("");
    Editor();
    ShutDown();
    return 0;
  } catch (const ProgramExit& e) {
    return e.code;
  } catch (const RunError& e) {
    // Graphics mode is left first, so that the report is written to the text screen.
    CloseGraph();
    WriteLine(e.error.Report());
    return e.error.Code();
  }
}

bool Kyvo::Configure() {
  if (!MousePresent()) {
    WriteLine("Sorry, a mouse driver is required to use KYVO!");
    return false;
  }
  if (ParamCount() >= 1) {
    const std::string a = ParamStr(1);
    if (a == "/C" || a == "/c" || a == "-C" || a == "-c") {
      SetDriver();
      // 255 means that the user chose to exit; SetDriver wrote no file then.
      if (DriverNr == 255) return false;
    } else {
      WriteLine("Sorry. Only switch /C is understood at the moment....");
      return false;
    }
  }
  // After a /C dialog this reads back the file just written: the current directory comes first.
  ConfigNavn = FSearch("KYVO.CNF", GetEnv("PATH"));
  if (!ConfigNavn.empty()) {
    DosFile Confil;
    Confil.Open(ConfigNavn).OrRaise();
    Confil.ReadExact(&DriverNr, 1).OrRaise();
    Confil.Close().OrRaise();
  } else {
    SetDriver();
    if (DriverNr == 255) return false;
  }
  // Only 0 and 1 name a driver, so a file whose first byte is 2 or more is refused here, before
  // OpenScreen would take it for S3.
  if (DriverNr > 1) {
    WriteLine("Error in KYVO.CNF file! Run KYVO with /C switch to configure.");
    return false;
  }
  return true;
}

void Kyvo::OpenScreen() {
  if (DriverNr == 0)
    SuperVGA(2, "SVGA256", "");
  else
    SuperVGA(0, "SVGAS3", "");
  StartDir = CurDir();
  cur = 0;
  Tast = ' ';
  Palnavn = FSearch("DEFAULT.SVP", GetEnv("PATH"));
  if (!Palnavn.empty())
    LoadRGB(Palnavn, Pal).OrRaise();
  else
    Setfarger();
  VGASetAllPalette(Pal);

  // The horizontal range is in quarter pixels: the pointer covers columns 1..631, rows 1..478.
  MusOmraade(4, 1, 2524, 478);
  Musfart(5, 10);
  MusXYPos(100, 100);
  Gjemmus();

  // With a black palette set, Skjermen draws unseen, and FadeIn then brings up the colours of Pal.
  Allblack(SecondPal);
  VGASetAllPalette(SecondPal);
  Vispeker(White);
  Skjermen();
  FadeIn(4, Pal);
}

void Kyvo::MakeBuffers() {
  // The copy buffer starts as an object of colour 0, so a paste before any copy reads
  // nothing undefined.
  CopySize = static_cast<uint16_t>(BoxWidth * BoxHeight + 6);
  // Only the low 8 bits are kept: a width of 256 is recorded as 0.
  CopyBoxWidth = static_cast<uint8_t>(BoxWidth);
  CopyBoxHeight = static_cast<uint8_t>(BoxHeight);
  CopyBox = NewBlock(BoxWidth, BoxHeight, 0);
  UndoSize = CopySize;
  UndoBoxWidth = static_cast<uint8_t>(BoxWidth);
  UndoBoxHeight = static_cast<uint8_t>(BoxHeight);
  UndoBox = ImageBlock(UndoSize, 0);
  GetImage(sxs, sys, sxe, sye, UndoBox);
  // UndoIconFunc compares this serial with the current object's, so the first snapshot fits only
  // the first object.
  UndoSerial = Current->Serial;
}

void Kyvo::ShutDown() {
  FadeOut(4, Pal);
  CloseGraph();
  ChDir(StartDir).OrRaise();
  ClrScr();
  WriteLine("Thank you for using KYVO, version 1.0 of 22 December 2026.");
  WriteLine("KYVO is free software under the GNU General Public License, version 2 or later.");
  WriteLine("Its 8x8 font is the cp865 console font of Debian's console-data package.");
}

void Kyvo::SetDriver() {
  WriteLine("Which driver do you want to use?");
  WriteLine("");
  WriteLine("  1) Normal SuperVGA driver (tseng, cirrus logic, etc.)");
  WriteLine("  2) S3 driver (doesn`t work with all S3 cards)");
  WriteLine("  3) None of the above (EXIT)");
  do {
    Tast = ReadKey();
  } while (Tast != '1' && Tast != '2' && Tast != '3');
  if (Tast == '3') {
    DriverNr = 255;
    return;
  }
  // Key '1' gives 0 and key '2' gives 1, the values OpenScreen tests.
  DriverNr = static_cast<uint8_t>(Tast - '1');
  WriteFileSafely("KYVO.CNF", {DriverNr}).OrRaise();
}

void Kyvo::Setfarger() { Pal = BuiltInPalette(); }

}  // namespace kyvo
