// gartwatch.h -- the tile atlas and the font watched like the map: a saved picture shows in the game
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gfilewatch.h"
#include "hge.h"

class GMap;
class hgeFont;

// Watches the atlas file and the font's description and pictures, those on disk at start, as the map is
// watched: a file a writer closed or renamed into place is loaded at once, one modified and not closed
// once heldOpenQuiet seconds pass without a change. The atlas is loaded into the map again, or a new font
// made; one that cannot be loaded leaves the one in use and is shown as an error line until a save loads.
// A file named twice is watched once, and only the first kMostFontPictures pictures of a font are watched.
class GArtWatch {
 public:
  // atlas and font are the names the game loads them by ("data\tiles.png", "data\font1.fnt").
  GArtWatch(HGE* hge, const std::string& atlas, const std::string& font);

  // Once a frame. A new font replaces *font, which it deletes.
  void Update(float dt, GMap& map, hgeFont*& font);
  // What could not be loaded, one line; empty when everything loaded.
  std::string Error() const;
  // Loads of the atlas or the font done so far, loaded or failed.
  std::uint64_t ReloadsDone() const { return reloads; }

  float heldOpenQuiet = 1.0f;
  static constexpr std::size_t kMostFontPictures = 16;

 private:
  // One watched piece: its files, a writer still at work on them, and what its last load said.
  struct Piece {
    std::vector<std::unique_ptr<GFileWatch>> watches;
    std::set<std::string> paths;  // the files watched, each once
    bool writerActive = false;
    float quietFor = 0.0f;
    std::string error;
    // Whether the piece is to be loaded again in this frame.
    bool Due(float dt, float heldOpenQuiet);
  };

  void Watch(Piece& piece, const std::string& name);
  void WatchFont();
  void ReloadFont(hgeFont*& font);

  HGE* hge;
  std::string fontName;
  Piece atlasPiece;
  Piece fontPiece;
  std::uint64_t reloads = 0;
};
