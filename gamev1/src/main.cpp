// main.cpp -- the game's entry function: runs the game and shows a fatal error in a message box
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>

#include "gcore.h"

namespace {

// A modal box captioned "Error"; where no box can be shown, the text goes to standard error.
void ShowError(const char* text) {
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr) != 0) {
    std::fprintf(stderr, "%s\n", text);
  }
}

int Play() { return GRunGame(&ShowError); }

}  // namespace

#ifdef _WIN32
#include <windows.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return Play(); }
#else
int main() { return Play(); }
#endif
