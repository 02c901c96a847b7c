// paths.h -- how the engines turn the game's file names into paths on this system
#pragma once

#include <string>
#include <string_view>

#include "layout.h"

namespace delvora {

// The name with every '\' turned into '/', so "data\font1.fnt" names data/font1.fnt.
std::string NormalizePath(std::string_view name);

// The path of a file the game names, by the one rule of the game's layout (platform/layout.h): a
// relative name is taken from the game's directory (beside the running executable, or the installed
// game's), or for the log and the configuration of an installed game from the user's directories, so
// the programs work from any working directory.
std::string ResolvePath(std::string_view name, GameFile kind = GameFile::kData);

}  // namespace delvora
