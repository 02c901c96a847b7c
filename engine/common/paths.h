// paths.h -- how the engines turn the game's file names into paths on this system
#pragma once

#include <string>
#include <string_view>

namespace delvora {

// The name with every '\' turned into '/', so "data\font1.fnt" names data/font1.fnt.
std::string NormalizePath(std::string_view name);

// The path of a file the game names, by the one rule of ProgramPath (platform/program_dir.h): from the
// executable's directory, so the programs work from any working directory.
std::string ResolvePath(std::string_view name);

}  // namespace delvora
