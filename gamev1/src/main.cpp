// main.cpp -- the game's entry function: runs the game and shows a fatal error in a message box
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "gcore.h"
#include "program_options.h"

namespace {

constexpr delvora::ProgramHelp kHelp = {
    "delvora", "[MAP]",
    "Delvora, a top-down dungeon map scrolled with the keyboard. Settings are read from game.cfg.\n"
    "MAP, a grid file (.grid) or a map description, is played instead of the configured map and\n"
    "reloaded whenever it is saved.",
    {}, 1};

// A modal box captioned "Error"; where no box can be shown, the text goes to standard error.
void ShowError(const char* text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr) != 0) {
    std::fprintf(stderr, "%s\n", text);
  }
}

// A map named on the command line is taken from the directory the game was started in: made absolute
// here, it reaches the engine's path rule unchanged.
int Play(const delvora::CommandLine& line) {
  if (line.operands.empty()) return GRunGame(&ShowError);
  const std::string& map = line.operands.front();
  std::error_code error;
  std::string mapPath = std::filesystem::absolute(map, error).string();
  if (error) mapPath = map;
  return GRunGame(&ShowError, map.c_str(), mapPath.c_str());
}

int Run(int argc, char** argv) {
  const std::string controls = GControlsHelp();
  delvora::ProgramHelp help = kHelp;
  help.after = controls.c_str();
  delvora::CommandLine line;
  if (const auto status = delvora::ReadCommandLine(argc, argv, help, line)) return *status;
  return Play(line);
}

}  // namespace

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Run(__argc, __argv); }
#else
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
