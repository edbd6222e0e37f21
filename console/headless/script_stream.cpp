/*
 * Reads a script twice through one LineFile: Open parses and checks it to the end and rewinds,
 * then Next hands out its commands one by one. Both passes go through ReadCommand, which shares
 * the line counter and line buffer, so Open must succeed before Next is called.
 */
#include "console/headless/script_stream.h"

#include <unistd.h>

#include <iostream>

#include "console/backend.h"
#include "console/files/printable.h"

namespace console {

// `error` must come in empty: after the loop it alone tells a fault from the normal end of the
// script.
bool ScriptStream::Open(const std::string& path, std::size_t limit, const ScriptCheck& allowed, std::string& error) {
  name_ = path == "-" ? std::string("from standard input") : QuotedPath(path);
  FileFault fault;
  const bool opened = path == "-" ? file_.OpenDescriptor(STDIN_FILENO, limit, fault) : file_.Open(path, limit, fault);
  if (!opened) {
    error = "the script " + name_ + " " + fault.reason;
    return false;
  }
  for (;;) {
    std::optional<ScriptLine> command;
    if (!ReadCommand(command, error)) break;
    if (command && !allowed(*command, error)) return false;
  }
  if (!error.empty()) return false;
  if (file_.more()) {
    // The shift turns bytes into whole megabytes: 67108864 gives 64.
    error = "the script " + name_ + " is larger than " + std::to_string(limit >> 20) + " MB";
    return false;
  }
  if (!file_.Rewind(fault)) {
    error = "the script " + name_ + " " + fault.reason;
    return false;
  }
  lineNumber_ = 0;
  return true;
}

bool ScriptStream::ReadCommand(std::optional<ScriptLine>& command, std::string& error) {
  command.reset();
  // Blank lines and comments parse to no command, so the loop reads on past them.
  while (!command) {
    if (!file_.NextLine(line_)) {
      if (file_.failed()) error = "the script " + name_ + " " + file_.fault().reason;
      return false;
    }
    ++lineNumber_;
    const std::string_view text = lineNumber_ == 1 ? WithoutByteOrderMark(line_) : std::string_view(line_);
    if (!ParseScriptLine(text, lineNumber_, command, error)) return false;
  }
  return true;
}

std::optional<ScriptLine> ScriptStream::Next() {
  std::optional<ScriptLine> command;
  std::string error;
  if (ReadCommand(command, error)) return command;
  if (!error.empty()) {
    std::cerr << "snorvels: " << error << std::endl;
    throw ProgramEnd{2};
  }
  return std::nullopt;
}

std::optional<ScriptLine> NextScriptLine(ScriptStream* stream, const std::vector<ScriptLine>& lines,
                                         std::size_t& next) {
  if (stream != nullptr) return stream->Next();
  if (next >= lines.size()) return std::nullopt;
  return lines[next++];
}

}  // namespace console
