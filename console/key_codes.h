// The codes of the keys as PollKey returns them: one character, or NUL plus the key's scan
// code for the extended keys. The SDL keys, the key script, the screens and the game's key
// table all name keys by these.
#pragma once

#include <string>

namespace console {

constexpr char KeyBackspace = 8, KeyTab = 9, KeyEnter = 13, KeyEsc = 27;

// Scan codes that follow the NUL of an extended key.
constexpr char ScanUp = 72, ScanDown = 80, ScanLeft = 75, ScanRight = 77, ScanPageUp = 73,
               ScanPageDown = 81, ScanInsert = 82, ScanDelete = 83, ScanHome = 71,
               ScanEnd = 79, ScanF1 = 59;
// F1 to F10 follow each other from ScanF1.
constexpr int FunctionKeyCount = 10;
constexpr char ScanOfFunctionKey(int n) { return static_cast<char>(ScanF1 + n - 1); }

// The key PollKey returns for an extended key.
inline std::string ExtendedKey(char scanCode) { return std::string{'\0', scanCode}; }

}  // namespace console
