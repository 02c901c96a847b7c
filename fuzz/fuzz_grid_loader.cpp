// fuzz_grid_loader.cpp -- any bytes as a grid file: load over a previous grid, then clamp and draw it
#include <cstddef>
#include <cstdint>
#include <string>

#include "gexception.h"
#include "gmap.h"
#include "recording_engine.h"

namespace {

// Grids beyond this many cells are left to the unit tests: here they would only measure memory.
constexpr std::uint64_t kMaxCells = 1u << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size >= 4 && static_cast<std::uint64_t>(data[0] | data[1] << 8) * (data[2] | data[3] << 8) > kMaxCells) return 0;
  delvora::RecordingEngineRef engine;
  engine->SetRecordQuads(false);
  engine->AddTexture("data\\tiles.png", 256, 384);
  engine->SetFile("data\\previous.grid", std::string("\x02\x00\x01\x00\x07\x07", 6));
  engine->SetFile("data\\input.grid", std::string(reinterpret_cast<const char*>(data), size));

  engine->System_Initiate();
  GMap map(engine.get(), "data\\tiles.png");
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
