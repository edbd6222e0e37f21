/*
 * Reads the art, picks the figure numbered IconFigure and writes it as one PNG per entry of
 * IconSizes, enlarged by a whole factor and placed in a folder named after the size.
 */
#include "tools/art/icons.h"

#include <iostream>
#include <string>
#include <system_error>

#include "console/icon.h"
#include "present/program_icon.h"
#include "tools/art/art_sources.h"
#include "tools/art/faults.h"
#include "tools/art/png_images.h"

namespace fs = std::filesystem;

int Icons(const fs::path& artFolder, const fs::path& outFolder) {
  Faults faults;
  const ArtSet art = ReadArt(artFolder, faults);
  if (ReportFaults(faults)) return ExitFault;
  const auto& figures = ShelfOf(art, Figures).images;
  const auto figure = figures.find(IconFigure);
  if (figure == figures.end()) {
    std::cerr << (artFolder / Figures.folder).string() << ": no figure " << IconFigure << " to make the icons of\n";
    return ExitFault;
  }
  const Image& image = figure->second;
  bool written = true;
  for (const int size : IconSizes) {
    // The figure must be square and its width must divide the size: 16 goes into 48 three times,
    // but into 40 with 8 left over.
    if (image.width != image.height || size % image.width != 0) {
      std::cerr << "the icon figure of " << image.width << " x " << image.height << " does not fill " << size
                << " x " << size << " in whole pixels\n";
      return ExitFault;
    }
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    const fs::path apps = outFolder / "hicolor" / name / "apps";
    std::error_code error;
    fs::create_directories(apps, error);
    const console::Icon icon = console::MakeIcon(image.width, image.height, image.colours, size / image.width);
    // The call stands before && so that the remaining sizes are still written after one has
    // failed.
    written = WriteRgbaPng(apps / "snorvels.png", icon.width, icon.height, icon.rgba) && written;
  }
  return written ? 0 : ExitFault;
}
