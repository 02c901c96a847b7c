// gridwright.cpp -- the map compiler's command line: gridwright <description> <grid file>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "compiler.h"
#include "format.h"
#include "program_options.h"

namespace {

// True when path names the same regular file as the open stream; opening it for writing would
// empty the description before it is read.
bool isSameFile(std::FILE* input, const char* path) {
  struct stat opened{}, named{};
  return fstat(fileno(input), &opened) == 0 && stat(path, &named) == 0 && S_ISREG(opened.st_mode) &&
         opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Empties a grid file whose writing failed, so that no half-written grid is left behind.
void discardGrid(const char* path) {
  struct stat named{};
  if (stat(path, &named) == 0 && S_ISREG(named.st_mode)) (void)truncate(path, 0);
}

int fail(int status, const std::string& message) {
  std::fputs(message.c_str(), stderr);
  return status;
}

constexpr delvora::ProgramHelp kHelp = {
    "gridwright", "<map description file (input)> <grid file (output)>",
    "Compiles a map description, a text file of passages, into the grid file the game loads.", {}};

}  // namespace

int main(int argc, char** argv) {
  using namespace gridwright;
  if (const auto status = delvora::AnswerHelpOrVersion(argc, argv, kHelp)) return *status;
  if (argc < 3)
    return fail(kUsageError, formatText("Usage: %s <map description file (input)> <grid file (output)>\n\n",
                                        argc > 0 ? argv[0] : "gridwright"));
  const char* inputName = argv[1];
  const char* outputName = argv[2];
  std::FILE* input = std::fopen(inputName, "r");
  if (!input) return fail(kInputOpenError, formatText("ERROR: cannot open input file %s\n\n", inputName));
  if (isSameFile(input, outputName))
    return fail(kOutputOpenError, formatText("ERROR: grid file %s is the input file\n\n", outputName));
  std::FILE* output = std::fopen(outputName, "wb");
  if (!output) return fail(kOutputOpenError, formatText("ERROR: cannot open output grid file %s\n\n", outputName));

  std::string message;
  Status status = compileGrid(input, output, inputName, outputName, message);
  std::fclose(input);
  errno = 0;
  if (std::fclose(output) != 0 && status == kOk) {
    message = formatText("ERROR: cannot write grid file %s: %s\n", outputName, std::strerror(errno ? errno : EIO));
    status = kWriteError;
  }
  if (status == kWriteError) discardGrid(outputName);
  return status == kOk ? kOk : fail(status, message);
}
