// paths.h -- how the engines turn the game's file names into paths on this system
#pragma once

#include <string>
#include <string_view>

namespace delvora {

// The name with every '\' turned into '/', so "data\font1.fnt" names data/font1.fnt.
std::string NormalizePath(std::string_view name);

// The normalized name; a relative one is taken from the directory of the running executable, so the
// programs work from any working directory, and its "." and ".." parts are folded away by name, so
// "data\..\x" names x beside the executable whether or not data/ exists. An absolute name is kept
// as it is.
std::string ResolvePath(std::string_view name);

}  // namespace delvora
