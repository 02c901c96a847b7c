// paths.h -- how the engines turn the game's file names into paths on this system
#pragma once

#include <string>
#include <string_view>

#include "layout.h"

namespace delvora {

// The name with every '\' turned into '/', so "data\font1.fnt" names data/font1.fnt.
std::string NormalizePath(std::string_view name);

// The normalized name; a relative one is taken from the game's directory (beside the running
// executable, or the installed game's) or, for the log and the configuration of an installed game, the
// user's directory (see layout.h), so the programs work from any working directory.
std::string ResolvePath(std::string_view name, GameFile kind = GameFile::kData);

// Reads the whole file into bytes; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace delvora
