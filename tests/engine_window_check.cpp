// engine_window_check.cpp -- opens the game's window through the SDL2 engine, keeps it up, then closes it
//
// Usage: engine_window_check <seconds> [fullscreen]. Prints "open" once the first frame is shown and "closed" after
// System_Shutdown; exits 0 when the loop ended by the frame callback (after the given time) or by the
// window being closed, 1 when the window could not be opened.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "hge.h"

namespace {

HGE* hge = nullptr;
float remaining = 0.0f;

bool Frame() {
  remaining -= hge->Timer_GetDelta();
  return remaining <= 0.0f || hge->Input_GetKeyState(HGEK_ESCAPE);
}

bool Render() {
  static bool shown = false;
  hge->Gfx_BeginScene();
  hgeQuad quad;
  const float xs[4] = {100, 300, 300, 100}, ys[4] = {100, 100, 200, 200};
  for (int i = 0; i < 4; ++i) {
    quad.v[i].x = xs[i];
    quad.v[i].y = ys[i];
    quad.v[i].col = 0xFF30A050;
  }
  hge->Gfx_RenderQuad(&quad);
  hge->Gfx_EndScene();
  if (!shown) std::puts("open");
  std::fflush(stdout);
  shown = true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  remaining = argc > 1 ? static_cast<float>(std::atof(argv[1])) : 2.0f;
  hge = hgeCreate(HGE_VERSION);
  hge->System_SetState(HGE_TITLE, "Delvora Engine Check");
  hge->System_SetState(HGE_SCREENWIDTH, 400);
  hge->System_SetState(HGE_SCREENHEIGHT, 300);
  hge->System_SetState(HGE_WINDOWED, !(argc > 2 && std::string(argv[2]) == "fullscreen"));
  hge->System_SetState(HGE_FRAMEFUNC, Frame);
  hge->System_SetState(HGE_RENDERFUNC, Render);
  if (!hge->System_Initiate()) {
    std::fprintf(stderr, "cannot open the window: %s\n", hge->System_GetErrorMessage());
    hge->Release();
    return 1;
  }
  hge->System_Start();
  hge->System_Shutdown();
  hge->Release();
  std::puts("closed");
  return 0;
}
