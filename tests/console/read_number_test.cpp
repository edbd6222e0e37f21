/*
 * Checks how a typed line becomes a number, first the parser alone on a table of lines, then
 * ReadNumber fed by scripted keys. The screen is read inside the callable given to RunWithScript,
 * right after ReadNumber returns, so those checks see prompt, echo and scrolling as Enter left
 * them.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/read_number.h"
#include "support/headless.h"

using namespace console;

TEST(ParseNumberAnswer, AcceptsExactlyOneNumber) {
  // The value counts only for accepted lines. A D exponent works as E does, so "2D1" is 20. "4e38"
  // fits a double but is refused, because it lies above the single-precision maximum of about
  // 3.4e38.
  struct Case {
    const char* line;
    bool accepted;
    double value;
  } cases[] = {
      {"", true, 0},        {"   ", true, 0},     {"12", true, 12},    {" 12.5 ", true, 12.5},
      {"-1", true, -1},     {"+3", true, 3},      {".5", true, 0.5},   {"5.", true, 5},
      {"1e2", true, 100},   {"1E-1", true, 0.1},  {"2D1", true, 20},   {"100.5", true, 100.5},
      {"abc", false, 0},    {"1 2", false, 0},    {"1,2", false, 0},   {"--1", false, 0},
      {"1e", false, 0},     {"1e+", false, 0},    {".", false, 0},     {"-", false, 0},
      {"12a", false, 0},    {"1.2.3", false, 0},  {"1e999", false, 0}, {"4e38", false, 0},
  };
  for (const Case& c : cases) {
    // No row expects -7, so an accepted line that leaves the value unset fails.
    double value = -7;
    EXPECT_EQ(ParseNumberAnswer(c.line, value), c.accepted) << '"' << c.line << '"';
    if (c.accepted) {
      EXPECT_DOUBLE_EQ(value, c.value) << '"' << c.line << '"';
    }
  }
  double value = 0;
  EXPECT_FALSE(ParseNumberAnswer(std::string(AnswerLimit + 1, '1'), value)) << "overlong";
}

namespace {
// Returns the answer, and in redoRow the topmost row showing the message, or 0 if there is none,
// which no real row can be.
double AnswerTo(std::string_view script, int& redoRow) {
  double answer = -1;
  redoRow = 0;
  RunWithScript(script, [&] {
    Locate(23, 1);
    answer = ReadNumber("Nieuwe kans (in %)");
    for (int row = 1; row <= 30 && redoRow == 0; ++row) {
      if (CellText(row, 1, 15) == "Redo from start") redoRow = row;
    }
  });
  return answer;
}
}  // namespace

TEST(ReadNumber, PromptEchoAndEnter) {
  double answer = -1;
  RunWithScript("1 2 . 5 ENTER", [&] {
    Locate(23, 1);
    answer = ReadNumber("Nieuwe kans (in %)");
    // The prompt's 18 characters, "? " and the four typed ones make 24.
    EXPECT_EQ(CellText(23, 1, 24), "Nieuwe kans (in %)? 12.5");
    EXPECT_EQ(CursorRow(), 24);
  });
  EXPECT_DOUBLE_EQ(answer, 12.5);
}

TEST(ReadNumber, EmptyAnswerIsZeroAndBackspaceEdits) {
  int redoRow = 0;
  EXPECT_DOUBLE_EQ(AnswerTo("ENTER", redoRow), 0);
  EXPECT_EQ(redoRow, 0);
  EXPECT_DOUBLE_EQ(AnswerTo("9 9 BACKSPACE 5 ENTER", redoRow), 95);
  EXPECT_DOUBLE_EQ(AnswerTo("BACKSPACE 7 ENTER", redoRow), 7) << "Backspace on an empty answer does nothing";
  EXPECT_DOUBLE_EQ(AnswerTo("UP F1 4 ENTER", redoRow), 4) << "extended keys are ignored";
}

TEST(ReadNumber, NotANumberAsksAgainAfterRedoFromStart) {
  int redoRow = 0;
  const double answer = AnswerTo("a b c ENTER\n4 2 ENTER", redoRow);
  EXPECT_DOUBLE_EQ(answer, 42);
  EXPECT_EQ(redoRow, 24) << "on the row after the answer";
}

TEST(ReadNumber, RedoOnTheLastRowScrollsTheScreen) {
  double answer = -1;
  RunWithScript("x ENTER\n3 ENTER", [&] {
    // Enter moves from row 29 to 30, the message's line end scrolls once, and the second Enter
    // scrolls again. The first answer thus ends on row 27 and the message on 28.
    Locate(29, 1);
    answer = ReadNumber("Nieuw aantal seconden");
    EXPECT_EQ(CellText(27, 1, 24), "Nieuw aantal seconden? x");
    EXPECT_EQ(CellText(28, 1, 15), "Redo from start");
    EXPECT_EQ(CellText(29, 1, 24), "Nieuw aantal seconden? 3");
  });
  EXPECT_DOUBLE_EQ(answer, 3);
}

// An answer that fills its row to column 80 leaves the cursor waiting to wrap; Backspace then
// takes back the character in column 80 itself, on the last row as on any other.
TEST(ReadNumber, BackspaceAfterAnEchoInColumn80ErasesThatEcho) {
  for (int row : {29, 30}) {
    SCOPED_TRACE(row);
    double answer = -1;
    // A prompt of 76 characters and "? " leave two columns: the answer "12" ends in 80.
    const std::string prompt(76, 'p');
    // "1" lands in column 79 and "2" in 80. Backspace removes the "2", and "7" takes its place.
    RunWithScript("1 2 BACKSPACE 7 ENTER", [&] {
      Locate(row, 1);
      answer = ReadNumber(prompt);
      // Enter's line end on row 30 scrolls the answer up one row.
      const int answerRow = row == 30 ? 29 : row;
      EXPECT_EQ(CellText(answerRow, 79, 2), "17");
      EXPECT_EQ(CellText(answerRow - 1, 80, 1), " ") << "the row above stays as it was";
    });
    EXPECT_DOUBLE_EQ(answer, 17);
  }
}
