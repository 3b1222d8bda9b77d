// The help window of the main screen: the keys, how the tools and commands a new user looks for
// are used, the right button's commands and the window's keys, which the screen itself does not
// show.
#include "editor/kyvo.h"

namespace kyvo {

void Kyvo::Help() {
  static const std::vector<std::string> lines = {
      "Keys",
      " L  load objects                    S  save objects (.KYV)",
      " C  copy the object                 P  paste the copy",
      " T  paste, background colour clear  U  undo the last change",
      " Ctrl+Z  undo, further back         Ctrl+Y  redo",
      " G  grid                            R  .RAW file on or off",
      " F  free rotation                   Space  get a colour",
      " <  >  previous, next object        +  -  drawing colour",
      " Arrows  scroll the object          PgUp  PgDn  zoom in, out",
      " Ins  insert an object before       Del  delete the object",
      " A  play the objects in the tile preview (+ - speed, other keys stop)",
      " E  export a PNG sheet and a JSON frame list, background colour clear",
      " F1  ?  this help                   Esc  quit",
      "Drawing and objects",
      " LINE  BAR  in the view, press at one end or corner, drag to the other",
      " >  at the last object asks \"New?\": yes adds an object after it",
      " CUT BMP  pick the picture (Esc cancels), move the frame, click to cut;",
      "          LOAD PAL of that picture first keeps its colours",
      "Right mouse button",
      " Palette strip   background colour  Magnified view  paint background",
      " Tile preview    fill with copies   Scroll arrows   mirror",
      " Object arrows   10 back or on      DELETE          delete all",
      " CUT BMP         cut out, colours matched to the palette",
      " GRID, .RAW, tools and modes: as the left button",
      "Window",
      " F11  Alt+Enter  full screen        F12  whole or fit scaling",
      "Manual: man kyvo",
      " Any key or click closes this window.",
  };
  HelpWindow("KYVO Help", lines);
}

}  // namespace kyvo
