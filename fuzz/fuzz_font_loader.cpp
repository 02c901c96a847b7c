// fuzz_font_loader.cpp -- feeds any bytes to the font loader as its description file, then draws with it
#include <cstddef>
#include <cstdint>
#include <string>

#include "hgefont.h"
#include "recording_engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  delvora::RecordingEngineRef engine;
  engine->System_Initiate();
  engine->AddTexture("data\\font1.png", 256, 64);
  engine->AddTexture("data\\a.png", 16, 16);
  engine->SetFile("data\\font1.fnt", std::string(reinterpret_cast<const char*>(data), size));
  engine->SetRecordQuads(false);
  {
    hgeFont font("data\\font1.fnt");
    font.printf(10, 10, HGETEXT_CENTER, "Center: %f, %f\n\r?\x01\xFF", 12.5, -3.25);
    font.printfb(0, 0, 40, 30, HGETEXT_RIGHT | HGETEXT_MIDDLE, "%s", "a few words to break\nacross lines");
    font.GetStringWidth("AB\nCDE", true);
  }
  return 0;
}
