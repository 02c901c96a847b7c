// play_check.h -- whether a dungeon can be played: the exit reached in every order of doors, what can
// never be reached, and the routes, searched over the states of doors opened and keys held
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "objects.h"

namespace dungeon {

struct Cell {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  bool operator==(const Cell&) const = default;
};

// A cell that a description line draws on (a polyline's point, a room's corner), so that a part of the
// map can be named by a line.
struct LineAnchor {
  Cell cell;
  std::uint64_t line = 0;
};

// A dungeon to check: its cells and objects, with the description's lines where there is one.
struct PlayInput {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  const std::uint8_t* cells = nullptr;  // width x height tile codes, row by row
  std::vector<MapObject> objects;
  std::vector<std::uint64_t> lines;  // each object's description line; empty (or 0) where there is none
  std::vector<LineAnchor> anchors;
};

// How far the search goes. Past maxStates states (sets of doors opened) what is not settled is
// "unproven"; a map of more than maxCells cells is not searched at all.
struct PlayLimits {
  std::uint64_t maxStates = std::uint64_t(1) << 20;
  std::uint64_t maxCells = std::uint64_t(1) << 24;
};

enum class Verdict : std::uint8_t {
  kPlayable,    // the exit can be reached in every order of play
  kStrandable,  // the exit can be reached, but some order of door openings loses it for good
  kUnwinnable,  // the exit can never be reached (or there is none)
  kUnproven,    // the search could not settle it
};

// One thing the check found, on the line of the object it is about (0 where there is none).
struct PlayFinding {
  std::uint64_t line = 0;
  std::string text;         // "warning: ...", without a line end
  std::vector<Cell> cells;  // the cells it is about, for marks on the map
};

// A row's stretch of cells, both ends included.
struct CellRun {
  std::uint16_t y = 0;
  std::uint16_t left = 0;
  std::uint16_t right = 0;
};

struct PlayCheck {
  Verdict verdict = Verdict::kUnproven;
  bool checked = false;            // the search ran (there is a start, and the map is not too large)
  std::vector<Cell> route;         // a winning route with the fewest doors opened, start to exit; empty if none
  int routeKeys = 0;               // the keys it picks up
  std::vector<Cell> treasureRoute; // a winning route that takes every treasure it can; empty if none
  std::vector<Cell> strandingDoors;  // the doors of the shortest stranding order, in order of opening
  std::vector<CellRun> unreachable;  // the walkable cells that can never be reached
  std::uint64_t states = 0;
  bool bounded = false;  // the search stopped at maxStates
  int treasures = 0;
  int treasuresReachable = 0;
  std::uint64_t floor = 0;  // walkable cells
  std::uint64_t floorReachable = 0;
  std::vector<PlayFinding> findings;  // in the order of their lines, those without a line last
};

// Searches the dungeon's play from its start as the game plays it: the explorer walks where cells
// connect, picks up every key and treasure it steps on, opens a door by stepping into it with a key
// (an unnamed door uses up an unnamed key; a named door needs the key of its name, which is kept),
// and the level ends on the exit's cell.
PlayCheck CheckPlay(const PlayInput& input, const PlayLimits& limits = {});

// The one line that sums a check up: "playable: exit in 182 steps with 2 keys; all 3 treasures
// reachable; 77% of the floor reachable".
std::string PlaySummary(const PlayCheck& check);

// The findings as a report, one a line: "NAME:LINE: warning: ...", or "NAME: warning: ..." without a line.
std::string PlayReport(const char* name, const PlayCheck& check);

// The exit status of gridwright --check for a verdict.
int PlayStatus(Verdict verdict);

}  // namespace dungeon
