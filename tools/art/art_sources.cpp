/*
 * Reads the text drawings of an art folder into images grouped by kind, and writes images back in
 * the same text form. ReadArt walks the kinds in ArtKinds, lists the .txt files in the folder of
 * each, takes the number from the file name and parses the rows into a shelf. Problems are
 * collected as lines in a Faults list handed down through the calls, so one run can report several
 * bad files and the caller decides whether to stop. Shelves point at the kind constants defined
 * here and are found again by that address.
 */
#include "tools/art/art_sources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

const ArtKind Pictures{PictureBank::Pictures, "pictures", "picture", "pictures", PictureWidth, PictureHeight, PictureCount};
const ArtKind Figures{PictureBank::Figures, "figures", "figure", "figures", FigureWidth, FigureHeight, FigureCount};
const ArtKind Glyphs{PictureBank::Glyphs, "glyphs", "glyph", "glyphs", GlyphWidth, GlyphHeight, GlyphCount};
const ArtKind* const ArtKinds[3] = {&Pictures, &Figures, &Glyphs};

const ArtKind& ArtKindOf(PictureBank bank) {
  for (const ArtKind* kind : ArtKinds) {
    if (kind->bank == bank) return *kind;
  }
  // A bank that matches no kind falls back to the pictures, so the caller still gets a valid
  // reference.
  return Pictures;
}

// Compares addresses, not contents, so kind has to be one of the shared constants and not a copy.
// The art must hold a shelf of that kind, as a set from ReadArt does, because the search result is
// dereferenced directly.
const ArtShelf& ShelfOf(const ArtSet& art, const ArtKind& kind) {
  return *std::find_if(art.begin(), art.end(), [&](const ArtShelf& shelf) { return shelf.kind == &kind; });
}

// ---- reading an art source ----------------------------------------------------------------

Shape ShapeOf(const ArtKind& kind) { return {kind.width, kind.height, std::string("a ") + kind.noun}; }

namespace {

std::string Where(const fs::path& path, int line) {
  return path.string() + ":" + std::to_string(line) + ": ";
}

std::string_view Trimmed(std::string_view text) {
  // The carriage return is in the set so that a file with CRLF line ends yields the same rows
  // where the stream leaves it in the line.
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Expects a hex digit, which AppendPixelRow has checked beforehand. 'C' is lowered to 'c', and 'c'
// - 'a' + 10 gives 12.
int ColourOfDigit(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  return std::tolower(static_cast<unsigned char>(digit)) - 'a' + 10;
}

std::string ShownCharacter(char c) {
  if (std::isprint(static_cast<unsigned char>(c))) return std::string("'") + c + "'";
  char code[8];
  // An unprintable character is shown by its byte value, so a tab inside a row reads 0x09.
  std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned char>(c));
  return code;
}

// Appends one pixel row to the image, or reports why the line is not one. column is where
// the row begins in its line, counted from 1.
void AppendPixelRow(const std::string& where, std::string_view row, int column, const Shape& shape,
                    Image& image, Faults& faults) {
  // The whole row is checked before a pixel is appended, so a rejected row adds nothing to the
  // image. A row that begins in column 3 with a bad character at index 4 is reported at column 7.
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(row[i]))) {
      faults.push_back(where + "column " + std::to_string(column + static_cast<int>(i)) + ": " +
                       ShownCharacter(row[i]) + " is not a colour digit (0-9, a-f)");
      return;
    }
  }
  if (static_cast<int>(row.size()) != image.width) {
    // With a free width the first row is the measure, so the message refers to that row instead of
    // the kind of art.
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
  // Eleven faults in a file give eight lines and then "3 more faults".
  if (fileFaults.size() > shown) {
    faults.push_back(path.string() + ": " + std::to_string(fileFaults.size() - shown) + " more faults");
  }
}

}  // namespace

std::optional<Image> ReadArtSource(const fs::path& path, const Shape& shape, Faults& allFaults) {
  std::ifstream in(path);
  if (!in) {
    allFaults.push_back(path.string() + ": cannot be read");
    return std::nullopt;
  }
  // Kept apart from allFaults so that they can be capped for this file, and so that faults of
  // earlier files do not make this one fail.
  Faults faults;
  Image image;
  image.width = shape.width;
  int rows = 0;
  int lineNumber = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++lineNumber;
    const std::string_view row = Trimmed(line);
    // The line is trimmed first, so an indented "#" starts a comment too. Skipped lines still
    // count in lineNumber, but not in rows.
    if (row.empty() || row.front() == '#') continue;
    ++rows;
    if (shape.height > 0 && rows > shape.height) {
      // rows goes on counting past the limit, so this holds once and further rows are passed over
      // silently.
      if (rows == shape.height + 1) {
        faults.push_back(Where(path, lineNumber) + "a row too many, " + shape.what + " has " +
                         std::to_string(shape.height));
      }
      continue;
    }
    // The row is not empty here, so a free width is settled by the first row and later rows are
    // measured against it.
    if (image.width == 0) image.width = static_cast<int>(row.size());
    // row is a view into line, so the pointer difference is the number of characters trimmed in
    // front: two leading spaces give column 3.
    const int column = static_cast<int>(row.data() - line.data()) + 1;
    AppendPixelRow(Where(path, lineNumber), row, column, shape, image, faults);
  }
  if (rows == 0) {
    faults.push_back(path.string() + ": no pixel rows");
  } else if (shape.height > 0 && rows < shape.height) {
    // lineNumber now stands at the last line of the file, which is where the missing rows would
    // follow.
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

namespace {

std::vector<fs::path> SourceFilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // Directory order is unspecified. Sorting keeps the order of the faults stable, and also which
  // of two files with the same number counts as the first.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int LeadingNumber(const std::string& name) {
  constexpr std::size_t MostDigits = 4;
  std::size_t digits = 0;
  while (digits < name.size() && std::isdigit(static_cast<unsigned char>(name[digits]))) ++digits;
  // The limit of four digits keeps std::stoi well inside the range of int; "12345-x.txt" gives -1.
  if (digits == 0 || digits > MostDigits) return -1;
  return std::stoi(name.substr(0, digits));
}

namespace {

bool NumberFits(const fs::path& path, int number, const ArtKind& kind, Faults& faults) {
  // LeadingNumber's -1 gets a message of its own; a 0, as from "00-x.txt", goes on to the range
  // check.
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
    // emplace leaves an existing entry alone, so earlier then refers to the first file. The number
    // is taken before the source is read, so a second file counts as a duplicate even when the
    // first one has faults.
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

}  // namespace

ArtSet ReadArt(const fs::path& artFolder, Faults& faults) {
  ArtSet art;
  if (!fs::is_directory(artFolder)) faults.push_back(artFolder.string() + ": no such art folder");
  // Runs even when the folder is missing, so that the set has a shelf for each kind and ShelfOf
  // finds it.
  for (const ArtKind* kind : ArtKinds) art.push_back(ReadShelf(artFolder / kind->folder, *kind, faults));
  return art;
}

namespace {

// "3, 7, 10-39"
std::string NumberRanges(const std::vector<int>& numbers) {
  std::string text;
  for (std::size_t i = 0; i < numbers.size();) {
    // end moves to the last number of the run that begins at i, which needs the numbers in
    // ascending order. For 3, 4, 5, 9 the first pass writes "3-5" and the second "9".
    std::size_t end = i;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
    if (!text.empty()) text += ", ";
    text += std::to_string(numbers[i]);
    if (end > i) text += "-" + std::to_string(numbers[end]);
    i = end + 1;
  }
  return text;
}

}  // namespace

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

// ---- writing the sources ------------------------------------------------------------------

std::vector<std::string> LeadingComments(const fs::path& path) {
  std::vector<std::string> comments;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string_view text = Trimmed(line);
    // Blank lines between the comments are dropped; the first pixel row ends the search, so
    // comments further down are not returned.
    if (text.empty()) continue;
    if (text.front() != '#') break;
    comments.emplace_back(text);
  }
  return comments;
}

const ArtKind* KindOfFolder(const fs::path& source) {
  // Just the name of the direct parent folder counts: art/glyphs/05-e.txt is told by "glyphs".
  const std::string folder = source.parent_path().filename().string();
  for (const ArtKind* kind : ArtKinds) {
    if (folder == kind->folder) return kind;
  }
  return nullptr;
}

namespace {

std::string PixelRow(const Image& image, int y) {
  constexpr char Digits[] = "0123456789abcdef";
  std::string row;
  // The colour number indexes Digits directly, so it must be 0 to 15, as ReadArtSource produces;
  // 11 is written as b.
  for (int x = 0; x < image.width; ++x) row += Digits[image.colours[static_cast<std::size_t>(y) * image.width + x]];
  return row;
}

}  // namespace

bool WriteArtSource(const fs::path& path, const std::vector<std::string>& comments, const Image& image) {
  std::string text;
  // Comments are written as they are, so they must already begin with "#", as those from
  // LeadingComments do; otherwise they would be read back as pixel rows.
  for (const std::string& comment : comments) text += comment + "\n";
  for (int y = 0; y < image.height; ++y) text += PixelRow(image, y) + "\n";
  return WriteBytes(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}
