// gcore_access.h -- reaches the game object's internals for the suites and the benchmarks
#pragma once

#include <cstdint>
#include <map>

#include "gartwatch.h"
#include "gcore.h"
#include "gexplorer.h"
#include "gmakerview.h"
#include "gmaploop.h"

// What a frame or configuration case sets up or looks at, and how a benchmark puts in its own map
// and font the way resource loading does.
struct GCoreTestAccess {
  static float& CenterX(GCore& core) { return core.centerX; }
  static float& CenterY(GCore& core) { return core.centerY; }
  static GMap* Map(GCore& core) { return core.map; }
  static GMapLoop& Loop(GCore& core) { return *core.mapLoop; }
  static GExplorer& Explorer(GCore& core) { return *core.explorer; }
  static GMakerView& View(GCore& core) { return *core.makerView; }
  static GArtWatch* Art(GCore& core) { return core.artWatch.get(); }
  static const std::map<GCore::GControl, std::int32_t>& Controls(GCore& core) { return core.controls; }
  static void LoadConfig(GCore& core) { core.LoadConfig(); }
  // Waits for the map however long a busy machine takes: the loading screen has cases of its own, and
  // a suite that met it by chance would see its scripted frames spent on it.
  static void LoadResources(GCore& core) {
    core.mapLoop->loadingScreenAfter = 1e9;
    core.LoadResources();
  }
  static bool IsControlActive(GCore& core, std::int32_t binding) { return core.IsControlActive(binding); }
  static void Attach(GCore& core, GMap* map, hgeFont* font) {
    core.map = map;
    core.font = font;
  }
};
