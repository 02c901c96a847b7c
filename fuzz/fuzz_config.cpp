// fuzz_config.cpp -- any bytes as game.cfg: a whole run on the recording engine, a few frames long
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_scratch.h"
#include "gcore.h"
#include "recording_engine.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnterScratchDirectory("fuzz_config");
  // A 20 x 12 grid the configuration may name as g.grid.
  std::FILE* file = std::fopen("data/g.grid", "wb");
  if (file) {
    const unsigned char header[4] = {20, 0, 12, 0};
    std::fwrite(header, 1, 4, file);
    for (int i = 0; i < 20 * 12; ++i) std::fputc(i % 24, file);
    std::fclose(file);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  delvora::RecordingEngineRef engine;
  engine->SetRecordQuads(false);
  engine->SetFile("game.cfg", std::string(reinterpret_cast<const char*>(data), size));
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
