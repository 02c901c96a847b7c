// program_options.cpp -- --help and --version, answered alike by every program from its table of options
#include "program_options.h"

#include <cstdio>
#include <cstring>

#include "version.h"

namespace delvora {

namespace {

constexpr OptionHelp kCommonOptions[] = {
    {"--help", "show this help and exit"},
    {"--version", "show the version and exit"},
};

constexpr int kOptionColumn = 14;

void PrintOptions(std::span<const OptionHelp> options) {
  for (const OptionHelp& option : options) std::printf("  %-*s %s\n", kOptionColumn, option.name, option.help);
}

void PrintHelp(const ProgramHelp& help) {
  std::printf("Usage: %s %s\n%s\n\nOptions:\n", help.name, help.usage, help.summary);
  PrintOptions(help.options);
  PrintOptions(kCommonOptions);
}

// A status that says whether everything reached standard output (a full disk, a closed pipe).
int Flushed() {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "ERROR: cannot write to the standard output\n");
  return 1;
}

}  // namespace

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const ProgramHelp& help) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      PrintHelp(help);
      return Flushed();
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("%s %s\n", help.name, DELVORA_VERSION);
      return Flushed();
    }
  }
  return std::nullopt;
}

}  // namespace delvora
