// paths.h -- how the engines turn the game's file names into paths on this system
#pragma once

#include <string>
#include <string_view>

namespace delvora {

// The name with every '\' turned into '/', so "data\font1.fnt" names data/font1.fnt.
std::string NormalizePath(std::string_view name);

// The normalized name; a relative one is taken from the directory of the running executable, so the
// programs work from any working directory.
std::string ResolvePath(std::string_view name);

// Reads the whole file into bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace delvora
