// program_options.h -- every program's command line read from its table of options: --help, --version,
// options wherever they stand, `--` ending them, and one form of usage error
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace delvora {

// One option of a program: its name as written, the placeholder of the value it takes (none for a
// flag), and what it does.
struct OptionHelp {
  const char* name;
  const char* value;
  const char* help;
};

// Any number of operands.
constexpr int kAnyOperands = -1;

// What a program's --help shows, and how many operands it takes at most.
struct ProgramHelp {
  const char* name;                     // the program's name, as in "gridwright 1.0.0"
  const char* usage;                    // the arguments, after "Usage: NAME "
  const char* summary;                  // one sentence on what the program does
  std::span<const OptionHelp> options;  // its own options; --help and --version are added
  int maxOperands = kAnyOperands;       // more is a usage error
  const char* after = nullptr;          // printed after the options, a blank line before it; none if null
};

// A command line split into the options given, in order, and the operands.
struct CommandLine {
  // Each option given, with its value; a value option given last, without its value, has none.
  std::vector<std::pair<std::string, std::optional<std::string>>> options;
  std::vector<std::string> operands;

  bool Has(std::string_view name) const;
  // The value of the option's last occurrence; empty when it was not given or had no value.
  std::optional<std::string> Value(std::string_view name) const;
};

// The status of a usage error: an unknown option, too many operands.
constexpr int kUsageStatus = 2;

// Reads the arguments by the program's table. An argument that starts with "--" is an option wherever
// it stands, up to a lone "--", after which every argument is an operand; a value option takes the
// argument after it as its value, whatever it is. Returns the status the program exits with at once:
// - --help or --version among the options: the help or "NAME VERSION" on standard output, then 0, or
//   1 when the text could not be written;
// - an unknown option, or more operands than the program takes: one line naming it and the usage line
//   on standard error, then kUsageStatus.
// Empty otherwise, with line filled and nothing printed.
std::optional<int> ReadCommandLine(int argc, char** argv, const ProgramHelp& help, CommandLine& line);

}  // namespace delvora
