// main.cpp -- soundbake: writes the game's sounds as WAV files into a directory
#include <cstdio>
#include <string>

#include "output_file.h"
#include "program_options.h"
#include "soundbake.h"

namespace {

constexpr delvora::ProgramHelp kHelp = {
    "soundbake", "<directory (output)>",
    "Synthesises the game's sounds (a step, a refused step, a key, a door, a treasure, the exit) into WAV "
    "files in a directory that exists.",
    {}, 1};

}  // namespace

// Synthesises the whole set of sounds in memory, then turns each into WAV bytes and writes it
// under the directory given as the first operand.
int main(int argc, char** argv) {
  delvora::CommandLine line;
  // A status here ends the run at once, with that value as the exit code.
  if (const auto status = delvora::ReadCommandLine(argc, argv, kHelp, line)) return *status;
  if (line.operands.empty()) {
    std::fprintf(stderr, "Usage: %s <directory (output)>\n", argv[0]);
    return delvora::kUsageStatus;
  }
  for (const soundbake::Sound& sound : soundbake::GameSounds()) {
    const std::string path = line.operands.front() + "/" + sound.file;
    const std::string bytes = soundbake::WavBytes(sound.samples);
    std::string error;
    // The first failed write stops the run with status 1; sounds written before it stay in the
    // directory.
    if (!delvora::WriteWholeFile(path, bytes.data(), bytes.size(), error)) {
      std::fprintf(stderr, "ERROR: cannot write %s: %s\n", path.c_str(), error.c_str());
      return 1;
    }
  }
  return 0;
}
