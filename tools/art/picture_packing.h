// The game's five picture files, packed from the art by the layout the loader reads.
#pragma once

#include <filesystem>

// picture_tool pack ART_DIR OUT_DIR
int Pack(const std::filesystem::path& artFolder, const std::filesystem::path& outFolder);
