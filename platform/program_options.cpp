// program_options.cpp -- every program's command line read from its table of options
#include "program_options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "version.h"

namespace delvora {

namespace {

constexpr OptionHelp kCommonOptions[] = {
    {"--help", nullptr, "show this help and exit"},
    {"--version", nullptr, "show the version and exit"},
};

// A minimum width: "--size N" is padded from 8 to 14 characters, while a longer text is printed
// whole and pushes its help to the right.
constexpr int kOptionColumn = 14;

void PrintOptions(std::span<const OptionHelp> options) {
  for (const OptionHelp& option : options) {
    const std::string shown = option.value ? std::string(option.name) + " " + option.value : option.name;
    std::printf("  %-*s %s\n", kOptionColumn, shown.c_str(), option.help);
  }
}

void PrintHelp(const ProgramHelp& help) {
  std::printf("Usage: %s %s\n%s\n\nOptions:\n", help.name, help.usage, help.summary);
  PrintOptions(help.options);
  PrintOptions(kCommonOptions);
  if (help.after) std::printf("\n%s", help.after);
}

// A status that says whether everything reached standard output (a full disk, a closed pipe).
int Flushed() {
  // The stream's error flag is checked too, since an earlier write may have failed although this
  // last flush succeeds.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "ERROR: cannot write to the standard output\n");
  return 1;
}

int UsageError(const ProgramHelp& help, const std::string& what) {
  std::fprintf(stderr, "ERROR: %s\nUsage: %s %s\n", what.c_str(), help.name, help.usage);
  return kUsageStatus;
}

const OptionHelp* Find(std::span<const OptionHelp> options, std::string_view name) {
  const auto found = std::find_if(options.begin(), options.end(),
                                  [name](const OptionHelp& option) { return name == option.name; });
  // Points into the caller's table, so it is valid only as long as that table.
  return found == options.end() ? nullptr : &*found;
}

}  // namespace

bool CommandLine::Has(std::string_view name) const {
  return std::any_of(options.begin(), options.end(), [name](const auto& option) { return option.first == name; });
}

std::optional<std::string> CommandLine::Value(std::string_view name) const {
  // Searches from the end so the last occurrence wins, even without a value: "--size 3 --size"
  // yields empty, not 3.
  for (auto option = options.rbegin(); option != options.rend(); ++option) {
    if (option->first == name) return option->second;
  }
  return std::nullopt;
}

std::optional<int> ReadCommandLine(int argc, char** argv, const ProgramHelp& help, CommandLine& line) {
  line = {};
  std::string unknown;
  bool optionsEnded = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A single dash does not make an option: "-" and "-v" are operands.
    if (optionsEnded || argument.size() < 2 || argument.substr(0, 2) != "--") {
      line.operands.emplace_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (const OptionHelp* option = Find(help.options, argument); option && option->value) {
      // Advancing i consumes the value before it can be read as an option, so in "--out --help"
      // the second word is the value of --out and asks for no help.
      line.options.emplace_back(argument, i + 1 < argc ? std::optional<std::string>(argv[++i]) : std::nullopt);
    } else if (option || Find(kCommonOptions, argument)) {
      // Here a non-null option is a flag from the program's own table, since the branch above took
      // those with values.
      line.options.emplace_back(argument, std::nullopt);
    } else if (unknown.empty()) {
      // Only the first unknown option is kept for the message, and reading goes on so that a later
      // --help is still seen.
      unknown = argument;
    }
  }
  // Help and version are answered whatever else stands beside them.
  if (line.Has("--help")) return PrintHelp(help), Flushed();
  if (line.Has("--version")) return std::printf("%s %s\n", help.name, DELVORA_VERSION), Flushed();
  if (!unknown.empty()) return UsageError(help, "unknown option " + unknown);
  // kAnyOperands is -1, which every count exceeds, so it must be ruled out first. The operand at
  // index maxOperands is the first one too many: with a limit of 1, "a b" names "b".
  if (help.maxOperands != kAnyOperands && static_cast<int>(line.operands.size()) > help.maxOperands)
    return UsageError(help, "too many arguments: " + line.operands[static_cast<std::size_t>(help.maxOperands)]);
  return std::nullopt;
}

}  // namespace delvora
