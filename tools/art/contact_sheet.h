// The contact sheet: every picture, figure and glyph of the art at twice its size, numbered,
// and sample lines of text in the glyphs, for looking the art over in one image.
#pragma once

#include <filesystem>

// picture_tool sheet ART_DIR OUT.png
int Sheet(const std::filesystem::path& artFolder, const std::filesystem::path& pngPath);
