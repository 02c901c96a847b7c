// font_bench.cpp -- the game's two status lines a frame, against formatting them and drawing as many bare quads
//
// The baseline does the work no text drawing can avoid: format both lines with snprintf and hand one
// prepared quad per character to the engine. The font adds the glyph lookup, the pen arithmetic and
// the corner placement; the ratio shows what that costs. Both run on the recording engine with quad
// recording off, so the engine itself costs one virtual call per quad.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "hgefont.h"
#include "recording_engine.h"

namespace {

constexpr int kFrames = 20000;
constexpr int kRepeats = 7;
constexpr double kTarget = 3.0;

volatile float sink = 0;

// Best time in nanoseconds a frame over kRepeats runs of kFrames frames.
template <typename Frame>
double BestNanosPerFrame(Frame frame) {
  double best = 1e300;
  for (int r = 0; r < kRepeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame(i);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
    best = std::min(best, spent.count() / kFrames);
  }
  return best;
}

std::string DescriptionOfPrintableGlyphs() {
  std::string text = "[HGEFONT]\nBitmap=font1.png\n";
  for (int c = 32; c < 127; ++c) {
    char line[64];
    std::snprintf(line, sizeof line, "Char=%X,%d,%d,8,16,0,1\n", c, (c % 16) * 10, (c / 16) * 18);
    text += line;
  }
  return text;
}

}  // namespace

int main() {
  delvora::RecordingEngineRef engine;
  engine->System_Initiate();
  engine->AddTexture("data\\font1.png", 256, 128);
  engine->SetFile("data\\font1.fnt", DescriptionOfPrintableGlyphs());
  engine->SetRecordQuads(false);
  hgeFont font("data\\font1.fnt");
  HGE* hge = engine.get();

  const double text = BestNanosPerFrame([&](int i) {
    font.printf(10, 10, HGETEXT_LEFT, "Center: %f, %f", 12.345678f + i * 0.001f, 4.5f);
    font.printf(10, 30, HGETEXT_LEFT, "FPS:%d", 60);
  });

  hgeQuad quad;
  char line[1024];
  const double baseline = BestNanosPerFrame([&](int i) {
    const int a = std::snprintf(line, sizeof line, "Center: %f, %f", 12.345678f + i * 0.001f, 4.5f);
    for (int c = 0; c < a; ++c) {
      quad.v[0].x = static_cast<float>(c);
      hge->Gfx_RenderQuad(&quad);
    }
    const int b = std::snprintf(line, sizeof line, "FPS:%d", 60);
    for (int c = 0; c < b; ++c) {
      quad.v[0].x = static_cast<float>(c);
      hge->Gfx_RenderQuad(&quad);
    }
    sink = sink + quad.v[0].x;
  });

  const double ratio = text / baseline;
  std::printf("status lines (printf x2):        %8.0f ns/frame\n", text);
  std::printf("baseline (snprintf + bare quads): %8.0f ns/frame\n", baseline);
  std::printf("ratio %.2f (target: below %.1f)\n", ratio, kTarget);
  return ratio < kTarget ? 0 : 1;
}
