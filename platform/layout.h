// layout.h -- where the game's files live: beside the program, or installed with the user's own files apart
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace delvora {

// The directories the game's files live in, without a final '/'; an empty one means "none".
//
// Beside the program (a build's run tree, or any copy of it): everything is in the program's directory,
// as it always was. Installed (the program in PREFIX/bin, and PREFIX/share/delvora/installed, which
// make install writes): the data is read from PREFIX/share/delvora, and what the game writes goes to the
// user's directories by the XDG base directory conventions, never under PREFIX.
struct Layout {
  bool installed = false;
  std::string gameDir;        // data/ and the game.cfg shipped with the game
  std::string configDir;      // the game.cfg the game reads and the user may edit
  std::string logDir;         // game.log
  std::string screenshotDir;  // screenshots; relative to the program's directory when beside it
  std::string buildGameDir;   // the game of the build this program belongs to: gameDir, or from a
                              // build's bin/ the run tree beside it, so that the tools find its data
  std::string stateDir;       // what the game keeps between runs (the views of the maps played)
};

// The mode of each directory made for the user's own files: readable by the user alone.
constexpr unsigned kUserDirectoryMode = 0700;

// Looks up an environment variable; null when unset.
using EnvironmentLookup = std::function<const char*(const char*)>;
// True when the path names an existing file.
using FileTest = std::function<bool(const std::string&)>;

// Decides the layout for a program in programDir. Variables from the environment are
// taken only as absolute directory names; anything else counts as unset.
Layout DecideLayout(const std::string& programDir, const EnvironmentLookup& environment, const FileTest& exists);

// The layout of this process, decided once from its program directory, its environment (HOME from the
// user database when unset) and the disk.
const Layout& CurrentLayout();

// What a file the game names is for.
enum class GameFile { kData, kConfig, kLog };

// Where a file the game names lives in this layout: '\' read as '/', a relative name taken from the
// directory of its kind with its "." and ".." parts folded by name (so "data\..\x" names x in the game's
// directory whether or not data/ exists), an absolute one kept as it is. For the configuration of an
// installed game, the shipped file is first copied to the user's directory when the user has none; until
// that succeeds the shipped one is read. The user's directory for the log or the configuration is made
// as needed (mode 0700). Empty when there is no place for the file.
std::string GameFilePath(std::string_view name, GameFile kind);

// The same, for a given layout.
std::string GameFilePath(const Layout& layout, std::string_view name, GameFile kind);

// Makes the directory and its missing parents, each new one with the given mode. False when it is not
// there afterwards.
bool MakeDirectories(const std::string& path, unsigned mode);

}  // namespace delvora
