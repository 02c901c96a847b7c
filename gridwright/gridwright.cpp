// gridwright.cpp -- the map compiler's command line: gridwright <description> <grid file>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "compiler.h"
#include "format.h"
#include "output_file.h"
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

// After an error the grid file exists and is empty: an empty file takes the old grid's place. Written in
// place, only a regular file can be emptied; a device or a pipe keeps what it got.
void leaveEmptyGrid(delvora::OutputFile& output, bool inPlace, const char* path) {
  std::string ignored;
  if (!output.IsOpen() && (inPlace || !output.Open(path, ignored))) return discardGrid(path);
  output.Truncate();
  if (!output.Commit(ignored)) discardGrid(path);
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
  // The grid is written beside its file and takes its place only once whole, so that a run that is killed
  // or fails, or another run writing the same file, never leaves a grid in part.
  delvora::OutputFile output;
  std::string reason;
  if (!output.Open(outputName, reason) || !output.Stream())
    return fail(kOutputOpenError, formatText("ERROR: cannot open output grid file %s\n\n", outputName));
  const bool inPlace = output.InPlace();

  std::string message;
  Status status = compileGrid(input, output.Stream(), inputName, outputName, message);
  std::fclose(input);
  if (status == kOk && !output.Commit(reason)) {
    message = formatText("ERROR: cannot write grid file %s: %s\n", outputName, reason.c_str());
    status = kWriteError;
  }
  if (status != kOk) leaveEmptyGrid(output, inPlace, outputName);
  return status == kOk ? kOk : fail(status, message);
}
