// fuzz_grid_loader.cpp -- any bytes as a grid file: load over a previous grid, then clamp and draw it
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_scratch.h"
#include "gcore.h"
#include "gexception.h"
#include "gmap.h"
#include "recording_engine.h"

namespace {

// Grids beyond this many cells are left to the unit tests: here they would only measure memory.
constexpr std::uint64_t kMaxCells = 1u << 22;

void WriteFile(const char* name, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(name, "wb");
  if (!file) return;
  std::fwrite(data, 1, size, file);
  std::fclose(file);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchDirectory("fuzz_grid_loader");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 4 && static_cast<std::uint64_t>(data[0] | data[1] << 8) * (data[2] | data[3] << 8) > kMaxCells) return 0;
  delvora::RecordingEngineRef engine;
  engine->SetRecordQuads(false);
  engine->AddTexture("data\\tiles.png", 256, 384);
  const std::uint8_t previous[] = {2, 0, 1, 0, 7, 7};
  WriteFile("data/previous.grid", previous, sizeof previous);
  WriteFile("data/input.grid", data, size);

  GCore core;
  core.mapTexture = "tiles.png";
  core.GetHGE()->System_Initiate();
  GMap map;
  map.LoadTexture();
  map.LoadGrid("data\\previous.grid");
  try {
    map.LoadGrid("data\\input.grid");
  } catch (const GException&) {
  }
  for (float start : {0.0f, 1e6f}) {
    float x = start;
    float y = start;
    map.ClampCenter(&x, &y);
    map.Render(x, y);
  }
  return 0;
}
