// The command line of kyvo-convert: info, export, import and palette.
#include <CLI/CLI.hpp>
#include <climits>
#include <iostream>

#include "convert/convert.h"
#include "formats/picture.h"

using namespace kyvo::convert;

// Declares the whole command line, parses it, and runs the one subcommand chosen. Each option is
// bound to a local variable or a field of ex or im, which parsing fills in, so these must live
// until the parse is done. Rules between options are declared on the parser, save that export
// needs an output, which is checked afterwards. Commands report trouble by throwing, and the
// handlers at the end turn that into a message and an exit code; info instead returns whether all
// its files could be described.
int main(int argc, char** argv) {
  kyvo::IgnoreFileSizeSignal();
  CLI::App app{"Converts KYVO's objects and palettes to and from the files of other tools.",
               "kyvo-convert"};
  app.set_version_flag("--version", std::string("kyvo-convert ") + KYVO_VERSION);
  // At least one and at most one subcommand, so just one of the parsed() branches at the end is
  // taken.
  app.require_subcommand(1, 1);
  app.get_formatter()->column_width(34);
  // Shared checks, both ends included. The braces in int{...} make the compiler refuse a limit
  // that would not fit an int.
  const auto side = CLI::Range(0, int{kyvo::MaxSheetSide});
  // Indexes into a palette of 256 entries.
  const auto index = CLI::Range(0, 255);

  std::vector<std::string> files;
  CLI::App* info = app.add_subcommand("info", "What each file is and holds");
  info->add_option("FILE", files, "Object file, palette or picture")->required()->type_name("");

  ExportOptions ex;
  CLI::App* exp = app.add_subcommand("export", "Objects to an 8-bit indexed PNG sprite sheet");
  exp->add_option("OBJECTS", ex.objects, "The object file (.KYV)")->required()->type_name("");
  // Not marked required, because --split or --gif can take its place; the test after parsing asks
  // for one of the three. The pointers kept from here on serve the excludes and needs rules below.
  auto* sheet = exp->add_option("-o", ex.sheet, "The sheet to write")->type_name("SHEET.png");
  exp->add_option("--palette", ex.palette,
                  "Its colours (default: NAME.SVP beside OBJECTS, DEFAULT.SVP or the built-in)")
      ->type_name("P");
  auto* columns = exp->add_option("--columns", ex.columns, "Cells a row (default: a square)")
                      ->type_name("N")
                      ->check(CLI::Range(1, 256));
  auto* margin = exp->add_option("--margin", ex.margin, "Pixels around all cells")
                     ->type_name("M")
                     ->check(side);
  auto* spacing =
      exp->add_option("--spacing", ex.spacing, "Pixels between cells")->type_name("S")->check(side);
  auto* background = exp->add_option("--background", ex.background,
                                     "Colour index of margins and unused pixels (default 0)")
                         ->type_name("I")
                         ->check(index);
  exp->add_option("--transparent", ex.transparent, "Colour index made clear (tRNS)")
      ->type_name("I")
      ->check(index);
  exp->add_option("--scale", ex.scale, "Each pixel K x K, for previews (1 to 16)")
      ->type_name("K")
      ->check(CLI::Range(1, 16));
  auto* data = exp->add_option("--data", ex.data,
                               "Also the frame list (JSON, Aseprite's and TexturePacker's)")
                   ->type_name("SHEET.json");
  auto* tileset = exp->add_option("--tileset", ex.tileset, "Also a Tiled tileset of the sheet")
                      ->type_name("SHEET.tsx");
  // The outputs instead of a sheet go with none of the sheet's options.
  auto noSheet = [&](CLI::Option* o) {
    // An exclusion works both ways, so it is enough to declare it on the option that replaces the
    // sheet. --palette, --transparent and --scale are not in the list and so may still be given
    // with --split or --gif.
    for (CLI::Option* s : {sheet, columns, margin, spacing, background, data, tileset})
      o->excludes(s);
    return o;
  };
  // Must exist before --gif is declared, which excludes it by pointer; together with noSheet this
  // keeps -o, --split and --gif apart from one another.
  auto* split = noSheet(
      exp->add_option("--split", ex.split, "Instead one PNG per object: DIR/NAME_000.png ...")
          ->type_name("DIR"));

  // An animated GIF instead of a sheet.
  auto* gif = noSheet(exp->add_option("--gif", ex.gif, "Instead the objects as an animated GIF")
                          ->type_name("ANIM.gif")
                          ->excludes(split));
  // Counted from 0, unlike the numbers that info prints: the object listed there as 5 is --first
  // 4.
  exp->add_option("--first", ex.first, "The first object of the GIF, counted from 0")
      ->type_name("K")
      ->check(CLI::Range(0, INT_MAX))
      ->needs(gif);
  exp->add_option("--count", ex.count, "Objects in the GIF at most")
      ->type_name("N")
      ->check(CLI::Range(1, INT_MAX))
      ->needs(gif);
  // A GIF holds a frame's delay as a 16-bit count of hundredths of a second, so the longest is
  // 65535 x 10 = 655350 ms.
  exp->add_option("--duration", ex.duration, "Milliseconds a frame, to the nearest 10 (100)")
      ->type_name("MS")
      ->check(CLI::Range(10, 655350))
      ->needs(gif);
  exp->add_option("--loop", ex.loop, "Times the GIF plays, 0 for ever (0)")
      ->type_name("N")
      ->check(CLI::Range(0, 65536))
      ->needs(gif);

  // The frame list's form and its animations.
  exp->add_option("--data-format", ex.dataFormat,
                  "The frame list's form: array (default), or hash keyed by the frames' names")
      ->type_name("F")
      ->check(CLI::IsMember({"array", "hash"}))
      ->needs(data);
  // An option bound to a vector would otherwise take the words after it as further values. With
  // extra arguments off each --tag takes one, so in "--tag walk:0-3 HERO.KYV" the file name is
  // left for OBJECTS.
  exp->add_option("--tag", ex.tags,
                  "An animation (Aseprite's frameTags), frames counted from 0; names the "
                  "frames 0, 1, ...; repeatable")
      ->type_name("NAME:FROM-TO")
      ->allow_extra_args(false)
      ->needs(data);

  ImportOptions im;
  CLI::App* imp = app.add_subcommand("import", "A picture cut into objects, row by row");
  // Optional to the parser even without --data, since only the import itself can tell whether a
  // frame list names the picture.
  imp->add_option("PICTURE", im.picture,
                  "A PNG or BMP picture (with --data, left out when the frame list names it)")
      ->type_name("");
  imp->add_option("-o", im.objects, "The object file to write")
      ->required()
      ->type_name("OBJECTS.KYV");
  auto* grid =
      imp->add_option("--grid", im.grid, "Cell size, even sides 2 to 64")->type_name("WxH");
  auto* imargin = imp->add_option("--margin", im.margin, "Pixels before the first cells")
                      ->type_name("M")
                      ->check(side);
  auto* ispacing =
      imp->add_option("--spacing", im.spacing, "Pixels between cells")->type_name("S")->check(side);
  // A frame list brings its own rectangles, so the three options that describe a regular grid are
  // refused beside it.
  imp->add_option("--data", im.data,
                  "Instead of --grid: the frames of a JSON frame list (as export --data "
                  "writes, or Aseprite and TexturePacker, multiatlas too), each an object of "
                  "its own whole size")
      ->type_name("FRAMES.json")
      ->excludes(grid)
      ->excludes(imargin)
      ->excludes(ispacing);
  // Not tied to --grid or --data, so --first and --count are accepted with either way of cutting.
  imp->add_option("--first", im.first, "First cell taken, counted from 0")
      ->type_name("K")
      ->check(CLI::Range(0, INT_MAX));
  imp->add_option("--count", im.count, "Cells taken at most")
      ->type_name("N")
      ->check(CLI::Range(1, INT_MAX));
  imp->add_option("--skip-empty", im.skipEmpty, "Drop cells that are all colour index I")
      ->type_name("I")
      ->check(index);
  imp->add_option("--palette", im.palette,
                  "Colours to match a picture without a palette to (default: NAME.SVP beside "
                  "the object file, DEFAULT.SVP or the built-in)")
      ->type_name("P");
  imp->add_option("--transparent", im.transparent,
                  "Index for pixels of alpha below 128 (default 0)")
      ->type_name("I")
      ->check(index);
  imp->add_option("--palette-out", im.paletteOut, "Also the picture's palette or the one used")
      ->type_name("OUT");

  // The picture's own colours.
  auto* own = imp->add_flag("--own-palette", im.ownPalette,
                            "The picture's own colours, written to --palette-out or NAME.SVP "
                            "beside the object file")
                  ->excludes("--palette");
  // Needs the flag: without --own-palette there is no reduction for a limit to apply to.
  imp->add_option("--colors", im.colours,
                  "With --own-palette: more colours are reduced to N (256), a clear one counted")
      ->type_name("N")
      ->check(CLI::Range(2, 256))
      ->needs(own);
  imp->add_flag("--dither", im.dither,
                "Floyd-Steinberg dithering where colours are matched or reduced");

  // from and to stay empty when not given, which PaletteFormatFor takes as the sign to go by the
  // extension.
  std::string in, out, from, to;
  CLI::App* pal = app.add_subcommand(
      "palette", "Converts a palette file; formats: " + kyvo::PaletteFormatNames() +
                     " (bmp and lbm only read), by extension");
  pal->add_option("IN", in, "The palette read")->required()->type_name("");
  pal->add_option("OUT", out, "The palette written")->required()->type_name("");
  pal->add_option("--from", from, "IN's format, whatever its extension")->type_name("F");
  pal->add_option("--to", to, "OUT's format, whatever its extension")->type_name("F");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The parser throws for help and version too, with exit code 0; app.exit prints their text.
    if (e.get_exit_code() == 0) return app.exit(e);  // --help, --version
    // Holds the subcommand if the parser had reached it, so the hint fits the mistake: a bad
    // option of export points to "kyvo-convert export --help", a missing subcommand to
    // "kyvo-convert --help".
    const auto chosen = app.get_subcommands();
    const std::string help = chosen.empty() ? "" : chosen[0]->get_name() + " ";
    std::cerr << "kyvo-convert: " << e.what() << " (see kyvo-convert " << help << "--help)\n";
    return UsageError;
  }
  try {
    // Each of the three is optional to the parser, so their joint absence is caught here, before
    // any file is read.
    if (exp->parsed() && ex.sheet.empty() && ex.split.empty() && ex.gif.empty())
      throw Failure{"export", "-o SHEET.png or --split DIR (or --gif ANIM.gif) is needed",
                    UsageError};
    // Info has already reported its failures file by file; only the exit code is left to set.
    if (info->parsed()) return Info(files) ? 0 : BadInput;
    if (exp->parsed()) Export(ex);
    if (imp->parsed()) Import(im);
    if (pal->parsed()) Palette(in, out, from, to);
    return 0;
  } catch (const Failure& f) {
    // The failure carries its own exit code, so a usage error found after parsing ends like one
    // found by the parser.
    Report(f);
    return f.code;
  } catch (const std::exception& e) {  // out of memory, or a library's own failure
    std::cerr << "kyvo-convert: " << e.what() << "\n";
    return BadInput;
  }
}
