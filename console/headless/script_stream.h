// A key script read as the run reaches its lines, so that the memory a run takes is bound
// by its longest line, not by the length of the script. Open reads the script through once
// and checks every line, holding none: a fault is reported, naming its line, before
// anything of the run happens. Next then reads it again, as far as the next command.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/files/line_file.h"
#include "console/headless/key_script.h"

namespace console {

// Whether the run may hold the command; false with the message naming its line.
using ScriptCheck = std::function<bool(const ScriptLine& line, std::string& error)>;

class ScriptStream {
 public:
  // The script under the name, or standard input for "-", at most `limit` bytes. False with
  // the message to stop on.
  bool Open(const std::string& path, std::size_t limit, const ScriptCheck& allowed, std::string& error);
  // The next command; nothing once the script ends. A script that no longer reads as it did
  // when it was checked (changed meanwhile) ends the run with status 2, the fault printed.
  std::optional<ScriptLine> Next();

 private:
  // The next command of the file, counting its lines; false at the end or on a fault.
  bool ReadCommand(std::optional<ScriptLine>& command, std::string& error);

  LineFile file_;
  std::string name_;  // as messages give it
  std::string line_;
  int lineNumber_ = 0;
};

// The next line of a run's script: from the stream when there is one, else from `lines`
// (a script given whole, as tests do), `next` counting those handed out.
std::optional<ScriptLine> NextScriptLine(ScriptStream* stream, const std::vector<ScriptLine>& lines,
                                         std::size_t& next);

}  // namespace console
