// sdl_engine.h -- the engine on SDL2: a window or an offscreen surface, the frame loop, textures
#pragma once

#include <SDL.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine_base.h"
#include "key_table.h"
#include "layout.h"
#include "quad_batch.h"
#include "sdl_audio.h"

namespace delvora {

class SdlEngine final : public EngineBase {
 public:
  ~SdlEngine() override;

  // The engine of this process, made on the first call; adds a reference (hgeCreate).
  static HGE* Create(int version) { return Acquire(version, &Make); }
  static SdlEngine* Current();

  using EngineBase::System_SetState;
  void System_SetState(hgeBoolState state, bool value) override;
  void System_SetState(hgeStringState state, const char* value) override;

  bool System_Initiate() override;
  void System_Shutdown() override;
  bool System_Start() override;
  float Timer_GetDelta() override { return delta; }
  int Timer_GetFPS() override { return fps; }
  const char* System_Snapshot(const char* filename) override;
  bool Input_GetKeyState(int key) override;
  bool Input_KeyDown(int key) override;
  void Input_GetMousePos(float* x, float* y) override;
  bool Input_IsMouseOver() override;
  void Input_GetMousePressPos(float* x, float* y) override;
  int Input_GetMouseWheel() override { return wheel; }
  int Input_GetMouseWheelX() override { return wheelX; }
  bool Gfx_BeginScene(HTARGET target = 0) override;
  void Gfx_EndScene() override;
  void Gfx_RenderQuad(const hgeQuad* quad) override;
  HTEXTURE Texture_Load(const char* filename, std::uint32_t size = 0, bool mipmap = false) override;
  HTEXTURE Texture_Create(int width, int height, const std::uint32_t* pixels) override;
  int Texture_GetMaxSize() override;
  void Texture_Free(HTEXTURE tex) override;
  int Texture_GetWidth(HTEXTURE tex, bool original = false) override;
  int Texture_GetHeight(HTEXTURE tex, bool original = false) override;
  bool Effect_OpenDevice() override;
  HEFFECT Effect_Load(const char* filename, std::uint32_t size = 0) override;
  void Effect_PlayEx(HEFFECT effect, int volume = 100) override;
  void Effect_Free(HEFFECT effect) override;

  // The offscreen surface, or null when drawing to a window or not initiated.
  SDL_Surface* OffscreenSurface() const { return surface; }
  // Frames drawn and presented so far; a frame the same as the one shown last is not.
  unsigned long FramesDrawn() const { return framesDrawn; }
  void SetError(const std::string& message) { errorMessage = message; }

 protected:
  std::unique_ptr<hgeFile> OpenFile(const char* filename, FileRefusal* refusal) override;
  void WriteLogLine(const std::string& line) override;

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
  };

  static EngineBase* Make() { return new SdlEngine(); }
  // Takes SDL's reason for a failed start and gives back what was made so far.
  bool Fail();
  void CloseDisplay();
  void OpenLog();
  GameFile KindOf(const char* filename) const;
  bool OpenWindow();
  void SetWindowIcon();
  bool OpenOffscreen();
  // Polls events and refreshes the key table; false when the window was closed.
  bool PumpEvents();
  void HandleEvent(const SDL_Event& event, bool& open);
  // Between a window of its last size and one over the whole desktop, as states.windowed says.
  void SwitchWindowMode();
  // The drawing area follows the window, unless a full screen scales the configured size to fit.
  void FollowWindowSize(int width, int height);
  // The window's place follows its moves while it is a window.
  void FollowWindowPlace(int x, int y);
  // Draws the frame shown last onto a cleared target.
  void DrawFrame();
  // The next frame is drawn and presented even if it is the same as the one shown last: the window
  // was exposed, resized or switched, or what a texture handle names changed.
  void Redraw() { redraw = true; }
  void TickTimer();
  void PaceFrame();
  SDL_Texture* TextureOf(HTEXTURE tex) const;
  HTEXTURE AddTexture(SDL_Texture* texture, int width, int height);
  void FreeTextures();

  bool offscreen = false;
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  bool vsync = false;
  // Full screen from the start: the configured size scaled over the desktop.
  bool scaled = false;
  // Where the window was and how large, to go back to after a full screen.
  SDL_Rect windowedRect{};
  bool inScene = false;
  // The frame being gathered, and the frame shown last: a frame the same as that one is not drawn.
  QuadBatch batch;
  QuadBatch shown;
  bool redraw = true;
  bool presented = false;  // whether this frame was drawn and presented
  unsigned long framesDrawn = 0;
  std::map<HTEXTURE, Texture> textures;
  HTEXTURE nextTexture = 1;
  KeyTable keys{};
  KeyTable pressed{};  // went down since the last frame
  KeyTable touched{};  // went down or up since the last frame
  float mouseX = 0.0f;
  float mouseY = 0.0f;
  int wheel = 0;
  int wheelX = 0;
  // Where the left button went down in this frame's events, if it did.
  bool pressedLeft = false;
  float pressX = 0.0f;
  float pressY = 0.0f;
  std::string snapshotPath;
  float delta = 0.0f;
  int fps = 0;
  Uint64 lastTick = 0;
  Uint64 fpsTick = 0;
  int framesThisSecond = 0;
  FILE* log = nullptr;
  SdlAudio audio;
};

// The place and size of the desktop on a display, as a full-screen window covers it; false when SDL
// cannot say.
bool DesktopRect(int display, SDL_Rect& rect);

// Whether System_Initiate draws offscreen (hgeSdl_UseOffscreen).
bool OffscreenChosen();
void ChooseOffscreen(bool offscreen);

}  // namespace delvora
