/*
 * Converts between art sources and 16-colour PNGs, and writes plain RGB or RGBA pixel buffers as
 * PNG files. Import takes a PNG through ReadPng, which turns each pixel into a colour number,
 * checks the size against the kind of art and writes the text source; Export goes the other way,
 * from ReadArtSource to WriteIndexedPng. Reading faults gather in a Faults list, which has to be
 * checked before the optional image is used, while writing faults go straight to stderr.
 */
#include "tools/art/png_images.h"

#include <png.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "console/files/png_file.h"
#include "tools/art/art_sources.h"

namespace fs = std::filesystem;

namespace {

constexpr int ColourCount = 16;

// ---- PNG files ----------------------------------------------------------------------------

bool SameColour(Rgb a, const console::PaletteColour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Compares squared distances in RGB, so a difference of (3, 4, 0) counts as 25 and no root is
// needed. On a tie the lower colour number wins, because only a strictly smaller distance replaces
// the best so far.
int NearestColour(Rgb rgb) {
  int nearest = 0;
  // A negative distance means that no colour has been tried yet, so colour 0 is taken first
  // whatever its distance.
  int nearestDistance = -1;
  for (int colour = 0; colour < ColourCount; ++colour) {
    const auto& p = console::Palette[colour];
    const int dr = rgb.red - p.red, dg = rgb.green - p.green, db = rgb.blue - p.blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (nearestDistance < 0 || distance < nearestDistance) {
      nearest = colour;
      nearestDistance = distance;
    }
  }
  return nearest;
}

std::string HexColour(Rgb rgb) {
  // Six hex digits and the closing zero need seven bytes; each channel is one byte, so it never
  // prints more than two digits.
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

}  // namespace

namespace {

// The caller must supply width x height x channels bytes, since the size of the vector is not
// checked here.
bool WriteTrueColourPng(const fs::path& path, int width, int height, png_uint_32 format,
                        const std::vector<std::uint8_t>& pixels) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = format;
  // The row stride of 0 tells libpng that the rows follow each other without padding.
  const bool written = png_image_write_to_file(&png, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
  if (!written) std::cerr << path.string() << ": cannot be written: " << png.message << "\n";
  return written;
}

}  // namespace

bool WriteRgbPng(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  return WriteTrueColourPng(path, width, height, PNG_FORMAT_RGB, rgb);
}

bool WriteRgbaPng(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
  return WriteTrueColourPng(path, width, height, PNG_FORMAT_RGBA, rgba);
}

namespace {

// Pixel value = colour number, in the standard palette.
bool WriteIndexedPng(const fs::path& path, const Image& image) {
  // libpng expects the entries as consecutive red, green, blue bytes for this format, so colour 5
  // starts at byte 15.
  std::uint8_t colourMap[ColourCount * RgbChannels];
  for (int colour = 0; colour < ColourCount; ++colour) {
    colourMap[colour * RgbChannels + 0] = console::Palette[colour].red;
    colourMap[colour * RgbChannels + 1] = console::Palette[colour].green;
    colourMap[colour * RgbChannels + 2] = console::Palette[colour].blue;
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = ColourCount;
  const bool written =
      png_image_write_to_file(&png, path.c_str(), 0, image.colours.data(), 0, colourMap) != 0;
  if (!written) std::cerr << path.string() << ": cannot be written: " << png.message << "\n";
  return written;
}

// The colour numbers of a PNG. A palette image may use any palette: each entry counts as the
// nearest of the 16 colours. A true-colour image must use the 16 colours exactly, so that
// smoothed edges from an editor are caught here rather than packed as stray colours.
std::optional<Image> ReadPng(const fs::path& path, Faults& faults) {
  constexpr int RgbaChannels = 4;
  constexpr std::uint8_t Opaque = 255;
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&png, path.c_str()) == 0) {
    faults.push_back(path.string() + ": not a readable PNG: " + png.message);
    return std::nullopt;
  }
  // Has to be noted before the next line replaces the file's own format with the one asked for.
  const bool paletted = (png.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
  // libpng converts whatever the file holds to four bytes per pixel, so one loop serves every kind
  // of PNG. PNG_IMAGE_SIZE depends on this format, so it must be set before the buffer is sized.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(png));
  if (png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) == 0) {
    faults.push_back(path.string() + ": not a readable PNG: " + png.message);
    png_image_free(&png);
    return std::nullopt;
  }
  Image image;
  image.width = static_cast<int>(png.width);
  image.height = static_cast<int>(png.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // The row offset is computed as size_t so that a large image cannot overflow int. In an
      // image 69 wide, pixel (2,1) is number 71 and starts at byte 284.
      const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * image.width + x) * RgbaChannels];
      const Rgb rgb{pixel[0], pixel[1], pixel[2]};
      const std::string at = path.string() + ": pixel (" + std::to_string(x) + "," + std::to_string(y) + ") ";
      // Partial opacity is refused too, even 254. The first bad pixel ends the reading, so an
      // image yields one fault at most.
      if (pixel[3] != Opaque) {
        faults.push_back(at + "is transparent; pictures have no transparency");
        return std::nullopt;
      }
      const int colour = NearestColour(rgb);
      // Testing the nearest colour is enough: an exact match has distance 0, so it would have been
      // the one chosen.
      if (!paletted && !SameColour(rgb, console::Palette[colour])) {
        faults.push_back(at + "has colour " + HexColour(rgb) + ", which is not one of the 16 colours");
        return std::nullopt;
      }
      image.colours.push_back(static_cast<std::uint8_t>(colour));
    }
  }
  return image;
}

// ---- import and export --------------------------------------------------------------------

// "# 07 lamp: imported from lamp.png" for a new source "07-lamp.txt".
std::string FirstDescription(const fs::path& sourcePath, const fs::path& pngPath) {
  std::string subject = sourcePath.stem().string();
  const std::size_t dash = subject.find('-');
  // Only the first dash after a leading number becomes a space; a name without such a number keeps
  // its dashes.
  if (dash != std::string::npos && LeadingNumber(subject) >= 0) subject[dash] = ' ';
  return "# " + subject + ": imported from " + pngPath.filename().string();
}

}  // namespace

int Import(const fs::path& pngPath, const fs::path& sourcePath) {
  Faults faults;
  const std::optional<Image> image = ReadPng(pngPath, faults);
  // ReadPng adds a fault whenever it returns no image, so the image can be dereferenced from here
  // on.
  if (ReportFaults(faults)) return ExitFault;
  const ArtKind* kind = KindOfFolder(sourcePath);
  // Outside the folders of the known kinds there is no set size, and an image of any size is
  // accepted.
  if (kind != nullptr && (image->width != kind->width || image->height != kind->height)) {
    std::cerr << pngPath.string() << ": " << image->width << " x " << image->height << " pixels, but a "
              << kind->noun << " is " << kind->width << " x " << kind->height << "\n";
    return ExitFault;
  }
  // Must come before WriteArtSource, which writes to this same path; afterwards the old
  // description would be gone.
  std::vector<std::string> comments = LeadingComments(sourcePath);
  if (comments.empty()) comments.push_back(FirstDescription(sourcePath, pngPath));
  return WriteArtSource(sourcePath, comments, *image) ? 0 : ExitFault;
}

int Export(const fs::path& sourcePath, const fs::path& pngPath) {
  Faults faults;
  const ArtKind* kind = KindOfFolder(sourcePath);
  // Zeros leave the width and height to be taken from the source itself when its folder names no
  // kind.
  const Shape shape = kind != nullptr ? ShapeOf(*kind) : Shape{0, 0, "the picture"};
  const std::optional<Image> image = ReadArtSource(sourcePath, shape, faults);
  if (ReportFaults(faults)) return ExitFault;
  return WriteIndexedPng(pngPath, *image) ? 0 : ExitFault;
}
