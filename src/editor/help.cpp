// The help window of the main screen: the keys, the right button's commands and the window's
// keys, which the screen itself does not show.
#include "editor/kyvo.h"

namespace kyvo {

// Shows a fixed list of text lines in a window titled "KYVO Help". The list is a static constant,
// so it is built on the first call and used again on later ones. Lines that start without a space
// serve as headings, and the two columns are made by spaces inside the strings, so a changed entry
// must keep its padding. Nothing here is derived from the command code: a key or button that
// changes there must be changed here by hand.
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
      " Ins  insert an object              Del  delete the object",
      " A  play the objects in the tile preview (+ - speed, other keys stop)",
      " E  export a PNG sheet and a JSON frame list",
      " F1  ?  this help                   Esc  quit",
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
