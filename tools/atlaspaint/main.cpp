// main.cpp -- atlaspaint: writes the map's tile atlas, or the game's icon, as a PNG
#include <cstdio>
#include <filesystem>
#include <string>

#include "atlaspaint.h"
#include "pngfile.h"
#include "program_options.h"

namespace {

constexpr delvora::OptionHelp kOptions[] = {
    {"--icon", nullptr, "paint the game's icon instead of the tile atlas"},
};

constexpr delvora::ProgramHelp kHelp = {
    "atlaspaint", "[--icon] <atlas or icon PNG (output)>",
    "Paints the map's tile atlas, 4 columns and 6 rows of pieces, or the game's icon, into a PNG.", kOptions, 1};

}  // namespace

int main(int argc, char** argv) {
  delvora::CommandLine line;
  if (const auto status = delvora::ReadCommandLine(argc, argv, kHelp, line)) return *status;
  if (line.operands.empty()) {
    std::fprintf(stderr, "Usage: %s [--icon] <atlas or icon PNG (output)>\n", argv[0]);
    return delvora::kUsageStatus;
  }
  const char* path = line.operands.front().c_str();
  // Only a PNG keeps the pictures' transparency: any other name is refused before anything is written.
  if (pngfile::FormatOf(path) != pngfile::Format::kPng) {
    std::fprintf(stderr, "ERROR: cannot write %s: the picture's name must end in .png, not \"%s\"\n", path,
                 std::filesystem::path(path).extension().c_str());
    return 1;
  }
  const atlaspaint::Image image = line.Has("--icon") ? atlaspaint::PaintIcon() : atlaspaint::PaintAtlas();
  std::string error;
  if (!pngfile::SaveRgba(path, image.rgba.data(), image.width, image.height, error)) {
    std::fprintf(stderr, "ERROR: cannot write %s: %s\n", path, error.c_str());
    return 1;
  }
  return 0;
}
