// gridwright.cpp -- the map compiler's command line: gridwright [--all-errors] <description> <grid file>, or
// gridwright --check <description>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "check_command.h"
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

constexpr delvora::OptionHelp kOptions[] = {
    {"--all-errors", nullptr, "report every error and warning of the description, each with its line"},
    {"--check", nullptr,
     "check a dungeon's play instead of writing a grid: gridwright --check <map description file>; "
     "the findings on standard error, a summary line on standard output"},
};

// Arguments after the two file names are ignored, as they always have been.
constexpr delvora::ProgramHelp kHelp = {
    "gridwright", "[--all-errors] <map description file (input)> <grid file (output)>",
    "Compiles a map description, a text file of passages, into the grid file the game loads.", kOptions,
    delvora::kAnyOperands};

// gridwright --check DESCRIPTION: no grid is written; the status is the compile's error or the play's verdict.
int check(const delvora::CommandLine& line, bool allErrors, const char* program) {
  if (line.operands.empty())
    return fail(gridwright::kUsageError, gridwright::formatText("Usage: %s --check <map description file>\n\n", program));
  const char* inputName = line.operands[0].c_str();
  std::FILE* input = std::fopen(inputName, "r");
  if (!input)
    return fail(gridwright::kInputOpenError, gridwright::formatText("ERROR: cannot open input file %s\n\n", inputName));
  const gridwright::CheckOutcome outcome = gridwright::checkDescription(input, inputName, allErrors);
  std::fclose(input);
  std::fputs(outcome.report.c_str(), stderr);
  std::fputs(outcome.summary.c_str(), stdout);
  return std::fflush(stdout) == 0 ? outcome.status : gridwright::kWriteError;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gridwright;
  delvora::CommandLine line;
  if (const auto status = delvora::ReadCommandLine(argc, argv, kHelp, line)) return *status;
  const bool allErrors = line.Has("--all-errors");
  if (line.Has("--check")) return check(line, allErrors, argc > 0 ? argv[0] : "gridwright");
  if (line.operands.size() < 2)
    return fail(kUsageError, formatText("Usage: %s <map description file (input)> <grid file (output)>\n\n",
                                        argc > 0 ? argv[0] : "gridwright"));
  const char* inputName = line.operands[0].c_str();
  const char* outputName = line.operands[1].c_str();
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
  Status status = allErrors ? compileGridReporting(input, output.Stream(), inputName, outputName, message)
                            : compileGrid(input, output.Stream(), inputName, outputName, message);
  std::fclose(input);
  if (status == kOk && !output.Commit(reason)) {
    // The report of warnings stays, followed by the failure.
    if (!allErrors) message.clear();
    message += formatText("ERROR: cannot write grid file %s: %s\n", outputName, reason.c_str());
    status = kWriteError;
  }
  // A grid that could not be written (a full disk, an I/O error) leaves the old grid whole; after an error
  // of the description the grid file is empty.
  if (status == kWriteError)
    output.Discard();
  else if (status != kOk)
    leaveEmptyGrid(output, inPlace, outputName);
  // The report of warnings is shown after a success too.
  return status == kOk && !allErrors ? kOk : fail(status, message);
}
