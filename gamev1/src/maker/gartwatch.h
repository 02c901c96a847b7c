// gartwatch.h -- the tile atlas and the font watched like the map: a saved picture shows in the game
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gfilewatch.h"
#include "hge.h"

class GMap;
class hgeFont;

// Watches the atlas file and the font's description and pictures, those on disk at start. Once a change has settled (a poll
// interval without another), the atlas is loaded into the map again or a new font made; one that
// cannot be loaded leaves the one in use and is shown as an error line until a save loads.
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

  float pollInterval = 0.1f;

 private:
  // One watched piece: its files, and whether a change waits to settle.
  struct Piece {
    std::vector<std::unique_ptr<GFileWatch>> watches;
    bool pending = false;
    std::string error;
    bool Changed();
  };

  void WatchFont();
  void ReloadFont(hgeFont*& font);

  HGE* hge;
  std::string fontName;
  Piece atlasPiece;
  Piece fontPiece;
  float sincePoll = 0.0f;
  std::uint64_t reloads = 0;
};
