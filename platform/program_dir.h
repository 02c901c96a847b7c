// program_dir.h -- where the running program lives: the one place that looks it up
#pragma once

#include <string>
#include <string_view>

namespace delvora {

// The directory of the running executable, ending in '/'; "./" when the system cannot say.
const std::string& ProgramDirectory();

// Where the programs find a data file they name: the game's data by the layout's rule (see
// GameFilePath in layout.h), so beside the program, or in the installed game's directory. The engines
// read every data file by it.
std::string ProgramPath(std::string_view name);

}  // namespace delvora
