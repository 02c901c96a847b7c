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

// A map named on the command line is taken from the directory the game was started in: made absolute
// here, it reaches the engine's path rule unchanged.
int Play(int argc, char** argv) {
  std::string mapPath;
  if (argc > 1) {
    std::error_code error;
    mapPath = std::filesystem::absolute(argv[1], error).string();
    if (error) mapPath = argv[1];
  }
  return argc > 1 ? GRunGame(&ShowError, argv[1], mapPath.c_str()) : GRunGame(&ShowError);
}

}  // namespace

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Play(__argc, __argv); }
#else
int main(int argc, char** argv) { return Play(argc, argv); }
#endif
