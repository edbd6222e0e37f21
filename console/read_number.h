// The rule by which ReadNumber accepts a typed line.
#pragma once

#include <string_view>

namespace console {

// Longest line ReadNumber takes; a longer answer is refused as a whole.
constexpr std::size_t AnswerLimit = 255;

// True when the line (at most AnswerLimit characters) is empty (value 0) or holds exactly one number: blanks around it, an
// optional sign, digits with at most one decimal point, an optional exponent (E or D, an
// optional sign, digits), within single precision. "abc", "1 2", "1,2", "--1", "1e" are not.
bool ParseNumberAnswer(std::string_view line, double& value);

}  // namespace console
