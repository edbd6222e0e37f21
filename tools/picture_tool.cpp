// picture_tool: makes the game's five picture files and a contact sheet from the art sources,
// and turns an art source into a PNG and back so that art can be drawn in any image editor.
//
//   picture_tool pack ART_DIR OUT_DIR      the picture files, from ART_DIR/{pictures,figures,glyphs}
//   picture_tool sheet ART_DIR OUT.png     every picture, figure and glyph at 2x, numbered
//   picture_tool import IN.png OUT.txt     a 16-colour PNG as an art source
//   picture_tool export SOURCE.txt OUT.png an art source as an indexed PNG
//
// An art source is text: lines starting with "#" are comments, every other non-empty line is
// one pixel row of hex digits, one digit per pixel, each the colour number of that pixel.
// Faults are reported as "file:line: what" and end the run with status 1.

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/png_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int ExitFault = 1;
constexpr int ExitUsage = 2;
constexpr int ColourCount = 16;

using Faults = std::vector<std::string>;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> colours;  // colour numbers, row by row
};

// ---- the kinds of art ---------------------------------------------------------------------

struct ArtKind {
  const char* folder;  // below the art folder
  const char* noun;
  const char* plural;
  int width;
  int height;
  int highest;  // numbers run from 1 to here
};

const ArtKind Pictures{"pictures", "picture", "pictures", 69, 58, 39};
const ArtKind Figures{"figures", "figure", "figures", 16, 16, 2};
const ArtKind Glyphs{"glyphs", "glyph", "glyphs", 8, 16, 41};
const ArtKind* const ArtKinds[] = {&Pictures, &Figures, &Glyphs};

// All art of one kind that the art folder holds, by number.
struct ArtShelf {
  const ArtKind* kind;
  std::map<int, Image> images;
};
using ArtSet = std::vector<ArtShelf>;  // one shelf per kind, in the order of ArtKinds

const ArtShelf& ShelfOf(const ArtSet& art, const ArtKind& kind) {
  return *std::find_if(art.begin(), art.end(), [&](const ArtShelf& shelf) { return shelf.kind == &kind; });
}

// ---- reading an art source ----------------------------------------------------------------

// The size a source must have. A width or height of 0 is taken from the file itself: the
// first pixel row sets the width, the number of rows the height.
struct Shape {
  int width;
  int height;
  std::string what;  // "a glyph", for the fault reports
};

Shape ShapeOf(const ArtKind& kind) { return {kind.width, kind.height, std::string("a ") + kind.noun}; }

std::string Where(const fs::path& path, int line) {
  return path.string() + ":" + std::to_string(line) + ": ";
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

int ColourOfDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  return std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10;
}

std::string ShownCharacter(char c) {
  if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
  char code[8];
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
  return code;
}

// Appends one pixel row to the image, or reports why the line is not one. column is where
// the row begins in its line, counted from 1.
void AppendPixelRow(const std::string& where, std::string_view row, int column, const Shape& shape,
                    Image& image, Faults& faults) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(row[i]))) {
      faults.push_back(where + "column " + std::to_string(column + static_cast<int>(i)) + ": " +
                       ShownCharacter(row[i]) + " is not a colour digit (0-9, a-f)");
      return;
    }
  }
  if (static_cast<int>(row.size()) != image.width) {
    const std::string expected = shape.width > 0 ? shape.what + " is " + std::to_string(shape.width)
                                                 : "the first row has " + std::to_string(image.width);
    faults.push_back(where + "the row has " + std::to_string(row.size()) + " pixels, " + expected);
    return;
  }
  for (char digit : row) image.colours.push_back(static_cast<std::uint8_t>(ColourOfDigit(digit)));
}

// A source of the wrong size would otherwise report every one of its rows.
void AddFaultsOfFile(const fs::path& path, const Faults& fileFaults, Faults& faults) {
  constexpr std::size_t MostFaultsPerFile = 8;
  const std::size_t shown = std::min(fileFaults.size(), MostFaultsPerFile);
  faults.insert(faults.end(), fileFaults.begin(), fileFaults.begin() + static_cast<std::ptrdiff_t>(shown));
  if (fileFaults.size() > shown) {
    faults.push_back(path.string() + ": " + std::to_string(fileFaults.size() - shown) + " more faults");
  }
}

std::optional<Image> ReadArtSource(const fs::path& path, const Shape& shape, Faults& allFaults) {
  std::ifstream in(path);
  if (!in) {
    allFaults.push_back(path.string() + ": cannot be read");
    return std::nullopt;
  }
  Faults faults;
  Image image;
  image.width = shape.width;
  int rows = 0;
  int lineNumber = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::string_view row = Trimmed(line);
    if (row.empty() || row.front() == '#') continue;
    ++rows;
    if (shape.height > 0 && rows > shape.height) {
      if (rows == shape.height + 1) {
        faults.push_back(Where(path, lineNumber) + "a row too many, " + shape.what + " has " +
                         std::to_string(shape.height));
      }
      continue;
    }
    if (image.width == 0) image.width = static_cast<int>(row.size());
    const int column = static_cast<int>(row.data() - line.data()) + 1;
    AppendPixelRow(Where(path, lineNumber), row, column, shape, image, faults);
  }
  if (rows == 0) {
    faults.push_back(path.string() + ": no pixel rows");
  } else if (shape.height > 0 && rows < shape.height) {
    faults.push_back(Where(path, lineNumber) + "only " + std::to_string(rows) + " rows, " + shape.what +
                     " has " + std::to_string(shape.height));
  }
  if (!faults.empty()) {
    AddFaultsOfFile(path, faults, allFaults);
    return std::nullopt;
  }
  image.height = rows;
  return image;
}

// ---- reading the art folder ---------------------------------------------------------------

std::vector<fs::path> SourceFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The number a file name starts with ("07-lamp.txt" is 7); -1 when it starts otherwise.
int LeadingNumber(const std::string& name) {
  constexpr std::size_t MostDigits = 4;
  std::size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
  if (digits == 0 || digits > MostDigits) return -1;
  return std::stoi(name.substr(0, digits));
}

bool NumberFits(const fs::path& path, int number, const ArtKind& kind, Faults& faults) {
  if (number < 0) {
    faults.push_back(path.string() + ": the file name must start with the " + kind.noun + "'s number");
    return false;
  }
  if (number < 1 || number > kind.highest) {
    faults.push_back(path.string() + ": " + kind.noun + " number " + std::to_string(number) +
                     " is outside 1.." + std::to_string(kind.highest));
    return false;
  }
  return true;
}

ArtShelf ReadShelf(const fs::path& folder, const ArtKind& kind, Faults& faults) {
  ArtShelf shelf{&kind, {}};
  std::map<int, fs::path> drawnIn;
  for (const fs::path& path : SourceFilesIn(folder)) {
    const int number = LeadingNumber(path.filename().string());
    if (!NumberFits(path, number, kind, faults)) continue;
    const auto [earlier, fresh] = drawnIn.emplace(number, path);
    if (!fresh) {
      faults.push_back(path.string() + ": " + kind.noun + " " + std::to_string(number) + " is drawn in " +
                       earlier->second.filename().string() + " already");
      continue;
    }
    if (auto image = ReadArtSource(path, ShapeOf(kind), faults)) shelf.images.emplace(number, std::move(*image));
  }
  return shelf;
}

ArtSet ReadArt(const fs::path& artFolder, Faults& faults) {
  ArtSet art;
  if (!fs::is_directory(artFolder)) faults.push_back(artFolder.string() + ": no such art folder");
  for (const ArtKind* kind : ArtKinds) art.push_back(ReadShelf(artFolder / kind->folder, *kind, faults));
  return art;
}

// "3, 7, 10-39"
std::string NumberRanges(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    std::size_t end = i;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (end > i) text += "-" + std::to_string(numbers[end]);
    i = end + 1;
  }
  return text;
}

// Art still being drawn must not break the build: its slots stay empty, with a warning.
void WarnAboutMissingArt(const ArtSet& art) {
  for (const ArtShelf& shelf : art) {
    std::vector<int> missing;
    for (int number = 1; number <= shelf.kind->highest; ++number) {
      if (!shelf.images.contains(number)) missing.push_back(number);
    }
    if (!missing.empty()) {
      std::cerr << "picture_tool: warning: no art yet for " << shelf.kind->plural << " " << NumberRanges(missing)
                << "; their slots stay empty\n";
    }
  }
}

bool ReportFaults(const Faults& faults) {
  for (const std::string& fault : faults) std::cerr << fault << "\n";
  return !faults.empty();
}

// ---- the picture files --------------------------------------------------------------------

constexpr std::uint8_t MemoryImageMarker = 0xFD;
constexpr std::size_t MemoryImageHeaderBytes = 7;
constexpr std::size_t PictureStride = 2094;
constexpr std::size_t GlyphStride = 134;

// A file holds pictures first..last of one kind, picture k at data offset (k - first) * stride.
struct PictureFile {
  const char* name;
  const ArtKind* kind;
  int first;
  int last;
  std::size_t stride;
};

// A figure file holds its one figure and nothing else, so its stride is the figure's size.
const PictureFile PictureFiles[] = {
    {"PLAATJES.ZV", &Pictures, 1, 27, PictureStride},
    {"PLAATJE2.ZV", &Pictures, 28, 39, PictureStride},
    {"POP1.ZV", &Figures, 1, 1, console::PictureBytes(Figures.width, Figures.height)},
    {"POP2.ZV", &Figures, 2, 2, console::PictureBytes(Figures.width, Figures.height)},
    {"CHARSET.ZV", &Glyphs, 1, 41, GlyphStride},
};

// The strides up to the last picture present; a missing picture leaves its stride zero, which
// the loader reads as a picture of width 0.
std::vector<std::uint8_t> DataPart(const PictureFile& file, const ArtShelf& shelf) {
  std::vector<std::uint8_t> data;
  for (int number = file.first; number <= file.last; ++number) {
    const auto found = shelf.images.find(number);
    if (found == shelf.images.end()) continue;
    const Image& image = found->second;
    const auto picture = console::EncodePicture(image.width, image.height, image.colours.data());
    const std::size_t offset = static_cast<std::size_t>(number - file.first) * file.stride;
    data.resize(offset + file.stride, 0);
    std::copy(picture.begin(), picture.end(), data.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return data;
}

// Marker, segment and offset of the saved memory (both 0), length, then the data.
std::vector<std::uint8_t> MemoryImage(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> bytes = {MemoryImageMarker, 0, 0, 0, 0, static_cast<std::uint8_t>(data.size() & 0xFF),
                                     static_cast<std::uint8_t>(data.size() >> 8)};
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

bool WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) std::cerr << path.string() << ": cannot be written\n";
  return static_cast<bool>(out);
}

int Pack(const fs::path& artFolder, const fs::path& outFolder) {
  Faults faults;
  const ArtSet art = ReadArt(artFolder, faults);
  if (ReportFaults(faults)) return ExitFault;
  WarnAboutMissingArt(art);
  std::error_code error;
  fs::create_directories(outFolder, error);
  bool written = true;
  for (const PictureFile& file : PictureFiles) {
    written = WriteBytes(outFolder / file.name, MemoryImage(DataPart(file, ShelfOf(art, *file.kind)))) && written;
  }
  return written ? 0 : ExitFault;
}

// ---- PNG files ----------------------------------------------------------------------------

constexpr int RgbChannels = 3;

struct Rgb {
  std::uint8_t red, green, blue;
};

bool SameColour(Rgb a, const console::PaletteColour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

int NearestColour(Rgb rgb) {
  int nearest = 0;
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
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

bool WriteRgbPng(const fs::path& path, int width, int height, const std::vector<std::uint8_t>& rgb) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(width);
  png.height = static_cast<png_uint_32>(height);
  png.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&png, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  if (!written) std::cerr << path.string() << ": cannot be written: " << png.message << "\n";
  return written;
}

// Pixel value = colour number, in the standard palette.
bool WriteIndexedPng(const fs::path& path, const Image& image) {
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
  const bool paletted = (png.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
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
      const std::uint8_t* pixel = &rgba[(static_cast<std::size_t>(y) * image.width + x) * RgbaChannels];
      const Rgb rgb{pixel[0], pixel[1], pixel[2]};
      const std::string at = path.string() + ": pixel (" + std::to_string(x) + "," + std::to_string(y) + ") ";
      if (pixel[3] != Opaque) {
        faults.push_back(at + "is transparent; pictures have no transparency");
        return std::nullopt;
      }
      const int colour = NearestColour(rgb);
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

// The comment lines an existing source starts with, so that an import keeps its description.
std::vector<std::string> LeadingComments(const fs::path& path) {
  std::vector<std::string> comments;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = Trimmed(line);
    if (text.empty()) continue;
    if (text.front() != '#') break;
    comments.emplace_back(text);
  }
  return comments;
}

// The kind a source is drawn for, told by the folder it lies in.
const ArtKind* KindOfFolder(const fs::path& source) {
  const std::string folder = source.parent_path().filename().string();
  for (const ArtKind* kind : ArtKinds) {
    if (folder == kind->folder) return kind;
  }
  return nullptr;
}

std::string PixelRow(const Image& image, int y) {
  constexpr char Digits[] = "0123456789abcdef";
  std::string row;
  for (int x = 0; x < image.width; ++x) row += Digits[image.colours[static_cast<std::size_t>(y) * image.width + x]];
  return row;
}

bool WriteArtSource(const fs::path& path, const std::vector<std::string>& comments, const Image& image) {
  std::string text;
  for (const std::string& comment : comments) text += comment + "\n";
  for (int y = 0; y < image.height; ++y) text += PixelRow(image, y) + "\n";
  return WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// "# 07 lamp: imported from lamp.png" for a new source "07-lamp.txt".
std::string FirstDescription(const fs::path& sourcePath, const fs::path& pngPath) {
  std::string subject = sourcePath.stem().string();
  const std::size_t dash = subject.find('-');
  if (dash != std::string::npos && LeadingNumber(subject) >= 0) subject[dash] = ' ';
  return "# " + subject + ": imported from " + pngPath.filename().string();
}

int Import(const fs::path& pngPath, const fs::path& sourcePath) {
  Faults faults;
  const std::optional<Image> image = ReadPng(pngPath, faults);
  if (ReportFaults(faults)) return ExitFault;
  const ArtKind* kind = KindOfFolder(sourcePath);
  if (kind != nullptr && (image->width != kind->width || image->height != kind->height)) {
    std::cerr << pngPath.string() << ": " << image->width << " x " << image->height << " pixels, but a "
              << kind->noun << " is " << kind->width << " x " << kind->height << "\n";
    return ExitFault;
  }
  std::vector<std::string> comments = LeadingComments(sourcePath);
  if (comments.empty()) comments.push_back(FirstDescription(sourcePath, pngPath));
  return WriteArtSource(sourcePath, comments, *image) ? 0 : ExitFault;
}

int Export(const fs::path& sourcePath, const fs::path& pngPath) {
  Faults faults;
  const ArtKind* kind = KindOfFolder(sourcePath);
  const Shape shape = kind != nullptr ? ShapeOf(*kind) : Shape{0, 0, "the picture"};
  const std::optional<Image> image = ReadArtSource(sourcePath, shape, faults);
  if (ReportFaults(faults)) return ExitFault;
  return WriteIndexedPng(pngPath, *image) ? 0 : ExitFault;
}

// ---- the contact sheet --------------------------------------------------------------------

constexpr int SheetScale = 2;
constexpr int SheetMargin = 16;
constexpr int CellGap = 14;
constexpr int LabelGap = 4;
constexpr int SectionGap = 28;
constexpr int PicturesPerRow = 8;
constexpr int ActualSize = 1;
constexpr Rgb Background{0x30, 0x30, 0x30};
constexpr Rgb FrameColour{0x58, 0x58, 0x58};
constexpr Rgb LabelColour{0xC8, 0xC8, 0xC8};
constexpr Rgb MissingColour{0x78, 0x78, 0x78};

// A 3 x 5 digit font for the labels: one row per entry, bit 2 the leftmost pixel.
constexpr int DigitWidth = 3;
constexpr int DigitHeight = 5;
constexpr std::uint8_t DigitRows[10][DigitHeight] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};
constexpr int LabelHeight = DigitHeight * SheetScale;

struct Canvas {
  int width;
  int height;
  std::vector<std::uint8_t> rgb;
};

Canvas BlankCanvas(int width, int height) {
  Canvas canvas{width, height, {}};
  for (int i = 0; i < width * height; ++i) canvas.rgb.insert(canvas.rgb.end(), {Background.red, Background.green, Background.blue});
  return canvas;
}

void Plot(Canvas& canvas, int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= canvas.width || y >= canvas.height) return;
  std::uint8_t* pixel = &canvas.rgb[(static_cast<std::size_t>(y) * canvas.width + x) * RgbChannels];
  pixel[0] = colour.red;
  pixel[1] = colour.green;
  pixel[2] = colour.blue;
}

void FillBlock(Canvas& canvas, int x, int y, int width, int height, Rgb colour) {
  for (int dy = 0; dy < height; ++dy) {
    for (int dx = 0; dx < width; ++dx) Plot(canvas, x + dx, y + dy, colour);
  }
}

// A one-pixel frame just outside the area, so that black edges of the art can be seen.
void DrawFrame(Canvas& canvas, int x, int y, int width, int height, Rgb colour) {
  FillBlock(canvas, x - 1, y - 1, width + 2, 1, colour);
  FillBlock(canvas, x - 1, y + height, width + 2, 1, colour);
  FillBlock(canvas, x - 1, y, 1, height, colour);
  FillBlock(canvas, x + width, y, 1, height, colour);
}

void DrawImage(Canvas& canvas, const Image& image, int x, int y, int scale) {
  for (int row = 0; row < image.height; ++row) {
    for (int column = 0; column < image.width; ++column) {
      const auto& p = console::Palette[image.colours[static_cast<std::size_t>(row) * image.width + column]];
      FillBlock(canvas, x + column * scale, y + row * scale, scale, scale, {p.red, p.green, p.blue});
    }
  }
}

void DrawNumber(Canvas& canvas, int number, int x, int y, Rgb colour) {
  for (char digit : std::to_string(number)) {
    for (int row = 0; row < DigitHeight; ++row) {
      for (int column = 0; column < DigitWidth; ++column) {
        if (DigitRows[digit - '0'][row] & (4 >> column)) {
          FillBlock(canvas, x + column * SheetScale, y + row * SheetScale, SheetScale, SheetScale, colour);
        }
      }
    }
    x += (DigitWidth + 1) * SheetScale;
  }
}

int CellWidth(const ArtKind& kind) { return kind.width * SheetScale + CellGap; }
int CellHeight(const ArtKind& kind) { return kind.height * SheetScale + LabelGap + LabelHeight + CellGap; }
int RowsOf(const ArtKind& kind, int perRow) { return (kind.highest + perRow - 1) / perRow; }

// The kind's art in a grid, each with its number below; a missing one as an empty frame.
// Returns the y below the grid.
int DrawShelf(Canvas& canvas, const ArtShelf& shelf, int perRow, int top) {
  const ArtKind& kind = *shelf.kind;
  const int artWidth = kind.width * SheetScale, artHeight = kind.height * SheetScale;
  for (int number = 1; number <= kind.highest; ++number) {
    const int x = SheetMargin + (number - 1) % perRow * CellWidth(kind);
    const int y = top + (number - 1) / perRow * CellHeight(kind);
    const auto found = shelf.images.find(number);
    const bool present = found != shelf.images.end();
    DrawFrame(canvas, x, y, artWidth, artHeight, present ? FrameColour : MissingColour);
    if (present) DrawImage(canvas, found->second, x, y, SheetScale);
    DrawNumber(canvas, number, x, y + artHeight + LabelGap, present ? LabelColour : MissingColour);
  }
  return top + RowsOf(kind, perRow) * CellHeight(kind);
}

// The glyph a character of a bitmap text is drawn with; 0 is the blank.
int GlyphOf(char c) {
  constexpr int FirstDigitGlyph = 27, PeriodGlyph = 37;
  constexpr std::string_view Marks = ".,!?:";
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= '0' && c <= '9') return c - '0' + FirstDigitGlyph;
  const auto mark = Marks.find(c);
  return mark == std::string_view::npos ? 0 : PeriodGlyph + static_cast<int>(mark);
}

// A line of text in the glyphs on black, as the game shows it. Returns the y below it.
int DrawSampleText(Canvas& canvas, const ArtShelf& glyphs, std::string_view text, int scale, int top) {
  const int cellWidth = Glyphs.width * scale, cellHeight = Glyphs.height * scale;
  FillBlock(canvas, SheetMargin, top, static_cast<int>(text.size()) * cellWidth, cellHeight, {0, 0, 0});
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto found = glyphs.images.find(GlyphOf(text[i]));
    if (found != glyphs.images.end()) {
      DrawImage(canvas, found->second, SheetMargin + static_cast<int>(i) * cellWidth, top, scale);
    }
  }
  return top + cellHeight + CellGap;
}

constexpr std::string_view SampleTexts[] = {
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 .,!?:",
    "ROWDELL MCGORRIN MEETS BLANKO! WHO WINS? LIVES: 3, ROOM 12.",
};

int SheetWidth() {
  const int picturesWidth = PicturesPerRow * CellWidth(Pictures);
  const int glyphsWidth = Glyphs.highest * CellWidth(Glyphs);
  return SheetMargin * 2 + std::max(picturesWidth, glyphsWidth) - CellGap;
}

int SheetHeight() {
  const int samples = static_cast<int>(std::size(SampleTexts));
  return SheetMargin + RowsOf(Pictures, PicturesPerRow) * CellHeight(Pictures) + SectionGap +
         CellHeight(Figures) + SectionGap + CellHeight(Glyphs) + SectionGap +
         samples * (Glyphs.height * (ActualSize + SheetScale) + 2 * CellGap) + SheetMargin;
}

int Sheet(const fs::path& artFolder, const fs::path& pngPath) {
  Faults faults;
  const ArtSet art = ReadArt(artFolder, faults);
  if (ReportFaults(faults)) return ExitFault;
  Canvas canvas = BlankCanvas(SheetWidth(), SheetHeight());
  int y = SheetMargin;
  y = DrawShelf(canvas, ShelfOf(art, Pictures), PicturesPerRow, y) + SectionGap;
  y = DrawShelf(canvas, ShelfOf(art, Figures), Figures.highest, y) + SectionGap;
  y = DrawShelf(canvas, ShelfOf(art, Glyphs), Glyphs.highest, y) + SectionGap;
  for (std::string_view text : SampleTexts) y = DrawSampleText(canvas, ShelfOf(art, Glyphs), text, ActualSize, y);
  for (std::string_view text : SampleTexts) y = DrawSampleText(canvas, ShelfOf(art, Glyphs), text, SheetScale, y);
  return WriteRgbPng(pngPath, canvas.width, canvas.height, canvas.rgb) ? 0 : ExitFault;
}

// ---- the command line ---------------------------------------------------------------------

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
