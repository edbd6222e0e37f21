/*
 * Checks how picture files reach the three banks of the global picture store, and how drawing
 * takes them out again. Most tests write crafted files to a temporary folder, load them and
 * compare the slots byte for byte, or compare the headless screen after a draw. The store outlives
 * a test, so tests load it afresh before relying on it. Damaged content leaves slots empty at
 * load, whereas files that are missing or cannot be read, and draws outside the banks, end the
 * run; RunAndCatchStop catches that end for inspection.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "crafted_pictures.h"
#include "fatal_stop.h"
#include "present/picture_store.h"
#include "support/file_permissions.h"
#include "support/headless.h"

namespace {

// Lets the case tables name a bank as a plain value, because the banks themselves are different
// instances of one template.
enum class Bank { Pictures, Figures, Glyphs };

// With nullopt the slot must be marked unfilled. Otherwise it must be filled and begin with the
// picture's bytes; what lies behind them in the slot is not compared.
template <std::size_t SlotBytes, std::size_t Slots>
testing::AssertionResult BankSlotHolds(const PictureBankOf<SlotBytes, Slots>& bank, int slot,
                                       const std::optional<Bytes>& picture) {
  if (!picture) {
    if (bank.filled[slot]) return testing::AssertionFailure() << "slot " << slot << " is filled";
    return testing::AssertionSuccess();
  }
  if (!bank.filled[slot]) return testing::AssertionFailure() << "slot " << slot << " is empty";
  // The length comes from the picture alone, so an expected picture must never be longer than the
  // slot.
  if (!std::equal(picture->begin(), picture->end(), bank.bytes[slot].begin())) {
    return testing::AssertionFailure() << "slot " << slot << " holds another picture";
  }
  return testing::AssertionSuccess();
}

// Whether the slot holds these picture bytes, or (nullopt) was left empty.
testing::AssertionResult SlotHolds(Bank bank, int slot, const std::optional<Bytes>& picture) {
  switch (bank) {
    case Bank::Pictures: return BankSlotHolds(pictures.pictureBank, slot, picture);
    case Bank::Figures: return BankSlotHolds(pictures.figureBank, slot, picture);
    case Bank::Glyphs: return BankSlotHolds(pictures.glyphBank, slot, picture);
  }
  // Reached only by a value that is not one of the enumerators, and then the check fails.
  return testing::AssertionFailure();
}

// Both ends are included: GamePictures(1, 27) gives 27 pictures, with picture 1 at index 0.
std::vector<Bytes> GamePictures(int first, int last) {
  std::vector<Bytes> list;
  for (int n = first; n <= last; ++n) list.push_back(GamePicture(n));
  return list;
}

// Cuts bytes off the end. The count may not exceed the size, because the unsigned subtraction
// would wrap to a huge length.
Bytes Without(Bytes bytes, std::size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

// Adds no padding between the two. For the second part to start on a stride boundary, the first
// must be exactly a whole number of strides long.
Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Starts each test with a complete set of files, so a test only overwrites the file it is about.
// Load may be called again after a Write to see the effect of the new file.
class PictureLoading : public testing::Test {
 protected:
  void SetUp() override { folder.WriteGameFiles(); }
  void Load() { LoadPicturesFrom(folder.path()); }

  HeadlessConsole console;
  PictureFolder folder;
};

TEST_F(PictureLoading, EachFileFillsItsOwnSlotsFromItsStrides) {
  Load();
  // Picture, figure and glyph numbers start at 1 here. Glyph slot 0 is not filled from a file and
  // has its own test below.
  for (int n = 1; n <= PictureCount; ++n) EXPECT_TRUE(SlotHolds(Bank::Pictures, n, GamePicture(n)));
  for (int slot = 1; slot <= FigureCount; ++slot) EXPECT_TRUE(SlotHolds(Bank::Figures, slot, GameFigure(slot)));
  for (int slot = 1; slot <= GlyphCount; ++slot) EXPECT_TRUE(SlotHolds(Bank::Glyphs, slot, GameGlyph(slot)));
}

TEST_F(PictureLoading, LoadPicturesReadsTheCurrentFolder) {
  // The working folder belongs to the whole process, so it is put back straight after the load and
  // before any check.
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  LoadPictures();
  std::filesystem::current_path(before);
  EXPECT_TRUE(SlotHolds(Bank::Pictures, 1, GamePicture(1)));
  EXPECT_TRUE(SlotHolds(Bank::Glyphs, GlyphCount, GameGlyph(GlyphCount)));
}

TEST_F(PictureLoading, LoadingAgainForgetsWhatTheFilesNoLongerHold) {
  Load();
  // The new file holds no pictures at all. Slot 1 was filled by the first load, so it only comes
  // out empty if loading clears the banks instead of just overwriting them.
  folder.Write("PLAATJES.ZV", PictureFile({}));
  Load();
  EXPECT_TRUE(SlotHolds(Bank::Pictures, 1, std::nullopt));
}

// How much of "PLAATJES.ZV" reaches the store, for data parts of every shape.
TEST_F(PictureLoading, TheFirstFileFillsThePicturesItWhollyHolds) {
  const Bytes five = StridedData(GamePictures(1, 5), PictureStride);
  // Pictures 28 to 30 get the seeds 128 to 130, which differ from the game's own, so a surplus
  // picture that spilled into slot 28 would be noticed.
  std::vector<Bytes> thirty = GamePictures(1, 27);
  for (int k = 28; k <= 30; ++k) thirty.push_back(CraftedPicture(100 + k, PictureWidth, PictureHeight));
  // A picture counts only if all its bytes are there. Cutting two and a half strides from five
  // leaves two and a half, so two pictures load. A stated length of two strides and 100 bytes also
  // gives two, although the file holds five. Padding behind the last picture may be missing
  // without loss, and of thirty pictures only the first 27 are taken.
  const struct {
    const char* name;
    Bytes file;
    int filledThrough;  // slots 1..this hold GamePicture(n), the rest of 1..27 stay empty
  } cases[] = {
      {"three pictures", PictureFile(StridedData(GamePictures(1, 3), PictureStride)), 3},
      {"the last picture without its padding",
       PictureFile(Without(StridedData(GamePictures(1, 3), PictureStride), PictureStride - GamePicture(3).size())), 3},
      {"a file shorter than its length", Without(PictureFile(five), 5 * PictureStride / 2), 2},
      {"a length shorter than the file", PictureFile(five, 2 * PictureStride + 100), 2},
      {"an empty data part", PictureFile({}), 0},
      {"a header cut short", Bytes{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x10}, 0},
      {"an empty file", Bytes{}, 0},
      {"more pictures than its slots", PictureFile(StridedData(thirty, PictureStride)), 27},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("PLAATJES.ZV", c.file);
    Load();
    for (int n = 1; n < FirstSecondFilePicture; ++n) {
      EXPECT_TRUE(SlotHolds(Bank::Pictures, n, n <= c.filledThrough ? std::optional(GamePicture(n)) : std::nullopt));
    }
    // The second file is intact in each case, so its picture must stay in slot 28 however many
    // pictures the first file delivers.
    EXPECT_TRUE(SlotHolds(Bank::Pictures, FirstSecondFilePicture, GamePicture(FirstSecondFilePicture)));
  }
}

TEST_F(PictureLoading, PictureTwentyEightIsTheFirstOfTheSecondFile) {
  const struct {
    const char* name;
    Bytes secondFile;
    std::optional<Bytes> slot28;
  } cases[] = {
      {"second file with a picture", PictureFile(StridedData({CraftedPicture(200, 69, 58)}, PictureStride)),
       CraftedPicture(200, 69, 58)},
      {"second file empty", PictureFile({}), std::nullopt},
  };
  // The first file carries a 28th picture of its own, with seed 128. It must not land in slot 28,
  // not even when the second file is empty and leaves that slot free.
  std::vector<Bytes> twentyEight = GamePictures(1, 27);
  twentyEight.push_back(CraftedPicture(128, PictureWidth, PictureHeight));
  folder.Write("PLAATJES.ZV", PictureFile(StridedData(twentyEight, PictureStride)));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("PLAATJE2.ZV", c.secondFile);
    Load();
    EXPECT_TRUE(SlotHolds(Bank::Pictures, 27, GamePicture(27)));
    EXPECT_TRUE(SlotHolds(Bank::Pictures, FirstSecondFilePicture, c.slot28));
    // The second file has one picture at most, so slot 29 shows that nothing else moved up.
    EXPECT_TRUE(SlotHolds(Bank::Pictures, FirstSecondFilePicture + 1, std::nullopt));
  }
}

TEST_F(PictureLoading, APictureLoadsOnlyWhenItFitsItsSlot) {
  const Bytes second = GamePicture(2);
  // The pixel count alone does not decide what fits: 69 x 59 is 4071 pixels against 4176 for 72 x
  // 58, and is refused all the same. Sides may differ from the usual ones, as a 16 x 16 glyph is
  // accepted. The too-large picture is trimmed to exactly one stride so that the next picture
  // starts where the loader looks for slot 2. A refused picture or a padding stride still uses up
  // its slot number, so the pictures behind it keep theirs.
  const struct {
    const char* name;
    const char* file;
    Bytes fileBytes;
    Bank bank;
    int slot;
    std::optional<Bytes> expected;
  } cases[] = {
      {"72 x 58 fills a picture slot exactly", "PLAATJES.ZV",
       PictureFile(StridedData({CraftedPicture(1, 72, 58)}, PictureStride)), Bank::Pictures, 1, CraftedPicture(1, 72, 58)},
      {"73 x 58 is too wide", "PLAATJES.ZV",
       PictureFile(StridedData({CraftedPicture(1, 73, 58)}, PictureStride)), Bank::Pictures, 1, std::nullopt},
      {"69 x 59 is too high", "PLAATJES.ZV",
       PictureFile(StridedData({CraftedPicture(1, 69, 59)}, PictureStride)), Bank::Pictures, 1, std::nullopt},
      {"a too-large picture leaves the next stride alone", "PLAATJES.ZV",
       PictureFile(Joined(Without(CraftedPicture(1, 69, 59), CraftedPicture(1, 69, 59).size() - PictureStride), second)),
       Bank::Pictures, 2, second},
      {"a zero-width stride is padding", "PLAATJES.ZV",
       PictureFile(Joined(Bytes(PictureStride, 0), second)), Bank::Pictures, 1, std::nullopt},
      {"the picture after a padding stride", "PLAATJES.ZV",
       PictureFile(Joined(Bytes(PictureStride, 0), second)), Bank::Pictures, 2, second},
      {"a picture with no rows", "PLAATJES.ZV", PictureFile(CraftedPicture(1, 69, 0)), Bank::Pictures, 1, std::nullopt},
      {"16 x 24 fills a figure slot exactly", "POP1.ZV", PictureFile(CraftedPicture(1, 16, 24)), Bank::Figures, 1,
       CraftedPicture(1, 16, 24)},
      {"16 x 25 is too large for a figure slot", "POP2.ZV", PictureFile(CraftedPicture(2, 16, 25)), Bank::Figures, 2,
       std::nullopt},
      {"a figure cut short", "POP1.ZV", PictureFile(Without(GameFigure(1), 1)), Bank::Figures, 1, std::nullopt},
      {"16 x 16 fills a glyph slot exactly", "CHARSET.ZV",
       PictureFile(StridedData({CraftedPicture(1, 16, 16)}, GlyphStride)), Bank::Glyphs, 1, CraftedPicture(1, 16, 16)},
      {"8 x 33 is too large for a glyph slot", "CHARSET.ZV",
       PictureFile(StridedData({CraftedPicture(1, 8, 33)}, GlyphStride)), Bank::Glyphs, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back the file that the previous case replaced; otherwise the damage would add up from
    // case to case.
    folder.WriteGameFiles();
    folder.Write(c.file, c.fileBytes);
    Load();
    EXPECT_TRUE(SlotHolds(c.bank, c.slot, c.expected));
  }
}

TEST_F(PictureLoading, MoreGlyphsThanTheBankHoldsStopAtGlyph41) {
  std::vector<Bytes> glyphs;
  // Writes 45 glyphs for a bank whose last slot is 41.
  for (int slot = 1; slot <= GlyphCount + 4; ++slot) glyphs.push_back(GameGlyph(slot));
  folder.Write("CHARSET.ZV", PictureFile(StridedData(glyphs, GlyphStride)));
  Load();
  EXPECT_TRUE(SlotHolds(Bank::Glyphs, GlyphCount, GameGlyph(GlyphCount)));
  // Slot 0 would give away a surplus glyph stored in the wrong place. The expected bytes are read
  // from the still black corner of the screen; the corners are included, so 0 to 7 by 0 to 15 is 8
  // x 16 pixels.
  EXPECT_TRUE(SlotHolds(Bank::Glyphs, 0, console::GetPicture(0, 0, 7, 15)));
}

TEST_F(PictureLoading, TheBlankGlyphIsColour0WhateverTheCharsetHolds) {
  std::vector<Bytes> white;
  // One byte per pixel, each the colour number, in the form EncodePicture takes.
  const std::vector<std::uint8_t> colour15(8 * 16, 15);
  for (int slot = 1; slot <= GlyphCount; ++slot) white.push_back(console::EncodePicture(8, 16, colour15.data()));
  const struct {
    const char* name;
    Bytes charset;
  } cases[] = {
      {"all glyphs white", PictureFile(StridedData(white, GlyphStride))},
      {"no glyphs", PictureFile({})},
  };
  const std::vector<std::uint8_t> black(8 * 16, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.Write("CHARSET.ZV", c.charset);
    Load();
    EXPECT_TRUE(SlotHolds(Bank::Glyphs, 0, console::EncodePicture(8, 16, black.data())));
    // The coloured box makes the draw visible: on a black screen, a glyph that drew nothing would
    // pass as well. The box spans 100 to 120 by 100 to 130 and so encloses the glyph at 104 to 111
    // by 108 to 123.
    console::FillBox(100, 100, 120, 130, 6);
    PutGlyph(0, 104, 108);
    EXPECT_TRUE(AreaHasColour(104, 108, 8, 16, 0));
  }
}

TEST(MissingPictureFile, StopsTheRunNamingTheFileAndTheFolder) {
  for (const char* name : {"PLAATJES.ZV", "PLAATJE2.ZV", "POP1.ZV", "POP2.ZV", "CHARSET.ZV"}) {
    SCOPED_TRACE(name);
    const PictureFolder folder;
    folder.WriteGameFiles();
    // Takes one file out of an otherwise complete set, so the message can only be about this one.
    folder.Remove(name);
    const RunOutcome outcome = RunAndCatchStop([&] { LoadPicturesFrom(folder.path()); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("File not found"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find(name), std::string::npos) << outcome.errors;
    // Looks for the last part of the path only, so the check does not depend on how the message
    // writes the rest.
    EXPECT_NE(outcome.errors.find(std::filesystem::path(folder.path()).filename().string()), std::string::npos)
        << outcome.errors;
  }
}

// Whatever stands under a picture file's name, the load ends cleanly: with the file's name,
// its folder and what is wrong with it, never an exception or a wait. The states that need
// permissions to hold are checked with root's override of them given up.
TEST(PictureFileStates, EachStopsTheRunWithTheFileTheFolderAndTheReason) {
  namespace fs = std::filesystem;
  const struct {
    const char* state;
    // Gets the path of a file that already exists, so the cases that put something else there
    // remove it first. Taking the search permission from the folder leaves its names readable, but
    // no file in it can be opened.
    std::function<void(const fs::path& file)> make;
    const char* message;  // the start of the message; the reason follows the folder
    const char* reason;
    // Set for the case that changes the folder instead of one file. It would fail the same way for
    // either name, so it runs once.
    bool wholeFolder = false;
  } cases[] = {
      {"missing", [](const fs::path& file) { fs::remove(file); }, "File not found", ""},
      {"unreadable", [](const fs::path& file) { fs::permissions(file, fs::perms::none); },
       "Cannot read picture file", "cannot be read: permission denied"},
      {"a folder", [](const fs::path& file) { fs::remove(file); fs::create_directory(file); },
       "Cannot read picture file", "is a folder"},
      {"a FIFO", [](const fs::path& file) { fs::remove(file); ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); },
       "Cannot read picture file", "is a FIFO, not a file"},
      {"a link to a device", [](const fs::path& file) { fs::remove(file); fs::create_symlink("/dev/zero", file); },
       "Cannot read picture file", "is a device, not a file"},
      {"a symbolic link loop", [](const fs::path& file) { fs::remove(file); fs::create_symlink(file.filename(), file); },
       "Cannot read picture file", "is a symbolic link that loops"},
      {"in a folder that may not be searched",
       [](const fs::path& file) { fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_write); },
       "Cannot read picture file", "may not be searched (permission denied)", true},
      // A file whose size is not what the system says while it is read: /proc tells 0.
      {"growing while it is read",
       [](const fs::path& file) { fs::remove(file); fs::create_symlink("/proc/self/status", file); },
       "Cannot read picture file", "changed its size while it was read"},
  };
  for (const auto& c : cases) {
    // The first and the last of the file names, so a bad file is met both at the start of a load
    // and after the others have been read.
    for (const char* name : {"PLAATJES.ZV", "CHARSET.ZV"}) {
      if (c.wholeFolder && name != std::string("PLAATJES.ZV")) continue;  // the first file stops the load
      SCOPED_TRACE(std::string(c.state) + " " + name);
      const PictureFolder folder;
      folder.WriteGameFiles();
      const fs::path file = fs::path(folder.path()) / name;
      c.make(file);
      RunOutcome outcome{};
      {
        // Lives only around the load. Without it, a run as root would read the files in spite of
        // their permissions and the stop would not come.
        const PermissionsApply permissions;
        ASSERT_TRUE(permissions.holds()) << "cannot give up the override of file permissions";
        outcome = RunAndCatchStop([&] { LoadPicturesFrom(folder.path()); });
      }
      // Gives the folder its permissions back before anything else, so that the temporary folder
      // can be removed.
      fs::permissions(folder.path(), fs::perms::owner_all);
      EXPECT_EQ(outcome.status, 1);
      const std::string folderName = fs::path(folder.path()).filename().string();
      // Searching backwards from position 0 can only match at the very start, so the message has
      // to begin with, for instance, "Cannot read picture file: CHARSET.ZV".
      EXPECT_EQ(outcome.errors.rfind(std::string(c.message) + ": " + name, 0), 0u) << outcome.errors;
      EXPECT_NE(outcome.errors.find(folderName), std::string::npos) << outcome.errors;
      EXPECT_NE(outcome.errors.find(c.reason), std::string::npos) << outcome.errors;
    }
  }
}

// The game refuses to start on a picture set that lost a picture or holds one too large for
// its place; the loader alone would leave the slot empty or draw off the screen mid-game.
TEST(DamagedPictureSet, StopsTheRunNamingTheFile) {
  const Bytes whole = PictureFile(StridedData(GamePictures(1, 27), PictureStride));
  const Bytes cutShort(whole.begin(), whole.begin() + 3000);  // one picture and a bit
  // Loading accepts these files, and the check after it has to object. Size is judged apart from
  // whether the bytes fit: a 16 x 20 figure fits its slot, which takes up to 16 x 24, but is too
  // large for the room box. The file that is cut short holds picture 1 whole, so picture 2 is the
  // first one reported.
  const struct {
    const char* what;
    const char* file;
    Bytes bytes;
    const char* message;
  } cases[] = {
      {"an empty file", "CHARSET.ZV", {}, "CHARSET.ZV"},
      {"a header cut short", "POP2.ZV", {0xFD, 0, 0}, "POP2.ZV"},
      {"a data part cut short", "PLAATJES.ZV", cutShort, "PLAATJES.ZV lacks picture 2"},
      {"a picture wider than its place", "PLAATJE2.ZV",
       PictureFile(StridedData({CraftedPicture(28, 2000, 1)}, PictureStride)), "of 2000 x 1"},
      {"a figure larger than the room box", "POP1.ZV", PictureFile(CraftedPicture(1, 16, 20)), "of 16 x 20"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const PictureFolder folder;
    folder.WriteGameFiles();
    folder.Write(c.file, c.bytes);
    // Both calls share one catch, and the expected "Bad picture file" differs from the words the
    // loader uses for a missing or unreadable file.
    const RunOutcome outcome = RunAndCatchStop([&] {
      LoadPicturesFrom(folder.path());
      RequireWholePictureSet(folder.path());
    });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("Bad picture file"), std::string::npos) << outcome.errors;
    EXPECT_NE(outcome.errors.find(c.message), std::string::npos) << outcome.errors;
  }
  // The counterpart to the cases above: an undamaged set must pass with status 0, so a check that
  // refused everything would fail here.
  const PictureFolder complete;
  complete.WriteGameFiles();
  EXPECT_EQ(RunAndCatchStop([&] {
              LoadPicturesFrom(complete.path());
              RequireWholePictureSet(complete.path());
            }).status,
            0);
}

// Fills the store again before each test, which lets a test load a damaged set without spoiling
// the next one.
class PictureDrawing : public testing::Test {
 protected:
  void SetUp() override { LoadCraftedPictures(); }
  HeadlessConsole console;
};

TEST_F(PictureDrawing, OnlyANegativeXDrawsInverted) {
  // The sign of x carries the inversion and its absolute value the place: -352 draws at 352,
  // inverted. Column 0 can therefore only be drawn upright, and -1 is the smallest inverted x.
  const struct {
    int x, y, n;
    int shownX;
    bool inverted;
  } cases[] = {
      {0, 16, 1, 0, false},
      {232, 16, 27, 232, false},
      {536, 16, 28, 536, false},
      {-352, 264, 5, 352, true},
      {-1, 0, 39, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "DrawPicture(" << c.x << ", " << c.y << ", " << c.n << ")");
    // Wipes the previous case's picture, so that only the present draw can satisfy the check.
    console::ClearScreen();
    DrawPicture(c.x, c.y, c.n);
    EXPECT_TRUE(ShowsPicture(GamePicture(c.n), c.shownX, c.y, c.inverted));
  }
}

TEST_F(PictureDrawing, FiguresAndGlyphsAreDrawnAsStored) {
  // PutFigure and PutGlyph take the slot number first and then x and y, unlike DrawPicture, which
  // takes the number last.
  PutFigure(2, 464, 176);
  PutGlyph(41, 8, 1);
  EXPECT_TRUE(ShowsPicture(GameFigure(2), 464, 176));
  EXPECT_TRUE(ShowsPicture(GameGlyph(41), 8, 1));
}

TEST_F(PictureDrawing, ASlotNeverFilledDrawsNothing) {
  const PictureFolder folder;
  folder.WriteGameFiles();
  // Only pictures 1 to 3 are present, so picture 4 is the first empty slot. Figure 2 and glyph 1
  // lose their files' content below.
  folder.Write("PLAATJES.ZV", PictureFile(StridedData(GamePictures(1, 3), PictureStride)));
  folder.Write("POP2.ZV", PictureFile({}));
  folder.Write("CHARSET.ZV", PictureFile({}));
  LoadPicturesFrom(folder.path());
  // Colour 6 all over the screen also exposes a draw that writes black from an empty slot, which
  // would go unseen on a cleared screen.
  console::FillBox(0, 0, 639, 479, 6);
  DrawPicture(64, 144, 4);
  DrawPicture(-200, 144, 4);
  PutFigure(2, 464, 176);
  PutGlyph(1, 8, 1);
  EXPECT_TRUE(AreaHasColour(0, 0, console::ScreenWidth, console::ScreenHeight, 6));
}

TEST_F(PictureDrawing, ADrawOutsideTheBanksStopsTheRun) {
  // Glyph 0 is a real slot, so the glyph bank's first bad number is -1, while pictures and figures
  // already fail at 0. In the last case a picture 69 pixels wide at x 572 would end at column 640,
  // one past the last column, 639; at 571 it would just fit.
  const struct {
    const char* name;
    std::function<void()> draw;
  } cases[] = {
      {"picture 0", [] { DrawPicture(0, 0, 0); }},
      {"picture 40", [] { DrawPicture(0, 0, 40); }},
      {"picture -1", [] { DrawPicture(0, 0, -1); }},
      {"figure 0", [] { PutFigure(0, 0, 0); }},
      {"figure 3", [] { PutFigure(3, 0, 0); }},
      {"glyph -1", [] { PutGlyph(-1, 0, 0); }},
      {"glyph 42", [] { PutGlyph(42, 0, 0); }},
      {"a picture past the right edge", [] { DrawPicture(572, 0, 1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const RunOutcome outcome = RunAndCatchStop(c.draw);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find("Illegal function call"), std::string::npos) << outcome.errors;
  }
}

// The files the build makes from the art, as the game reads them.
TEST(GamePictureFiles, HoldEveryPictureAtTheSizeItsPlaceHas) {
  // These files come from the build, so the test is skipped, not failed, when one of them is not
  // in the folder it runs from.
  for (const char* name : {"PLAATJES.ZV", "PLAATJE2.ZV", "POP1.ZV", "POP2.ZV", "CHARSET.ZV"}) {
    if (!std::filesystem::exists(name)) GTEST_SKIP() << name << " is not in the working folder";
  }
  const HeadlessConsole console;
  LoadGamePictures();
  // A stored picture starts with its width and then its height, two bytes each with the low byte
  // first. A width of 69 is thus the bytes 69 and 0.
  const auto expectSize = [](const std::uint8_t* picture, int width, int height) {
    EXPECT_EQ(picture[0] | picture[1] << 8, width);
    EXPECT_EQ(picture[2] | picture[3] << 8, height);
  };
  for (int n = 1; n <= PictureCount; ++n) {
    SCOPED_TRACE(testing::Message() << "picture " << n);
    // Asserted before the size is read, because the header bytes mean nothing in a slot that was
    // not filled.
    ASSERT_TRUE(pictures.pictureBank.filled[n]);
    expectSize(pictures.pictureBank.bytes[n].data(), PictureWidth, PictureHeight);
  }
  for (int slot = 1; slot <= FigureCount; ++slot) {
    SCOPED_TRACE(testing::Message() << "figure " << slot);
    ASSERT_TRUE(pictures.figureBank.filled[slot]);
    expectSize(pictures.figureBank.bytes[slot].data(), 16, 16);
  }
  // Starts at 0, unlike the other banks, because the blank glyph has a slot and a size of its own.
  for (int slot = 0; slot <= GlyphCount; ++slot) {
    SCOPED_TRACE(testing::Message() << "glyph " << slot);
    ASSERT_TRUE(pictures.glyphBank.filled[slot]);
    expectSize(pictures.glyphBank.bytes[slot].data(), 8, 16);
  }
}

}  // namespace
