// window.ini: what is kept between runs, how a damaged file is treated, where it lives.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "machine/sdl/windowini.h"
#include "session.h"

namespace kyvo {
namespace {

// Checks the window settings at three levels: text to WindowSettings and back, the path chosen
// from the environment, and saving and loading a real file. Parsing either gives settings or
// refuses the whole text, and LoadWindowSettings turns a refusal, a missing file or an empty path
// into the defaults. The file tests point XDG_CONFIG_HOME into a temporary directory before they
// save or load.
TEST(WindowIni, WhatIsWrittenReadsBack) {
  WindowSettings placed;
  placed.placed = placed.sized = true;
  // The negative x checks that the sign survives the round trip.
  placed.x = -1200, placed.y = 35, placed.width = 1000, placed.height = 700;
  placed.maximized = true;
  placed.scaling = Scaling::Fit;
  WindowSettings full;
  full.fullscreen = true;
  full.scaling = Scaling::Whole;
  for (const WindowSettings& s : {WindowSettings{}, placed, full})
    EXPECT_EQ(ParseWindowIni(FormatWindowIni(s)), s) << FormatWindowIni(s);
  // An unchosen scaling is left out, so reading back can tell it from a chosen Whole.
  EXPECT_EQ(FormatWindowIni(WindowSettings{}).find("scaling"), std::string::npos);
}

TEST(WindowIni, ReadsWhatAPersonMightWrite) {
  // The unknown key and the other section are skipped: the second width would otherwise spoil the
  // file. With no x or y, placed stays false.
  const auto s = ParseWindowIni(
      "; by hand\r\n\n  [window]  \r\nwidth = 800\r\nheight=600\nscaling=fit\nfullscreen=1\n"
      "opacity=0.5\n[other]\nwidth=nonsense\n");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->sized);
  EXPECT_FALSE(s->placed);
  EXPECT_EQ(s->width, 800);
  EXPECT_EQ(s->height, 600);
  EXPECT_EQ(s->scaling, Scaling::Fit);
  EXPECT_TRUE(s->fullscreen);
  EXPECT_EQ(ParseWindowIni(""), WindowSettings{});
  EXPECT_FALSE(ParseWindowIni("[window]\nwidth=800\nheight=600\n")->scaling);  // not chosen yet
}

// One bad value costs the good ones too: width=abc beside height=600 gives no settings at all, not
// a height alone.
TEST(WindowIni, ABrokenFileIsRefusedWhole) {
  for (const char* text : {
           "width=800\n",                    // half a size
           "x=10\nwidth=800\nheight=600\n",  // half a place
           "width=abc\nheight=600\n",
           "width=0\nheight=600\n",
           "width=99999999999\nheight=600\n",
           "width=800 px\nheight=600\n",
           "scaling=stretch\n",
           "fullscreen=maybe\n",
           "[window\n",
           "just some words\n",
       })
    EXPECT_FALSE(ParseWindowIni(text)) << text;
}

TEST(WindowIniFile, LivesUnderTheConfigurationDirectory) {
  test::ScopedEnv home("HOME", "/home/someone"), xdg("XDG_CONFIG_HOME", "/etc/xdg-of-someone");
  EXPECT_EQ(WindowIniPath(), "/etc/xdg-of-someone/kyvo/window.ini");
  // A relative XDG_CONFIG_HOME counts as unset, so the path falls back to .config under HOME.
  xdg.Set("relative/is/ignored");
  EXPECT_EQ(WindowIniPath(), "/home/someone/.config/kyvo/window.ini");
  xdg.Set(nullptr);
  EXPECT_EQ(WindowIniPath(), "/home/someone/.config/kyvo/window.ini");
  home.Set(nullptr);
  EXPECT_EQ(WindowIniPath(), "");
  EXPECT_EQ(LoadWindowSettings(), WindowSettings{});
}

TEST(WindowIniFile, SavedInPrivateDirectoriesAndLoaded) {
  const test::TempDir dir;
  test::ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("config"));
  EXPECT_EQ(LoadWindowSettings(), WindowSettings{});  // none yet
  WindowSettings s;
  s.placed = s.sized = true;
  s.x = 5, s.y = 6, s.width = 700, s.height = 500;
  s.scaling = Scaling::Fit;
  // Neither config nor config/kyvo exists yet; saving has to create both.
  SaveWindowSettings(s);
  EXPECT_EQ(LoadWindowSettings(), s);
  struct stat st;
  ASSERT_EQ(stat(dir.File("config/kyvo").c_str(), &st), 0);
  // The mask drops the file type bits, leaving the permissions: owner only.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Damaged by hand: the defaults, and the next save mends it.
  std::ofstream(dir.File("config/kyvo/window.ini")) << "width=700\n";
  // A width without a height is refused, so not even the 700 is kept.
  EXPECT_EQ(LoadWindowSettings(), WindowSettings{});
  SaveWindowSettings(s);
  EXPECT_EQ(LoadWindowSettings(), s);
}

TEST(WindowIniFile, AnUnwritablePlaceIsNoError) {
  const test::TempDir dir;
  // A regular file in the directory's place makes creating kyvo below it fail; saving must still
  // return quietly.
  std::ofstream(dir.File("config")) << "a file where the directory should be\n";
  test::ScopedEnv xdg("XDG_CONFIG_HOME", dir.File("config"));
  SaveWindowSettings(WindowSettings{});
  EXPECT_EQ(LoadWindowSettings(), WindowSettings{});
}

}  // namespace
}  // namespace kyvo
