// Any bytes as a typed answer to a number question. An answer is accepted exactly when it is
// blank, or one number with blanks around it: an optional sign, digits with at most one
// decimal point, an optional exponent (E or D, an optional sign, digits); its value then is
// the number's, and it lies within single precision. Checked against a regular expression of
// that grammar, for answers of the length ReadNumber lets a person type.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "console/read_number.h"
#include "fuzz_check.h"

namespace {

const std::regex& NumberGrammar() {
  static const std::regex grammar(" *([+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eEdD][+-]?[0-9]+)?)? *",
                                  std::regex::extended);
  return grammar;
}

// The value of an answer the grammar accepts, read as C reads it once D is written E.
double ValueOf(std::string_view answer) {
  std::string number(answer);
  for (char& c : number) {
    if (c == 'd' || c == 'D') c = 'e';
  }
  return std::strtod(number.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view answer(reinterpret_cast<const char*>(data), size);
  double value = -1;
  const bool accepted = console::ParseNumberAnswer(answer, value);
  if (accepted) {
    FUZZ_CHECK(std::isfinite(value) && std::fabs(value) <= FLT_MAX, "an accepted value is within single precision");
  }
  if (size > console::AnswerLimit) return 0;

  const std::string text(answer);
  const bool grammatical = std::regex_match(text, NumberGrammar());
  const double expected = grammatical ? ValueOf(text) : 0;
  const bool inRange = std::isfinite(expected) && std::fabs(expected) <= FLT_MAX;
  FUZZ_CHECK(accepted == (grammatical && inRange), "accepted exactly when one number within single precision");
  if (accepted) FUZZ_CHECK(value == expected, "the value of the number typed");
  return 0;
}
