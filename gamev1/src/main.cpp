// main.cpp -- the game's entry function: runs the game and shows a fatal error in a message box
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <pthread.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <mutex>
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

// SDL shows the box from a child process and waits for it, restarting its wait after any signal. While
// it is up, the signals that end a program end the game at once with status 1, and the box's process is
// made to end with the game, however the game ends (SIGKILL included).
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGTERM};
volatile sig_atomic_t boxParent = 0;  // the game's process id while the box is shown, 0 otherwise

extern "C" void EndWhileTheBoxIsUp(int) { _exit(1); }

extern "C" void BoxEndsWithTheGame() {
  if (boxParent == 0) return;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The game may have ended before the line above took effect.
  if (getppid() != static_cast<pid_t>(boxParent)) _exit(1);
}

// A modal box captioned "Error"; where no box can be shown, the text goes to standard error.
void ShowError(const char* text) {
  static std::once_flag once;
  std::call_once(once, [] { pthread_atfork(nullptr, nullptr, &BoxEndsWithTheGame); });
  struct sigaction ending {}, saved[std::size(kEndingSignals)] {};
  ending.sa_handler = EndWhileTheBoxIsUp;
  sigemptyset(&ending.sa_mask);
  sigset_t unblocked, savedMask;
  sigemptyset(&unblocked);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    sigaction(kEndingSignals[i], &ending, &saved[i]);
    sigaddset(&unblocked, kEndingSignals[i]);
  }
  pthread_sigmask(SIG_UNBLOCK, &unblocked, &savedMask);
  boxParent = getpid();
  const bool shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", text, nullptr) == 0;
  boxParent = 0;
  pthread_sigmask(SIG_SETMASK, &savedMask, nullptr);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &saved[i], nullptr);
  if (!shown) std::fprintf(stderr, "%s\n", text);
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
