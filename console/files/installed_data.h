// Where a system keeps the data of installed programs, after the program's own folder.
#pragma once

#include <string>
#include <vector>

namespace console {

// What the search starts from; empty strings for what is unset or unknown.
struct InstalledDataPlaces {
  std::string name;                     // the program's data folder's name: "snorvels"
  std::string programFolder;            // the folder of the running binary
  std::vector<std::string> fromBinary;  // the data folders of installs, relative to the binary's folder
  std::string dataHome;                 // $XDG_DATA_HOME
  std::string dataDirs;                 // $XDG_DATA_DIRS, folders separated by ':'
  std::string home;                     // $HOME, for the default $XDG_DATA_HOME
  std::string localAppData;             // %LOCALAPPDATA%
};

// The folders, in the order they are searched. Linux: each install's data folder found from
// the binary's folder, then $XDG_DATA_HOME/NAME (default ~/.local/share/NAME) and each
// entry of $XDG_DATA_DIRS (default /usr/local/share:/usr/share) + /NAME, where an entry
// that is not an absolute path is ignored. Windows: %LOCALAPPDATA%\NAME.
std::vector<std::string> InstalledDataFolders(const InstalledDataPlaces& places);

}  // namespace console
