// Text from outside (a script's token, a file name, an argument) made fit to echo in a
// message: cut to a readable length, with every byte that a terminal would not show as a
// character written as \xNN.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// A token is short; a file's name may be a long path and is still worth reading whole.
constexpr std::size_t EchoedCharacters = 40;
constexpr std::size_t EchoedPathCharacters = 300;

// The text in single quotes; past `most` characters it is cut and the quote is followed by
// "... (N bytes)". Valid UTF-8 stays as it is, except control characters; a backslash is
// doubled so that an escape cannot be faked.
std::string Quoted(std::string_view text, std::size_t most = EchoedCharacters);
inline std::string QuotedPath(std::string_view path) { return Quoted(path, EchoedPathCharacters); }

}  // namespace console
