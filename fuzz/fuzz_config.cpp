// fuzz_config.cpp -- any bytes as game.cfg: a whole run on the recording engine, a few frames long
#include <cstddef>
#include <cstdint>
#include <string>

#include "gcore.h"
#include "recording_engine.h"

namespace {

// A 20 x 12 grid the configuration may name as g.grid.
std::string SmallGrid() {
  std::string grid = {20, 0, 12, 0};
  for (int i = 0; i < 20 * 12; ++i) grid += static_cast<char>(i % 24);
  return grid;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  delvora::RecordingEngineRef engine;
  engine->SetRecordQuads(false);
  static const std::string grid = SmallGrid();
  engine->SetFile("game.cfg", std::string(reinterpret_cast<const char*>(data), size));
  engine->SetFile("data\\g.grid", grid);
  engine->AddTexture("data\\t.png", 256, 384);
  // Every action's usual key, chords with Ctrl, letters and the top codes, then nothing.
  engine->ScriptFrames({{.keys = {HGEK_LEFT, HGEK_UP}},
                        {.keys = {HGEK_CTRL, HGEK_RIGHT, HGEK_DOWN}},
                        {.keys = {HGEK_A, HGEK_CTRL, 0xA0}},
                        {.keys = {255, 254, 0}},
                        {.keys = {HGEK_ESCAPE}}});
  engine->SetFrameBudget(6);
  GRunGame(nullptr);
  return 0;
}
