// Asking a guest or watcher for the join code, so that it need not stand on the command
// line, where every user of the computer can read it (`ps`).
#pragma once

#include <string>

namespace console {

enum class CodeAnswer { Given, Refused, NoTerminal };

// Asks on the controlling terminal until a code of the drawn kind is typed, saying what is
// wrong with any other (three tries). `normal` is the code in normal form when Given;
// Refused when the terminal ended or the tries ran out; NoTerminal when there is none.
CodeAnswer AskCodeOnTerminal(const std::string& host, std::string& normal);

// Asks on the console's screen in text mode: the code is typed, Backspace mends it, Enter
// gives it, Esc leaves. The code in normal form, or empty when the player left.
std::string AskCodeOnScreen(const std::string& host);

}  // namespace console
