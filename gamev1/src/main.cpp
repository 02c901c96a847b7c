// main.cpp -- the game's entry function: runs the game and shows a fatal error in a message box
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "gcore.h"

namespace {

// A modal box captioned "Error"; where no box can be shown, the text goes to standard error.
void ShowError(const char* text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr) != 0) {
    std::fprintf(stderr, "%s\n", text);
  }
}

// The grid is read with plain file streams, so relative data paths are taken from the program's
// own directory, as the engine does for its files, whatever directory the game was started from.
void EnterProgramDirectory() {
#ifndef _WIN32
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) std::filesystem::current_path(program.parent_path(), error);
#endif
}

// A map named on the command line is taken from the directory the game was started in.
int Play(int argc, char** argv) {
  std::string mapPath;
  if (argc > 1) {
    std::error_code error;
    mapPath = std::filesystem::absolute(argv[1], error).string();
    if (error) mapPath = argv[1];
  }
  EnterProgramDirectory();
  return argc > 1 ? GRunGame(&ShowError, argv[1], mapPath.c_str()) : GRunGame(&ShowError);
}

}  // namespace

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Play(__argc, __argv); }
#else
int main(int argc, char** argv) { return Play(argc, argv); }
#endif
