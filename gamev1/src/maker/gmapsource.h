// gmapsource.h -- the map file the game plays, and how one version of it is loaded
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class GException;
class HGE;
class GMap;
struct GLoadProgress;

// The MapGrid setting's grid under data\, or a map named on the command line: a grid file when its name
// ends in ".grid", otherwise a description compiled in memory.
class GMapSource {
 public:
  // The grid "data\" + mapGrid, read as the game always has. Files are opened through hge, which
  // outlives the source, or through a reference of their own without one.
  static GMapSource Setting(const std::string& mapGrid, HGE* hge = nullptr);
  // A map named on the command line: given as typed (for messages), absolute for reading.
  static GMapSource Argument(const std::string& given, const std::string& absolute, HGE* hge = nullptr);

  // Loads the file into map. Throws GException with the start-up text: the grid loader's message for
  // a grid; for a description the compiler's first error, after "NAME:LINE: " when its line is known.
  // A description's warnings go to warnings when given, "NAME:LINE: warning: ..." each.
  void Load(GMap& map, GLoadProgress* progress, std::vector<std::string>* warnings = nullptr) const;
  // One line for a load that failed while the game ran: the start-up text without the last-error code,
  // and for a grid after the file's name; for a description the notes that explain it follow, a line each.
  std::string Describe(const GException& failure) const;
  // The game.log line for a grid file that holds more bytes than its header says, as map loaded it; empty
  // when there is nothing odd.
  std::string Oddity(const GMap& map) const;
  // Where the file lies on disk, for watching it.
  std::string DiskPath() const;
  // True for a description, compiled as it is read; false for a grid file.
  bool IsDescription() const { return description; }
  // For the log line before a start-up failure: the grid file as the player names it and what is wrong
  // with it, as "data\x.grid holds 100 of 1048580 bytes". Empty for a description, whose messages name it.
  std::string Explain() const;
  // The grid size a description's first line gives; false for a grid file, or when it gives none or
  // one larger than an empty map should be made for.
  bool DescribedSize(std::uint32_t& width, std::uint32_t& height) const;
  // Whether it is the map named on the command line.
  bool FromCommandLine() const { return fromCommandLine; }

 private:
  void Compile(GMap& map, GLoadProgress* progress, std::vector<std::string>* warnings) const;

  HGE* hge = nullptr;       // opens the files, when given
  std::string path;         // as the loader takes it
  std::string name;         // as the player wrote it
  bool description = false;
  bool fromCommandLine = false;
};
