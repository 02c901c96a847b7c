// frame_timing.h -- what the game's benchmarks time alike: the game started by hand on the recording
// engine, the fastest of several runs, and frames of the running game
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "gcore.h"
#include "gcore_access.h"
#include "gmap.h"
#include "hgefont.h"
#include "recording_engine.h"

// The fastest of several runs, in seconds.
inline double Fastest(int runs, const std::function<void()>& work) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Serves the game on engine what it reads at start: a game.cfg naming tiles.png and grid, and a tiles.png
// of 256 x atlasHeight texels. No quads are recorded: no benchmark reads them.
inline void ServeGame(delvora::RecordingEngine& engine, const std::string& grid = "map.grid", int atlasHeight = 384) {
  engine.SetRecordQuads(false);
  engine.SetFile("game.cfg", "[data]\nMapTexture=tiles.png\nMapGrid=" + grid + "\n");
  engine.AddTexture("data\\tiles.png", 256, atlasHeight);
}

// Starts the game on core as the benchmarks set it up by hand: its configuration read, the engine
// started, and a new map (its texture loaded, no grid yet) and the font data\font1.fnt attached. Returns
// the map, for the caller to give it a grid.
inline GMap& StartGame(GCore& core) {
  GCoreTestAccess::LoadConfig(core);
  core.GetHGE()->System_Initiate();
  GMap* map = new GMap(core.GetHGE(), "data\\" + core.mapTexture);
  GCoreTestAccess::Attach(core, map, new hgeFont("data\\font1.fnt"));
  map->LoadTexture();
  return *map;
}

// Seconds per frame, the fastest of runs: frames of update and draw as the engine's loop calls them,
// with the Right key held, on the game object set up by the caller.
inline double FrameSeconds(delvora::RecordingEngine& engine, int frames, int runs) {
  engine.SetFrameState({.keys = {HGEK_RIGHT}, .delta = 1.0f / 60.0f});
  return Fastest(runs, [&] {
           engine.ClearRecords();
           for (int i = 0; i < frames; ++i) {
             GCore::FrameFunc();
             GCore::RenderFunc();
           }
         }) /
         frames;
}
