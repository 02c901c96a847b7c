// gviewmemory.h -- the view of a map named on the command line: brought back at start, kept at the end
#pragma once

#include <string>

#include "gviewstate.h"
#include "hge.h"

class GMakerView;
class GMap;

// Keeps a map's view in its file under GViewFolder: the window's size and place, the camera centre, the
// zoom and the overlay. Until Remember names a map it does nothing at all, so a game without a MAP reads
// and writes nothing.
class GViewMemory {
 public:
  explicit GViewMemory(HGE* hge) : hge(hge) {}

  // Reads what is kept for the map at mapPath, an absolute path.
  void Remember(const std::string& mapPath);
  // After the configuration, before System_Initiate: a window (not a full screen) opens at its kept
  // size and place.
  void PlaceWindow() const;
  // Once the map has cells (the first load, or the first fix of a map broken at start): the kept centre,
  // zoom and overlay. Later calls change nothing.
  void ShowView(GMakerView& view, const GMap& map, float* centerX, float* centerY);
  // At a normal end: the view as it is now replaces the kept one and is written. A full screen leaves
  // the window's kept size and place, and a map that never had cells the kept centre and zoom. A
  // failure to write is a log line.
  void Keep(GMakerView& view, const GMap* map, float centerX, float centerY);

 private:
  HGE* hge;
  std::string mapPath;
  GViewState kept;
  bool shown = false;
};
