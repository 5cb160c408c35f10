#pragma once
// Runs the real prankhouse program (or any command) and captures its output.
#include <string>
#include <vector>

namespace ph::test {

struct ProgramResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// Arguments are passed as given (no shell); `input` goes to standard input.
ProgramResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input = "");
// The executable of that name on $PATH; empty when there is none.
std::string find_on_path(const std::string& name);
// The prankhouse program with an in-memory store.
ProgramResult run_prankhouse(std::vector<std::string> args, const std::string& input = "");

}  // namespace ph::test
