/*
 * Prompts for a join code either on the terminal, with a few tries, or as an editable line on the
 * console's screen. Both ways check an entry with CodeFault, where an empty fault means a good
 * code, and only then hand back what NormalCode makes of it. The terminal's answer tells why no
 * code came; on the screen an empty string means the player left.
 */
#include "console/net/code_prompt.h"

#include <cstdio>

#include "console/console.h"
#include "console/key_codes.h"
#include "console/net/join_code.h"
#include "console/net/terminal.h"

namespace console {
namespace {

constexpr int Tries = 3;
// Room for a code pasted with blanks around its groups, and more: longer is no code.
constexpr std::size_t LongestTyped = 40;

constexpr int PromptRow = 12, FaultRow = 15, Left = 5;

void ClearRow(int row) {
  Locate(row, 1);
  PrintText(std::string(TextColumns - 1, ' '));
}

}  // namespace

CodeAnswer AskCodeOnTerminal(const std::string& host, std::string& normal) {
  // The terminal itself, not standard input, which may be a script or a pipe.
  const Terminal terminal = OpenTerminal();
  if (terminal.in == nullptr) return CodeAnswer::NoTerminal;
  CodeAnswer answer = CodeAnswer::Refused;
  for (int i = 0; i < Tries; ++i) {
    std::fprintf(terminal.out, "join code for %s: ", host.c_str());
    std::fflush(terminal.out);
    char line[256];
    // End of input gives up at once with Refused, whatever tries are left.
    if (std::fgets(line, sizeof line, terminal.in) == nullptr) break;
    std::string typed(line);
    while (!typed.empty() && (typed.back() == '\n' || typed.back() == '\r')) typed.pop_back();
    const std::string fault = net::CodeFault(typed);
    if (fault.empty()) {
      normal = net::NormalCode(typed);
      answer = CodeAnswer::Given;
      break;
    }
    std::fprintf(terminal.out, "%s\n", fault.c_str());
  }
  CloseTerminal(terminal);
  return answer;
}

std::string AskCodeOnScreen(const std::string& host) {
  SetTextMode();
  ClearScreen();
  SetColour(15);
  Locate(PromptRow - 3, Left);
  PrintText("Joining " + host);
  SetColour(7);
  Locate(PromptRow - 2, Left);
  PrintText("Type the join code the host shows, then Enter (Esc leaves).");
  std::string typed;
  for (;;) {
    Locate(PromptRow, Left);
    SetColour(7);
    PrintText("Join code: ");
    SetColour(15);
    // The trailing blank wipes the character that Backspace just took away.
    PrintText(typed + " ");
    // The label is 11 characters long, so with 4 typed the cursor stands at column 5 + 11 + 4 =
    // 20.
    Locate(PromptRow, Left + 11 + static_cast<int>(typed.size()));
    const std::string key = WaitForKeyOr(NoDeadline);
    if (key.size() != 1) continue;  // no key, or an extended key
    const char c = key[0];
    if (c == KeyEsc) return "";
    if (c == KeyBackspace) {
      if (!typed.empty()) typed.pop_back();
    } else if (c == KeyEnter) {
      const std::string fault = net::CodeFault(typed);
      // Cleared before the new verdict, or a shorter fault would leave the tail of a longer one
      // standing.
      ClearRow(FaultRow);
      if (fault.empty()) return net::NormalCode(typed);
      Locate(FaultRow, Left);
      SetColour(12);
      PrintText(fault);
    } else if (static_cast<unsigned char>(c) >= 32 && c != 127 && typed.size() < LongestTyped) {
      typed += c;
    }
  }
}

}  // namespace console
