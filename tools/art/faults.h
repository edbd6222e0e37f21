// How the picture tool's commands report what went wrong and write their files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

constexpr int ExitFault = 1;
constexpr int ExitUsage = 2;

// Faults are reported as "file:line: what"; a command that found any ends with ExitFault.
using Faults = std::vector<std::string>;

// Prints the faults on standard error; true when there was one.
bool ReportFaults(const Faults& faults);

// Writes the file whole; false, with the reason on standard error, when it cannot be.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
