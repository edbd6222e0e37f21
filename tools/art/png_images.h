// PNG files: the contact sheet as a true-colour PNG, and art sources to and from 16-colour
// PNGs so that art can be drawn in any image editor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

constexpr int RgbChannels = 3;

struct Rgb {
  std::uint8_t red, green, blue;
};

// rgb holds width x height pixels of three bytes, row by row.
bool WriteRgbPng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgb);
// rgba holds width x height pixels of four bytes (the last the opacity), row by row.
bool WriteRgbaPng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba);

// picture_tool import IN.png OUT.txt: a 16-colour PNG as an art source.
int Import(const std::filesystem::path& pngPath, const std::filesystem::path& sourcePath);
// picture_tool export SOURCE.txt OUT.png: an art source as an indexed PNG.
int Export(const std::filesystem::path& sourcePath, const std::filesystem::path& pngPath);
