/*
 * Judges the query first and either prints the verdict and ends, or runs the program on arguments
 * built from it.
 */
#include "console/web/web_program.h"

#include <iostream>
#include <string>
#include <vector>

#include "console/web/query_arguments.h"

namespace console {

int RunPage(std::string_view query, const ProgramParts& parts) {
  // A negative status means no verdict, so the run goes on.
  if (const QueryVerdict verdict = JudgeQuery(query); verdict.status >= 0) {
    (verdict.status == 0 ? std::cout : std::cerr) << verdict.text << std::flush;
    return verdict.status;
  }
  std::vector<std::string> arguments = ArgumentsOfQuery(query);
  arguments.insert(arguments.begin(), "snorvels");
  std::vector<char*> argv;
  // These pointers reach into the strings, so arguments must stay unchanged until RunProgram
  // returns.
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  return RunProgram(static_cast<int>(arguments.size()), argv.data(), parts);
}

}  // namespace console
