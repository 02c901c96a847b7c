// gviewstate.h -- the view kept for one map between runs, and the small text file that holds it
#pragma once

#include <optional>
#include <string>

#include "hge.h"

// What is kept of a map's view. A value the file lacks, or holds out of range, is absent: the game then
// does what it does without the file.
struct GViewState {
  struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
  };
  struct Place {
    int x = 0, y = 0;
    bool operator==(const Place&) const = default;
  };
  struct Center {
    float x = 0.0f, y = 0.0f;
    bool operator==(const Center&) const = default;
  };

  std::optional<Size> size{};    // the window's drawing area, in pixels
  std::optional<Place> place{};  // the window's top-left corner on the desktop
  std::optional<Center> center{};  // the camera centre, in cells
  std::optional<int> zoom{};     // the zoom level (GZoom)
  std::optional<bool> overlay{}; // the maker's overlay shown
  bool operator==(const GViewState&) const = default;
};

// The file's text: a first line "delvora view 1", the map's absolute path ("map=PATH") and one
// "key=value" line for each value there is:
//
//   size=1024 768      within 320 x 240 and 16384 x 16384
//   place=-20 40       each within -32768 and 32767
//   center=12.5 30.25  finite numbers; the map's clamp applies when the view is shown
//   zoom=3             a level from 0 to GZoom::kDeepestPossible
//   overlay=on         on or off
//
// Parsing a text of another map, or with another first line, gives nothing. A line it cannot read is
// skipped alone; of two readable lines with one key the later counts.
std::string GFormatViewState(const GViewState& state, const std::string& mapPath);
GViewState GParseViewState(const std::string& text, const std::string& mapPath);

// The folder the views are kept in: "views" under the layout's state directory, or the folder set with
// GSetViewFolder (the suites keep theirs in a scratch folder). Empty when there is none.
std::string GViewFolder();
// Empty sets it back to the layout's.
void GSetViewFolder(const std::string& folder);

// The file of the map at mapPath (an absolute path) in folder: named by a hash of the path with its "."
// and ".." parts folded, so that two maps of one name in two folders keep a view each.
std::string GViewFile(const std::string& folder, const std::string& mapPath);

// Reads the view kept for the map through the engine's file reading; nothing when the file is missing,
// unreadable, larger than any view file, or not the map's.
GViewState GReadViewState(HGE* hge, const std::string& folder, const std::string& mapPath);
// Writes the view whole or not at all, making the folder (mode 0700) as needed. False with the reason in
// error. A map path with a line break in it is not kept.
bool GWriteViewState(const GViewState& state, const std::string& folder, const std::string& mapPath,
                     std::string& error);
