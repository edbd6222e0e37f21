#include <filesystem>

#include "console/files/installed_data.h"

namespace console {

// A program installed for one user keeps its data in the user's local application data.
std::vector<std::string> InstalledDataFolders(const InstalledDataPlaces& places) {
  const std::filesystem::path base(places.localAppData);
  if (!base.is_absolute()) return {};
  return {(base / places.name).string()};
}

}  // namespace console
