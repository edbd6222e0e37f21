// Source texts are UTF-8; the console works in code page 437 bytes.
#pragma once

#include <string>
#include <string_view>

namespace console {

// Converts UTF-8 to code page 437. Characters the code page lacks become "?".
std::string Cp437(std::string_view utf8);
// The other way, for messages and dumps.
std::string Utf8FromCp437(std::string_view cp437);

}  // namespace console
