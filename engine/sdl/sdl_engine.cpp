// sdl_engine.cpp -- the SDL2 engine: start and shut-down, the frame loop, textures and drawing
#include "sdl_engine.h"

#include <SDL_image.h>

#include <algorithm>
#include <climits>

#include "files.h"
#include "hge_sdl.h"
#include "paths.h"

namespace delvora {

namespace {

// Larger sizes are a configuration mistake, and would ask for gigabytes of pixels offscreen.
constexpr int kMaxScreenSize = 16384;
// A window's drawing area is at least this large: scaling a few pixels up to a window or a desktop
// costs a software renderer gigabytes a frame and shows nothing worth it.
constexpr int kMinWindowWidth = 320;
constexpr int kMinWindowHeight = 240;
// The loop runs no faster than the display's refresh rate, or this when the display does not say it.
constexpr int kPacedFramesPerSecond = 60;

bool offscreenChosen = false;
bool logFileUsed = true;

// A window over the whole desktop. It is made at the desktop's size and place as well, so that it
// covers the screen even where no window manager acts on the full-screen request.
SDL_Window* CreateFullScreenWindow(const char* title, Uint32 flags) {
  SDL_Rect desktop;
  if (!DesktopRect(0, desktop)) return nullptr;
  return SDL_CreateWindow(title, desktop.x, desktop.y, desktop.w, desktop.h,
                          flags | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
}

// When no display can be reached, SDL falls back to video drivers that show nothing. A game window
// there would run unseen, so they count as no display unless asked for by name (SDL_VIDEODRIVER).
bool OnlyInvisibleDriver() {
  static const char* const kInvisibleDrivers[] = {"offscreen", "dummy", "evdev"};
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* requested = SDL_getenv("SDL_VIDEODRIVER");
  if (!driver || (requested && *requested)) return false;
  for (const char* invisible : kInvisibleDrivers)
    if (SDL_strcmp(driver, invisible) == 0) return true;
  return false;
}

// Whether a window at (x, y) of this size would show at least partly on one of the displays there are
// now: a place kept from an earlier run may lie on a display since taken away.
bool PlaceOnADisplay(int x, int y, int width, int height) {
  if (x == HGE_WINDOWPOS_SYSTEM || y == HGE_WINDOWPOS_SYSTEM) return false;
  const SDL_Rect wanted{x, y, width, height};
  for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(display, &bounds) == 0 && SDL_HasIntersection(&wanted, &bounds)) return true;
  }
  return false;
}

// Shrinks a window's size to the usable area of the display its place lies on (the first display for a
// place left to the system), so that a size kept from a larger desktop opens whole on this one.
void FitDesktop(int x, int y, int& width, int& height) {
  int display = 0;
  for (int d = 0; d < SDL_GetNumVideoDisplays(); ++d) {
    SDL_Rect bounds;
    const SDL_Point place{x, y};
    if (x != HGE_WINDOWPOS_SYSTEM && y != HGE_WINDOWPOS_SYSTEM && SDL_GetDisplayBounds(d, &bounds) == 0 &&
        SDL_PointInRect(&place, &bounds))
      display = d;
  }
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  width = std::min(width, usable.w);
  height = std::min(height, usable.h);
}

}  // namespace

bool OffscreenChosen() { return offscreenChosen; }
void ChooseOffscreen(bool offscreen) { offscreenChosen = offscreen; }

SdlEngine* SdlEngine::Current() { return dynamic_cast<SdlEngine*>(EngineBase::Current()); }

SdlEngine::~SdlEngine() {
  System_Shutdown();
  if (log) std::fclose(log);
}

// --- States and log ---

void SdlEngine::System_SetState(hgeStringState state, const char* value) {
  EngineBase::System_SetState(state, value);
  if (state == HGE_LOGFILE) OpenLog();
  if (state == HGE_TITLE && window) SDL_SetWindowTitle(window, states.title.c_str());
}

// Setting the log file starts it empty; log lines go nowhere when it cannot be opened. Only a regular
// file is a log: the open does not block (a pipe with no reader would hold the game before its window
// opens), and anything else is refused, with one line on standard error since there is no log to say it.
void SdlEngine::OpenLog() {
  if (log) std::fclose(log);
  log = nullptr;
  if (states.logFile.empty() || !logFileUsed) return;
  const std::string path = ResolvePath(states.logFile, GameFile::kLog);
  std::string refusal;
  log = OpenLogFile(path, refusal);
  if (!log) std::fprintf(stderr, "Cannot write %s: %s; the game goes on without a log\n", path.c_str(), refusal.c_str());
}

void SdlEngine::WriteLogLine(const std::string& line) {
  if (!log) return;
  std::fwrite(line.data(), 1, line.size(), log);
  std::fputc('\n', log);
  std::fflush(log);
}

std::unique_ptr<hgeFile> SdlEngine::OpenFile(const char* filename, FileRefusal* refusal) {
  if (!filename) return nullptr;
  return DiskFile::Open(ResolvePath(filename, KindOf(filename)), refusal);
}

// The INI file is the configuration, which an installed game reads from the user's directory.
GameFile SdlEngine::KindOf(const char* filename) const {
  return filename == states.iniFile ? GameFile::kConfig : GameFile::kData;
}

// --- Start and shut-down ---

bool SdlEngine::System_Initiate() {
  if (renderer) return true;
  const int w = states.screenWidth, h = states.screenHeight;
  if (w < 1 || h < 1 || w > kMaxScreenSize || h > kMaxScreenSize) {
    errorMessage = "Screen size " + std::to_string(w) + "x" + std::to_string(h) + " is out of range (1 to " +
                   std::to_string(kMaxScreenSize) + ")";
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  offscreen = OffscreenChosen();
  return offscreen ? OpenOffscreen() : OpenWindow();
}

bool SdlEngine::OpenWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail();
  sdlStarted = true;
  if (OnlyInvisibleDriver()) {
    SDL_SetError("no display available (SDL found only its \"%s\" video driver)", SDL_GetCurrentVideoDriver());
    return Fail();
  }
  if (states.windowed && states.fitDesktop) FitDesktop(states.windowX, states.windowY, states.screenWidth, states.screenHeight);
  states.screenWidth = std::max(states.screenWidth, kMinWindowWidth);
  states.screenHeight = std::max(states.screenHeight, kMinWindowHeight);
  windowedRect = {static_cast<int>(SDL_WINDOWPOS_CENTERED), static_cast<int>(SDL_WINDOWPOS_CENTERED),
                  states.screenWidth, states.screenHeight};
  if (PlaceOnADisplay(states.windowX, states.windowY, states.screenWidth, states.screenHeight)) {
    windowedRect.x = states.windowX;
    windowedRect.y = states.windowY;
  }
  const Uint32 flags = states.resizable ? SDL_WINDOW_RESIZABLE : 0;
  window = states.windowed ? SDL_CreateWindow(states.title.c_str(), windowedRect.x, windowedRect.y, windowedRect.w,
                                              windowedRect.h, flags)
                           : CreateFullScreenWindow(states.title.c_str(), flags);
  if (!window) return Fail();
  if (states.windowed) SDL_GetWindowPosition(window, &states.windowX, &states.windowY);
  SetWindowIcon();
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) return Fail();
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window);
  pacedRate = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                  ? mode.refresh_rate
                  : kPacedFramesPerSecond;
  // Full screen covers the desktop; the drawing area keeps its configured size, scaled to fit.
  scaled = !states.windowed;
  if (scaled) SDL_RenderSetLogicalSize(renderer, states.screenWidth, states.screenHeight);
  return true;
}

// The icon is read by the path rule like every other file; a window without one still opens, with a log
// line that says why.
void SdlEngine::SetWindowIcon() {
  if (states.icon.empty()) return;
  std::string bytes;
  if (!ReadFile(states.icon.c_str(), bytes)) return System_Log("No window icon: cannot read %s", states.icon.c_str());
  SDL_Surface* icon = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (!icon) return System_Log("No window icon: %s: %s", states.icon.c_str(), IMG_GetError());
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

bool SdlEngine::OpenOffscreen() {
  surface = SDL_CreateRGBSurfaceWithFormat(0, states.screenWidth, states.screenHeight, 32,
                                           SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return Fail();
  renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) return Fail();
  return true;
}

bool SdlEngine::Fail() {
  errorMessage = SDL_GetError();
  CloseDisplay();
  return false;
}

void SdlEngine::CloseDisplay() {
  FreeTextures();
  batch.Clear();
  shown.Clear();
  Redraw();
  inScene = false;
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  if (surface) SDL_FreeSurface(surface);
  renderer = nullptr;
  window = nullptr;
  surface = nullptr;
  scaled = false;
  if (sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  sdlStarted = false;
}

void SdlEngine::System_Shutdown() {
  audio.Close();
  CloseDisplay();
  FreeAllResources();
}

// --- Frame loop ---

bool SdlEngine::System_Start() {
  if (!renderer || !states.frameFunc) {
    errorMessage = renderer ? "System_Start: no frame function set" : "System_Start: the engine is not initiated";
    return false;
  }
  lastTick = fpsTick = SDL_GetPerformanceCounter();
  framesThisSecond = 0;
  while (PumpEvents()) {
    TickTimer();
    presented = false;
    if (states.frameFunc()) break;
    if (states.renderFunc) states.renderFunc();
    PaceFrame();
  }
  return true;
}

void SdlEngine::TickTimer() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const Uint64 second = SDL_GetPerformanceFrequency();
  delta = static_cast<float>(static_cast<double>(now - lastTick) / static_cast<double>(second));
  lastTick = now;
  ++framesThisSecond;
  if (now - fpsTick >= second) {
    fps = framesThisSecond;
    framesThisSecond = 0;
    fpsTick = now;
  }
}

// Every frame waits for its time at the display's rate. A renderer that asked for vsync may still not
// wait for the display (a virtual or remote one, a driver that ignores it): a frame whose present
// already waited is past its time and does not wait again. A frame that was not presented waits too:
// an idle game sleeps until its next frame.
void SdlEngine::PaceFrame() {
  if (offscreen) return;
  const Uint64 second = SDL_GetPerformanceFrequency();
  const Uint64 due = lastTick + (second + pacedRate - 1) / pacedRate;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (now < due) SDL_Delay(static_cast<Uint32>(((due - now) * 1000 + second - 1) / second));
}

// --- Drawing ---

// The target is cleared when the frame is drawn, at Gfx_EndScene. The frame shown last is kept apart,
// for a snapshot to draw again and for the next frame to be compared with.
bool SdlEngine::Gfx_BeginScene(HTARGET target) {
  if (!renderer || target != 0) return false;
  batch.Clear();
  inScene = true;
  return true;
}

void SdlEngine::Gfx_RenderQuad(const hgeQuad* quad) {
  if (inScene && quad) batch.Add(*quad);
}

// A frame whose quads are those of the frame on screen is neither drawn nor presented: the screen
// already shows it, and drawing and presenting are nearly all that an idle frame would cost.
void SdlEngine::Gfx_EndScene() {
  if (!inScene) return;
  inScene = false;
  if (!redraw && batch.SameAs(shown)) return;
  std::swap(batch, shown);
  DrawFrame();
  SDL_RenderPresent(renderer);
  redraw = false;
  presented = true;
  ++framesDrawn;
}

void SdlEngine::DrawFrame() {
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  shown.Draw(renderer, [this](HTEXTURE tex) { return TextureOf(tex); });
}

// --- Textures ---

HTEXTURE SdlEngine::Texture_Load(const char* filename, std::uint32_t size, bool) {
  if (!renderer || !filename || size > INT_MAX) {
    errorMessage = renderer ? "Texture_Load: no image given" : "Texture_Load: the engine is not initiated";
    return 0;
  }
  // The file is read whole first, so that a pipe or a device is refused rather than waited on, and the size
  // its header declares is checked before the decoder sets aside the pixels.
  const auto most = static_cast<std::uint32_t>(Texture_GetMaxSize());
  std::string bytes;
  std::string_view imageBytes(filename, size);
  if (size == 0) {
    const std::string path = ResolvePath(filename);
    if (!ReadImageFile(path, most, bytes, errorMessage)) return 0;
    imageBytes = bytes;
  } else if (std::string refusal = ImageRefusal(imageBytes, most); !refusal.empty()) {
    errorMessage = std::move(refusal);
    return 0;
  }
  // The name's extension tells the formats that have no signature (TGA) apart, as loading by name did.
  const std::string::size_type dot = size ? std::string::npos : std::string_view(filename).rfind('.');
  const std::string type = dot == std::string::npos ? std::string() : std::string(filename + dot + 1);
  SDL_Surface* image = IMG_LoadTyped_RW(SDL_RWFromConstMem(imageBytes.data(), static_cast<int>(imageBytes.size())),
                                        1, type.empty() ? nullptr : type.c_str());
  if (!image) {
    errorMessage = IMG_GetError();
    return 0;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, image);
  const Texture loaded{texture, image->w, image->h};
  SDL_FreeSurface(image);
  if (!texture) {
    errorMessage = SDL_GetError();
    return 0;
  }
  return AddTexture(texture, loaded.width, loaded.height);
}

HTEXTURE SdlEngine::AddTexture(SDL_Texture* texture, int width, int height) {
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  textures[nextTexture] = Texture{texture, width, height};
  return nextTexture++;
}

HTEXTURE SdlEngine::Texture_Create(int width, int height, const std::uint32_t* pixels) {
  const int most = Texture_GetMaxSize();
  if (!renderer || !pixels || width < 1 || height < 1 || width > most || height > most) {
    errorMessage = renderer ? "Texture_Create: no pixels, or a size out of range" : "Texture_Create: the engine is not initiated";
    return 0;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
  if (!texture || SDL_UpdateTexture(texture, nullptr, pixels, width * 4) != 0) {
    errorMessage = SDL_GetError();
    if (texture) SDL_DestroyTexture(texture);
    return 0;
  }
  return AddTexture(texture, width, height);
}

// SDL's software renderer has no limit of its own and says 0; the largest screen stands in for it.
int SdlEngine::Texture_GetMaxSize() {
  SDL_RendererInfo info;
  if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0) return 0;
  const int most = std::min(info.max_texture_width, info.max_texture_height);
  return most > 0 ? most : kMaxScreenSize;
}

void SdlEngine::Texture_Free(HTEXTURE tex) {
  auto it = textures.find(tex);
  if (it == textures.end()) return;
  Redraw();
  SDL_DestroyTexture(it->second.texture);
  textures.erase(it);
}

void SdlEngine::FreeTextures() {
  for (auto& [tex, texture] : textures) SDL_DestroyTexture(texture.texture);
  textures.clear();
}

SDL_Texture* SdlEngine::TextureOf(HTEXTURE tex) const {
  auto it = textures.find(tex);
  return it == textures.end() ? nullptr : it->second.texture;
}

int SdlEngine::Texture_GetWidth(HTEXTURE tex, bool) {
  auto it = textures.find(tex);
  return it == textures.end() ? 0 : it->second.width;
}

int SdlEngine::Texture_GetHeight(HTEXTURE tex, bool) {
  auto it = textures.find(tex);
  return it == textures.end() ? 0 : it->second.height;
}

// --- Sound ---

// The offscreen mode draws for tests and previews, which play no sound.
bool SdlEngine::Effect_OpenDevice() {
  if (!renderer || offscreen) {
    errorMessage = renderer ? "no sound in the offscreen mode" : "Effect_OpenDevice: the engine is not initiated";
    return false;
  }
  return audio.Open(errorMessage);
}

HEFFECT SdlEngine::Effect_Load(const char* filename, std::uint32_t size) {
  if (!audio.IsOpen() || !filename) {
    errorMessage = audio.IsOpen() ? "Effect_Load: no sound given" : "no audio device is open";
    return 0;
  }
  if (size != 0) return audio.Load(filename, size, errorMessage);
  std::string bytes;
  if (!ReadFile(filename, bytes)) {
    errorMessage = std::string("cannot read ") + filename;
    return 0;
  }
  return audio.Load(bytes.data(), bytes.size(), errorMessage);
}

void SdlEngine::Effect_PlayEx(HEFFECT effect, int volume) { audio.Play(effect, volume); }

void SdlEngine::Effect_Free(HEFFECT effect) { audio.Free(effect); }

}  // namespace delvora

HGE* hgeCreate(int version) { return delvora::SdlEngine::Create(version); }

void hgeSdl_UseLogFile(bool use) { delvora::logFileUsed = use; }
