/*
 * Checks where the search for the picture files looks and what it reports when no folder serves. A
 * SearchFolders object lays out paths below its own root; a test puts files in some of them and
 * asks Found, which lists the folders from places and picks the first that holds the files. A
 * search that finds none ends the program, so those tests go through RunAndCatchStop and read the
 * exit status and standard error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "crafted_pictures.h"
#include "fatal_stop.h"
#include "present/picture_search.h"
#include "present/picture_store.h"
#include "support/file_permissions.h"

namespace {

namespace fs = std::filesystem;

// The places a search starts from, in the order they are searched.
enum Place { DataVariable, Current, Binary, Prefix, GamesPrefix, DataHome, FirstDataDir, SecondDataDir };
// An enum cannot be looped over, so its values are repeated here. The order must stay that of the
// enum: tests compare places with >= and take this list as the expected search order.
constexpr Place AllPlaces[] = {DataVariable, Current,  Binary,       Prefix,
                               GamesPrefix,  DataHome, FirstDataDir, SecondDataDir};

// Indexed by the enum's value, as is Below in FolderOf, so a new place needs its entry at the same
// position in both tables.
const char* NameOf(Place place) {
  constexpr const char* Names[] = {"$SNORVELS_DATA",          "the current folder",
                                   "the binary's folder",     "the install prefix's share/snorvels",
                                   "the install prefix's share/games/snorvels",
                                   "$XDG_DATA_HOME/snorvels", "the first $XDG_DATA_DIRS entry",
                                   "the second $XDG_DATA_DIRS entry"};
  return Names[place];
}

// Every place its own folder below one temporary folder: an installed binary in
// prefix/bin, and the XDG folders data-home, dirs-1 and dirs-2.
class SearchFolders {
 public:
  // Only sets paths; the folders themselves are made by the tests. At needs root_, which is
  // declared after places but is ready here, since a constructor's body runs once the members are
  // initialised.
  SearchFolders() {
    places.dataVariable = At("data");
    places.currentFolder = At("current");
    places.programFolder = At("prefix/bin");
    places.dataHome = At("data-home");
    places.home = At("home");
    places.dataDirs = At("dirs-1") + ":" + At("dirs-2");
  }

  std::string At(const std::string& below) const { return (fs::path(root_.path()) / below).string(); }

  // The folder the search should derive for a place, written out by hand so that it checks the
  // derivation. The first three are used as given; prefix/bin leads to prefix/share, and the XDG
  // folders gain a snorvels subfolder.
  std::string FolderOf(Place place) const {
    const char* const Below[] = {"data",
                                 "current",
                                 "prefix/bin",
                                 "prefix/share/snorvels",
                                 "prefix/share/games/snorvels",
                                 "data-home/snorvels",
                                 "dirs-1/snorvels",
                                 "dirs-2/snorvels"};
    return At(Below[place]);
  }

  // The search only asks whether the files are there; what they hold is the loader's business.
  void PutPictureFiles(const std::string& folder, std::size_t count = std::size(PictureFileNames)) const {
    fs::create_directories(folder);
    // Each temporary stream leaves an empty file. A count below the full number leaves out the
    // last names in PictureFileNames.
    for (std::size_t i = 0; i < count; ++i) std::ofstream(fs::path(folder) / PictureFileNames[i]);
  }
  void PutPictureFiles(Place place) const { PutPictureFiles(FolderOf(place)); }

  std::vector<std::string> Folders() const { return PictureFolders(places); }
  // The folders are worked out afresh on each call, so a test may change places first.
  std::string Found() const { return FindPictureFolder(Folders()); }

  PictureSearchPlaces places;

 private:
  PictureFolder root_;
};

TEST(PictureSearch, FindsTheFilesInEachPlaceAloneAndTakesTheFirstPlaceThatHoldsThem) {
  for (Place first : AllPlaces) {
    SCOPED_TRACE(NameOf(first));
    // A fresh root for each place, or files put for an earlier one would be found first.
    const SearchFolders alone;
    alone.PutPictureFiles(first);
    EXPECT_EQ(alone.Found(), alone.FolderOf(first)) << "alone";

    const SearchFolders withLater;
    for (Place place : AllPlaces) {
      // With Binary as first, for example, the data and current folders stay without files while
      // Binary and the five places after it get them.
      if (place >= first) withLater.PutPictureFiles(place);
    }
    EXPECT_EQ(withLater.Found(), withLater.FolderOf(first)) << "with every later place";
  }
}

TEST(PictureSearch, WithoutXdgDataHomeLooksInHomeLocalShare) {
  SearchFolders folders;
  // An empty string stands for an unset variable, so the search has to fall back on home.
  folders.places.dataHome.clear();
  const std::string inHome = folders.At("home/.local/share/snorvels");
  folders.PutPictureFiles(inHome);
  EXPECT_EQ(folders.Found(), inHome);
}

TEST(PictureSearch, ListsEveryFolderOnceInOrderLeavingOutWhatIsUnsetOrRelative) {
  SearchFolders folders;
  // No folder below the root has been made yet: the list is built from the paths alone, whether or
  // not they exist.
  const std::vector<std::string> all = folders.Folders();
  std::vector<std::string> expected;
  for (Place place : AllPlaces) expected.push_back(folders.FolderOf(place));
  EXPECT_EQ(all, expected);

  // The places are given in the order data variable, current folder, program folder, data home,
  // data dirs, home, Windows' local data. In the third case "share::/srv/" splits into a relative
  // entry, an empty one and /srv/, so only /srv/snorvels remains, and the defaults under /usr stay
  // out because the variable is set.
  const struct {
    const char* what;
    PictureSearchPlaces places;
    std::vector<std::string> folders;
  } cases[] = {
      {"nothing set: the XDG defaults",
       {"", "/games", "", "", "", "", ""},
       {"/games", "/usr/local/share/snorvels", "/usr/share/snorvels"}},
      {"Windows' local application data is no place on Linux",
       {"", "/games", "", "", "", "", "/home/p/AppData/Local"},
       {"/games", "/usr/local/share/snorvels", "/usr/share/snorvels"}},
      {"the binary in the current folder; relative and empty XDG entries left out",
       {"", "/opt/s/bin", "/opt/s/bin", "", "share::/srv/", "/home/p", ""},
       {"/opt/s/bin", "/opt/s/share/snorvels", "/opt/s/share/games/snorvels", "/home/p/.local/share/snorvels",
        "/srv/snorvels"}},
      {"SNORVELS_DATA with a trailing slash and dots is the same folder",
       {"/data/./pictures/", "/data/pictures", "", "/x", "/x", "", ""},
       {"/data/pictures", "/x/snorvels"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(PictureFolders(c.places), c.folders);
  }
}

TEST(PictureSearch, PassesOverAFolderThatLacksOneFileOrIsNoFolder) {
  const SearchFolders folders;
  // One file short: all names but the last.
  folders.PutPictureFiles(folders.FolderOf(Current), std::size(PictureFileNames) - 1);
  std::ofstream(folders.FolderOf(DataVariable));  // a file where the folder should be
  folders.PutPictureFiles(Prefix);
  EXPECT_EQ(folders.Found(), folders.FolderOf(Prefix));
}

TEST(PictureSearch, NoneFoundStopsTheRunListingEveryFolderAndWhatItLacks) {
  const SearchFolders folders;
  folders.PutPictureFiles(folders.FolderOf(Current), 2);
  fs::create_directories(folders.FolderOf(Binary));
  const RunOutcome outcome = RunAndCatchStop([&] { folders.Found(); });
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find("File not found"), std::string::npos) << outcome.errors;
  std::size_t at = 0;
  for (const std::string& folder : folders.Folders()) {
    // Searching on from the previous match checks the order too. The line break before and the
    // bracket after the path keep it from matching inside a longer one.
    at = outcome.errors.find("\n  " + folder + " (", at);
    EXPECT_NE(at, std::string::npos) << folder << " is not listed in its place:\n" << outcome.errors;
  }
  // The first two files were put there, so exactly the other three must be named.
  EXPECT_NE(outcome.errors.find(folders.FolderOf(Current) + " (lacks POP1.ZV POP2.ZV CHARSET.ZV)"), std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find(folders.FolderOf(Binary) + " (holds none of them)"), std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find(folders.FolderOf(DataVariable) + " (does not exist)"), std::string::npos)
      << outcome.errors;
  EXPECT_NE(outcome.errors.find("SNORVELS_DATA"), std::string::npos) << outcome.errors;
}

TEST(PictureSearch, PassesOverAFolderItMayNotReadAndSaysSoWhenNoneServes) {
  const SearchFolders folders;
  folders.PutPictureFiles(Current);
  fs::permissions(folders.FolderOf(Current), fs::perms::none);
  RunOutcome outcome{};
  std::string found;
  {
    // Permission bits do not bind a process that may override them, as root may. Both searches
    // below run while this object lives.
    const PermissionsApply permissions;
    ASSERT_TRUE(permissions.holds()) << "cannot give up the override of file permissions";
    outcome = RunAndCatchStop([&] { folders.Found(); });
    // Put only after the first search, which had to find nothing and stop; the second must now get
    // past the locked folder.
    folders.PutPictureFiles(FirstDataDir);
    found = folders.Found();
  }
  fs::permissions(folders.FolderOf(Current), fs::perms::owner_all);  // so the folder can be removed
  EXPECT_EQ(found, folders.FolderOf(FirstDataDir));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.errors.find(folders.FolderOf(Current) + " (may not be searched (permission denied))"),
            std::string::npos)
      << outcome.errors;
}

// A folder whose picture file is no plain file is passed over, and the stop says what the
// file is instead.
TEST(PictureSearch, NamesWhatStandsWhereAPictureFileShouldBe) {
  // The looping link's target is its own bare file name, which resolves within the link's folder
  // and so leads back to itself. The link to /dev/null is followed, so the device is what gets
  // reported.
  const struct {
    const char* state;
    void (*make)(const fs::path& file);
    const char* says;
  } cases[] = {
      {"a folder", [](const fs::path& file) { fs::create_directory(file); }, "is a folder"},
      {"a FIFO", [](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "is a FIFO, not a file"},
      {"a device", [](const fs::path& file) { fs::create_symlink("/dev/null", file); }, "is a device, not a file"},
      {"a link that loops", [](const fs::path& file) { fs::create_symlink(file.filename(), file); },
       "is a symbolic link that loops"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    const SearchFolders folders;
    folders.PutPictureFiles(Current);
    const fs::path file = fs::path(folders.FolderOf(Current)) / PictureFileNames[1];
    // The plain file has to go first, as none of the makers can replace an existing one.
    fs::remove(file);
    c.make(file);
    const RunOutcome outcome = RunAndCatchStop([&] { folders.Found(); });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.errors.find(folders.FolderOf(Current) + " (" + PictureFileNames[1] + " " + c.says + ")"),
              std::string::npos)
        << outcome.errors;
  }
}

}  // namespace
