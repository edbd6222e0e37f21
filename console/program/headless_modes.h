// Headless runs as the command line asks for them: the script read and checked, the run on
// the headless backend. A build without headless runs (the browser page, which has no
// PNG for the shots) links no_headless_modes.cpp in place of headless_modes.cpp, which
// refuses --headless by name.
#pragma once

#include "console/headless/headless_backend.h"
#include "console/headless/key_script.h"
#include "console/headless/script_stream.h"
#include "console/program/command_line.h"
#include "console/program/program.h"

namespace console {

// Reads and checks the script of --script for this run; false, with `status` the exit
// status after the message, when it cannot serve.
bool LoadRunScript(const Arguments& arguments, ScriptStream& script, int& status);

// The program on the headless backend, to the end of the script or of the program;
// `served` holds the lines of a host's guest. Returns the exit status.
int RunHeadless(const Arguments& arguments, ScriptStream& script, const ProgramParts& parts, LineSource* served);

}  // namespace console
