// The installed icons: the icon figure of the art (present/program_icon.h) as PNG files of
// the sizes desktops ask for, in the hicolor theme's layout: OUT/hicolor/NxN/apps/snorvels.png.
#pragma once

#include <filesystem>

// Each a whole multiple of the 16 x 16 figure, so every pixel of the art becomes an equal
// square block.
constexpr int IconSizes[] = {16, 32, 48, 64, 128, 256};

// picture_tool icons ART_DIR OUT_DIR
int Icons(const std::filesystem::path& artFolder, const std::filesystem::path& outFolder);
