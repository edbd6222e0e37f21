// The join code asked for on a window's screen, typed through the headless console.
#include <gtest/gtest.h>

#include "console/backend.h"
#include "console/net/code_prompt.h"
#include "support/headless.h"

namespace {

constexpr int FaultRow = 15;

struct Case {
  const char* what;
  const char* script;  // the keys typed
  const char* given;   // what the question gives, when it is answered
  const char* fault;   // what stands below the question after the last Enter
};

const Case Cases[] = {
    {"a code as the host shows it", "K 7 M Q - 2 X 9 R - T B 4 W\nENTER\n", "K7MQ2X9RTB4W", ""},
    {"in small letters with blanks", "k 7 m q SPACE 2 x 9 r SPACE t b 4 w\nENTER\n", "K7MQ2X9RTB4W", ""},
    {"a look-alike is refused with the reason, then mended",
     "K 7 M Q 2 X 9 R T B 0 W\nENTER\nBACKSPACE BACKSPACE\n4 W\nENTER\n", "K7MQ2X9RTB4W", ""},
    {"a code too short is refused with the reason", "K 7 M Q\nENTER\n", nullptr, "not 4"},
    {"a look-alike", "K 7 M Q 2 X 9 R T B O W\nENTER\n", nullptr, "has no O"},
    {"Esc leaves without a code", "K 7\nESC\n", "", ""},
};

TEST(CodePrompt, TheCodeIsTypedMendedAndJudgedOnTheScreen) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.what);
    HeadlessConsole console(c.script, true);
    std::string given;
    bool answered = false;
    try {
      given = console::AskCodeOnScreen("192.0.2.10");
      answered = true;
    } catch (const console::ProgramEnd&) {
      // The keys ran out with the question still open.
    }
    EXPECT_EQ(answered, c.given != nullptr);
    if (c.given != nullptr) {
      EXPECT_EQ(given, c.given);
    }
    const std::string below = CellText(FaultRow, 5, 60);
    if (*c.fault == '\0') {
      EXPECT_EQ(below, std::string(60, ' ')) << below;
    } else {
      EXPECT_NE(below.find(c.fault), std::string::npos) << below;
    }
    EXPECT_NE(CellText(9, 5, 20).find("Joining 192.0.2.10"), std::string::npos);
  }
}

}  // namespace
