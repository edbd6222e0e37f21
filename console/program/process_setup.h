// What the process sets up for itself before the command line is read.
#pragma once

namespace console {

// A file whose reader has gone (a tone log piped into `head`) is a write that fails, which
// the run reports naming the file, never a signal that ends the process unexplained; the
// messages and prompts of standard input, output and error reach a console where there is
// one; a script on standard input is read byte for byte.
void PrepareProcess();

}  // namespace console
