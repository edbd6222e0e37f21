/*
 * Builds the ordered search list from settings the caller has already collected; whether a folder
 * exists is not checked. Bases other than the binary's folder go through one helper that drops
 * relative paths.
 */
#include <algorithm>
#include <filesystem>
#include <string_view>

#include "console/files/installed_data.h"

namespace console {
namespace {

constexpr std::string_view DefaultDataHome = ".local/share";
constexpr std::string_view DefaultDataDirs = "/usr/local/share:/usr/share";

// The XDG base-folder rule: an entry that is not an absolute path is ignored.
void AddDataFolder(std::vector<std::string>& folders, std::string_view base, const std::string& name) {
  const std::filesystem::path path(base);
  if (path.is_absolute()) folders.push_back((path / name).string());
}

}  // namespace

std::vector<std::string> InstalledDataFolders(const InstalledDataPlaces& places) {
  std::vector<std::string> folders;
  if (!places.programFolder.empty()) {
    for (const std::string& relative : places.fromBinary) {
      folders.push_back((std::filesystem::path(places.programFolder) / relative).string());
    }
  }
  // A dataHome that is set but relative adds nothing, and home is not tried in its place.
  if (!places.dataHome.empty()) {
    AddDataFolder(folders, places.dataHome, places.name);
  } else if (!places.home.empty()) {
    AddDataFolder(folders, (std::filesystem::path(places.home) / DefaultDataHome).string(), places.name);
  }
  const std::string dataDirs = places.dataDirs.empty() ? std::string(DefaultDataDirs) : places.dataDirs;
  // For "/a:/b" end is 2, then 5, and start becomes 6, past the size. An empty entry is not
  // absolute, so it adds nothing.
  for (std::size_t start = 0; start <= dataDirs.size();) {
    const std::size_t end = std::min(dataDirs.find(':', start), dataDirs.size());
    AddDataFolder(folders, std::string_view(dataDirs).substr(start, end - start), places.name);
    start = end + 1;
  }
  return folders;
}

}  // namespace console
