// picture_tool: makes the game's five picture files and a contact sheet from the art sources,
// and turns an art source into a PNG and back so that art can be drawn in any image editor.
//
//   picture_tool pack ART_DIR OUT_DIR      the picture files, from ART_DIR/{pictures,figures,glyphs}
//   picture_tool sheet ART_DIR OUT.png     every picture, figure and glyph at 2x, numbered
//   picture_tool import IN.png OUT.txt     a 16-colour PNG as an art source
//   picture_tool export SOURCE.txt OUT.png an art source as an indexed PNG
//   picture_tool icons ART_DIR OUT_DIR     the program's icons, OUT_DIR/hicolor/NxN/apps
//
// Art sources are described in tools/art/art_sources.h. Faults are reported as "file:line: what"
// and end the run with status 1; a wrong command line ends it with status 2. Each command
// lives in the file named for what it makes.
#include <filesystem>
#include <iostream>
#include <string_view>

#include "tools/art/contact_sheet.h"
#include "tools/art/faults.h"
#include "tools/art/icons.h"
#include "tools/art/picture_packing.h"
#include "tools/art/png_images.h"

namespace {

namespace fs = std::filesystem;

struct Command {
  const char* name;
  const char* arguments;
  int (*run)(const fs::path&, const fs::path&);
};

const Command Commands[] = {
    {"pack", "ART_DIR OUT_DIR", Pack},
    {"sheet", "ART_DIR OUT.png", Sheet},
    {"import", "IN.png OUT.txt", Import},
    {"export", "SOURCE.txt OUT.png", Export},
    {"icons", "ART_DIR OUT_DIR", Icons},
};

int Usage() {
  std::cerr << "usage:\n";
  for (const Command& command : Commands) std::cerr << "  picture_tool " << command.name << " " << command.arguments << "\n";
  return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr int ArgumentCount = 4;
  if (argc != ArgumentCount) return Usage();
  for (const Command& command : Commands) {
    if (std::string_view(argv[1]) == command.name) return command.run(argv[2], argv[3]);
  }
  return Usage();
}
