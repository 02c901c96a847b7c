// engine_bench.cpp -- a frame of many small atlas quads through the engine against straight SDL
//
// Both sides draw the same 3072 textured 16 x 16 quads from one atlas into a 1024 x 768 software
// surface, clearing first and presenting last: (a) through hgeCreate, Gfx_BeginScene, Gfx_RenderQuad
// for each quad and Gfx_EndScene offscreen; (b) the same vertices handed to one SDL_RenderGeometry
// call on a software renderer of its own. The ratio a / b is the engine layer's overhead; the target
// is at most 1.25. Each engine frame differs from the last in one colour, so that it is drawn: a frame
// the same as the one on screen is skipped.
//
// Then the CPU time of a frame through System_Start at 1920 x 1080 offscreen: one that shows the same
// screen of map tiles and text as the last, against one whose picture moves. Target: at most 0.1.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "hge.h"
#include "hge_sdl.h"

namespace {

constexpr int kScreenW = 1024, kScreenH = 768, kTile = 16, kAtlasCols = 4, kAtlasRows = 6;
constexpr int kFramesPerRun = 20, kRuns = 15;

using Clock = std::chrono::steady_clock;

double Fastest(const std::function<void()>& frame) {
  double best = 1e30;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    for (int i = 0; i < kFramesPerRun; ++i) frame();
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count() / kFramesPerRun);
  }
  return best;
}

// A 4 x 6 atlas of 16-pixel tiles, each a different colour, some half transparent.
SDL_Surface* MakeAtlas() {
  SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, kAtlasCols * kTile, kAtlasRows * kTile, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
  for (int t = 0; t < kAtlasCols * kAtlasRows; ++t) {
    SDL_Rect r{(t % kAtlasCols) * kTile, (t / kAtlasCols) * kTile, kTile, kTile};
    SDL_FillRect(atlas, &r, SDL_MapRGBA(atlas->format, Uint8(t * 10), Uint8(255 - t * 10), 128, t % 3 ? 255 : 128));
  }
  return atlas;
}

// One quad per screen cell, each showing the tile (x + y) mod 24.
std::vector<hgeQuad> MakeQuads(HTEXTURE tex) {
  std::vector<hgeQuad> quads;
  const float tw = 1.0f / kAtlasCols, th = 1.0f / kAtlasRows;
  for (int y = 0; y < kScreenH / kTile; ++y) {
    for (int x = 0; x < kScreenW / kTile; ++x) {
      const int t = (x + y) % (kAtlasCols * kAtlasRows);
      const float u = (t % kAtlasCols) * tw, v = (t / kAtlasCols) * th;
      const float px = float(x * kTile), py = float(y * kTile), s = float(kTile);
      hgeQuad q;
      q.tex = tex;
      q.v[0] = {px, py, 0.5f, 0xFFFFFFFF, u, v};
      q.v[1] = {px + s, py, 0.5f, 0xFFFFFFFF, u + tw, v};
      q.v[2] = {px + s, py + s, 0.5f, 0xFFFFFFFF, u + tw, v + th};
      q.v[3] = {px, py + s, 0.5f, 0xFFFFFFFF, u, v + th};
      quads.push_back(q);
    }
  }
  return quads;
}

// The same quads as SDL vertices and indices, two triangles each.
void ToSdl(const std::vector<hgeQuad>& quads, std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
  for (const hgeQuad& q : quads) {
    const int first = static_cast<int>(vertices.size());
    for (const hgeVertex& v : q.v) {
      vertices.push_back({{v.x, v.y},
                          {Uint8(v.col >> 16), Uint8(v.col >> 8), Uint8(v.col), Uint8(v.col >> 24)},
                          {v.tx, v.ty}});
    }
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
  }
}

// --- An idle frame against a changing one ---

constexpr int kIdleW = 1920, kIdleH = 1080, kCell = 64, kIdleFrames = 300;

struct Scene {
  HGE* hge = nullptr;
  HTEXTURE tex = 0;
  bool moving = false;
  int frame = 0;
};
Scene scene;

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The screen as the game draws it: 64-pixel cells over the whole area, then two lines of 8 x 16 glyphs.
bool RenderScene() {
  HGE* hge = scene.hge;
  hge->Gfx_BeginScene();
  const float shift = scene.moving ? float(scene.frame % kCell) : 0.0f;
  const float tw = 1.0f / kAtlasCols, th = 1.0f / kAtlasRows;
  hgeQuad q;
  q.tex = scene.tex;
  for (int y = -1; y <= kIdleH / kCell; ++y) {
    for (int x = -1; x <= kIdleW / kCell; ++x) {
      const int t = (x + y + 48) % (kAtlasCols * kAtlasRows);
      const float u = (t % kAtlasCols) * tw, v = (t / kAtlasCols) * th;
      const float px = float(x * kCell) - shift, py = float(y * kCell), s = float(kCell);
      q.v[0] = {px, py, 0.5f, 0xFFFFFFFF, u, v};
      q.v[1] = {px + s, py, 0.5f, 0xFFFFFFFF, u + tw, v};
      q.v[2] = {px + s, py + s, 0.5f, 0xFFFFFFFF, u + tw, v + th};
      q.v[3] = {px, py + s, 0.5f, 0xFFFFFFFF, u, v + th};
      hge->Gfx_RenderQuad(&q);
    }
  }
  for (int line = 0; line < 2; ++line) {
    for (int c = 0; c < 24; ++c) {
      const float px = 10.0f + c * 8.0f, py = 10.0f + line * 20.0f;
      q.v[0] = {px, py, 0.5f, 0xFFFFFFFF, 0, 0};
      q.v[1] = {px + 8, py, 0.5f, 0xFFFFFFFF, tw / 4, 0};
      q.v[2] = {px + 8, py + 16, 0.5f, 0xFFFFFFFF, tw / 4, th / 4};
      q.v[3] = {px, py + 16, 0.5f, 0xFFFFFFFF, 0, th / 4};
      hge->Gfx_RenderQuad(&q);
    }
  }
  hge->Gfx_EndScene();
  return false;
}

bool CountFrame() { return ++scene.frame >= kIdleFrames; }

// CPU seconds per frame of the engine's own loop, the fastest of a few runs.
double CpuPerFrame(bool moving) {
  double best = 1e30;
  for (int run = 0; run < 5; ++run) {
    scene.moving = moving;
    scene.frame = 0;
    const double start = CpuSeconds();
    scene.hge->System_Start();
    best = std::min(best, (CpuSeconds() - start) / kIdleFrames);
  }
  return best;
}

void BenchIdleFrame(HGE* hge, const std::string& atlasFile) {
  hge->System_Shutdown();
  hge->System_SetState(HGE_SCREENWIDTH, kIdleW);
  hge->System_SetState(HGE_SCREENHEIGHT, kIdleH);
  hge->System_SetState(HGE_FRAMEFUNC, &CountFrame);
  hge->System_SetState(HGE_RENDERFUNC, &RenderScene);
  if (!hge->System_Initiate()) {
    std::fprintf(stderr, "bench_engine: %s\n", hge->System_GetErrorMessage());
    return;
  }
  scene.hge = hge;
  scene.tex = hge->Texture_Load(atlasFile.c_str());
  double idle = 1e30, moving = 1e30;
  for (int round = 0; round < 3; ++round) {
    moving = std::min(moving, CpuPerFrame(true));
    idle = std::min(idle, CpuPerFrame(false));
  }
  const double ratio = idle / moving;
  std::printf("(d) CPU of a frame through System_Start, %dx%d offscreen, map cells and two text lines\n", kIdleW,
              kIdleH);
  std::printf("  the same picture as the last frame:  %8.3f ms\n", idle * 1e3);
  std::printf("  a picture that moves:               %8.3f ms\n", moving * 1e3);
  std::printf("  ratio %.3f (target <= 0.10) %s\n", ratio, ratio <= 0.10 ? "ok" : "ABOVE TARGET");
}

}  // namespace

int main() {
  SDL_Surface* atlas = MakeAtlas();
  const std::string atlasFile = "/tmp/delvora_bench_engine_atlas_" + std::to_string(getpid()) + ".png";
  if (!atlas || IMG_SavePNG(atlas, atlasFile.c_str()) != 0) {
    std::fprintf(stderr, "bench_engine: cannot write the atlas: %s\n", SDL_GetError());
    return 1;
  }

  hgeSdl_UseOffscreen(true);
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->System_SetState(HGE_SCREENWIDTH, kScreenW);
  hge->System_SetState(HGE_SCREENHEIGHT, kScreenH);
  if (!hge->System_Initiate()) {
    std::fprintf(stderr, "bench_engine: %s\n", hge->System_GetErrorMessage());
    return 1;
  }
  const HTEXTURE tex = hge->Texture_Load(atlasFile.c_str());
  const std::vector<hgeQuad> quads = MakeQuads(tex);

  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, atlas);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  ToSdl(quads, vertices, indices);

  std::vector<hgeQuad> engineQuads = quads;
  const auto engineFrame = [&] {
    engineQuads[0].v[0].col ^= 0x01000000;  // a frame unlike the last, as a moving picture's are
    hge->Gfx_BeginScene();
    for (const hgeQuad& q : engineQuads) hge->Gfx_RenderQuad(&q);
    hge->Gfx_EndScene();
  };
  const auto sdlFrame = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderGeometry(renderer, texture, vertices.data(), int(vertices.size()), indices.data(), int(indices.size()));
    SDL_RenderPresent(renderer);
  };
  // Alternate the two so that a busy moment of the machine falls on both alike.
  double engineTime = 1e30, sdlTime = 1e30;
  for (int round = 0; round < 3; ++round) {
    engineTime = std::min(engineTime, Fastest(engineFrame));
    sdlTime = std::min(sdlTime, Fastest(sdlFrame));
  }

  std::printf("frame of %zu textured %dx%d quads from one atlas, %dx%d offscreen (fastest of %d runs)\n",
              quads.size(), kTile, kTile, kScreenW, kScreenH, 3 * kRuns);
  std::printf("  engine (Gfx_RenderQuad each, Gfx_EndScene): %8.3f ms\n", engineTime * 1e3);
  std::printf("  SDL (one SDL_RenderGeometry call):          %8.3f ms\n", sdlTime * 1e3);
  std::printf("  ratio engine / SDL: %.3f (target <= 1.25)\n", engineTime / sdlTime);

  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
  SDL_FreeSurface(atlas);
  BenchIdleFrame(hge, atlasFile);
  hge->System_Shutdown();
  hge->Release();
  std::remove(atlasFile.c_str());
  return 0;
}
