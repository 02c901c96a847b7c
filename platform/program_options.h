// program_options.h -- --help and --version, answered alike by every program from its table of options
#pragma once

#include <optional>
#include <span>

namespace delvora {

// One line of a program's help: the option as written, and what it does.
struct OptionHelp {
  const char* name;
  const char* help;
};

// What a program's --help shows.
struct ProgramHelp {
  const char* name;                     // the program's name, as in "gridwright 1.0.0"
  const char* usage;                    // the arguments, after "Usage: NAME "
  const char* summary;                  // one sentence on what the program does
  std::span<const OptionHelp> options;  // its own options; --help and --version are added
};

// When an argument is --help or --version, prints the help or "NAME VERSION" on standard output and
// returns the status the program then exits with: 0, or 1 when the text could not be written. Empty
// otherwise, and nothing is printed.
std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramHelp& help);

}  // namespace delvora
