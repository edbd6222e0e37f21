/*
 * Decides which folder the game reads its picture files from. PlacesOfThisRun gathers the starting
 * points from the environment, the current folder and the binary; PictureFolders turns them into
 * an ordered list of absolute names; FindPictureFolder tests the list from the front and returns
 * the first that serves. Only the first step reads the environment, so the other two can be run on
 * places or folders chosen by the caller. An empty string means "unset" among the places, but
 * "nothing lacking" as the verdict on a folder.
 */
#include "present/picture_search.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "console/files/file_access.h"
#include "console/files/installed_data.h"
#include "console/files/program_folder.h"
#include "present/picture_store.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view DataFolderName = "snorvels";

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// The folder as an absolute path without "." or ".." steps or a trailing slash.
std::string AbsoluteName(const fs::path& folder) {
  std::error_code error;
  fs::path full = fs::absolute(folder, error);
  // Without an absolute form the name stays as given, so the folder can still be tried and
  // reported.
  if (error) full = folder;
  full = full.lexically_normal();
  // "/opt/x/../data/" normalises to "/opt/data/", whose empty file name is cut off here to give
  // "/opt/data". A bare root has no relative part and keeps its slash.
  if (!full.has_filename() && full.has_relative_path()) full = full.parent_path();
  return full.string();
}

void AddFolder(std::vector<std::string>& folders, const fs::path& folder) {
  if (folder.empty()) return;
  const std::string name = AbsoluteName(folder);
  // Compares names as text and keeps the earlier place, so a repeat never changes the search
  // order.
  if (std::find(folders.begin(), folders.end(), name) == folders.end()) folders.push_back(name);
}

// Why a folder does not serve: "" when it holds all five files.
std::string WhatFolderLacks(const std::string& folder) {
  std::error_code error;
  const fs::file_status folderStatus = fs::status(folder, error);
  if (folderStatus.type() == fs::file_type::not_found) return "does not exist";
  if (error == std::errc::permission_denied) return "cannot be read";
  if (!fs::is_directory(folderStatus)) return "is not a folder";
  std::vector<std::string> missing;
  for (const char* name : PictureFileNames) {
    console::FileFault fault;
    if (console::IsPlainFile((fs::path(folder) / name).string(), fault)) continue;
    // This bars the way to every file alike, so the check ends instead of counting them as
    // missing.
    if (fault.folderDenied) return "may not be searched (permission denied)";
    // Ends the check at once, even if earlier names were already found missing.
    if (!fault.missing) return name + (" " + fault.reason);  // a folder, a FIFO, a link that loops ...
    missing.push_back(name);
  }
  if (missing.empty()) return "";
  if (missing.size() == std::size(PictureFileNames)) return "holds none of them";
  std::string lacks = "lacks";
  for (const std::string& name : missing) lacks += " " + name;
  return lacks;
}

}  // namespace

PictureSearchPlaces PlacesOfThisRun() {
  PictureSearchPlaces places;
  places.dataVariable = Variable("SNORVELS_DATA");
  std::error_code error;
  const fs::path current = fs::current_path(error);
  // On failure the place stays empty, and AddFolder then skips it.
  if (!error) places.currentFolder = current.string();
  places.programFolder = console::ProgramFolder();
  places.dataHome = Variable("XDG_DATA_HOME");
  places.dataDirs = Variable("XDG_DATA_DIRS");
  places.home = Variable("HOME");
  places.localAppData = Variable("LOCALAPPDATA");
  return places;
}

std::vector<std::string> PictureFolders(const PictureSearchPlaces& places) {
  std::vector<std::string> folders;
  AddFolder(folders, places.dataVariable);
  AddFolder(folders, places.currentFolder);
  if (!places.programFolder.empty()) AddFolder(folders, places.programFolder);
  // The binary's folder relative to the install prefix (bin) leads to the data folder;
  // a Debian package's (games) to the data of games.
  const console::InstalledDataPlaces installed{std::string(DataFolderName), places.programFolder,
                                               {SNORVELS_DATA_FROM_BINARY, SNORVELS_GAMES_DATA_FROM_BINARY},
                                               places.dataHome, places.dataDirs, places.home, places.localAppData};
  for (const std::string& folder : console::InstalledDataFolders(installed)) AddFolder(folders, folder);
  return folders;
}

std::string FindPictureFolder(const std::vector<std::string>& folders) {
  std::string searched;
  for (const std::string& folder : folders) {
    const std::string lacks = WhatFolderLacks(folder);
    if (lacks.empty()) return folder;
    searched += "\n  " + folder + " (" + lacks + ")";
  }
  console::FatalStop("File not found", "no folder searched holds all five picture files:" + searched +
                                           "\nSet SNORVELS_DATA to the folder that holds them.");
}
