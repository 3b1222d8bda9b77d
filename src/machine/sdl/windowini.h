// The window's place, size, state and scaling, kept between runs in
// $XDG_CONFIG_HOME/kyvo/window.ini (or ~/.config/kyvo/window.ini). A missing, unreadable or
// broken file gives the defaults; a file that cannot be written is left as it was.
#pragma once
#include <optional>
#include <string>

#include "machine/live/view.h"

namespace kyvo {

struct WindowSettings {
  bool placed = false, sized = false;       // default: centred, the largest whole scale that fits
  int x = 0, y = 0, width = 0, height = 0;  // the window's inside when neither full nor maximised
  bool maximized = false, fullscreen = false;
  std::optional<Scaling> scaling;  // none until the user chooses one (F12)
  bool operator==(const WindowSettings&) const = default;
};

// nullopt: the text is broken (a line that is no setting, a bad value, half a place or size).
std::optional<WindowSettings> ParseWindowIni(const std::string& text);
std::string FormatWindowIni(const WindowSettings& s);

// Empty when the environment names no configuration directory.
std::string WindowIniPath();
WindowSettings LoadWindowSettings();
void SaveWindowSettings(const WindowSettings& s);

}  // namespace kyvo
