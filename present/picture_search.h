// Where the picture files are looked for, so that the game runs from wherever it is
// started: an install, the build folder, or a folder named by the user.
//
// The folders, in this order: $SNORVELS_DATA (when set), the current folder, the folder of
// the binary, then on Linux the install prefix's share/snorvels and then
// share/games/snorvels, where a Debian package keeps them (both found from the binary's
// folder, so an install can be moved as a whole), $XDG_DATA_HOME/snorvels (default
// ~/.local/share) and each entry of $XDG_DATA_DIRS (default /usr/local/share:/usr/share) +
// /snorvels; on Windows %LOCALAPPDATA%\snorvels. The first folder that holds all five
// picture files is used.
#pragma once

#include <string>
#include <vector>

// What the search starts from; empty strings for what is unset or unknown.
struct PictureSearchPlaces {
  std::string dataVariable;    // $SNORVELS_DATA
  std::string currentFolder;
  std::string programFolder;   // the folder of the running binary
  std::string dataHome;        // $XDG_DATA_HOME
  std::string dataDirs;        // $XDG_DATA_DIRS, folders separated by ':'
  std::string home;            // $HOME, for the default $XDG_DATA_HOME
  std::string localAppData;    // %LOCALAPPDATA% (Windows)
};

// The places of this run, from its environment, current folder and binary.
PictureSearchPlaces PlacesOfThisRun();

// The folders to search, in order, each named once, as absolute paths.
std::vector<std::string> PictureFolders(const PictureSearchPlaces& places);

// The first folder that holds all five picture files. When none does, stops the run with
// "File not found", listing every folder searched and what each one lacked.
std::string FindPictureFolder(const std::vector<std::string>& folders);
