// gcore.cpp -- the game object: engine set-up, run sequence, resources, key matching, frame update, drawing
#include "gcore.h"

#include <cstdint>

#include "gartwatch.h"
#include "gexception.h"
#include "gexplorer.h"
#include "gmap.h"
#include "gmakerview.h"
#include "gmaploop.h"
#include "gsound.h"
#include "gviewmemory.h"
#include "hgefont.h"

namespace {

GCore* instance = nullptr;

// Camera speed in cells per second.
constexpr float kScrollSpeed = 5.0f;

// The screen moves: the direction each takes, in screens.
struct ScreenMove {
  GCore::GControl control;
  float dx;
  float dy;
};
constexpr ScreenMove kScreenMoves[] = {
    {GCore::ScreenUp, 0, -1}, {GCore::ScreenDown, 0, 1}, {GCore::ScreenLeft, -1, 0}, {GCore::ScreenRight, 1, 0}};

unsigned Bit(GCore::GControl control) { return 1u << (control - GCore::ScreenUp); }

}  // namespace

GCore::GCore() {
  instance = this;
  centerY = 0.0f;
  centerX = 0.0f;
  InitEngine();
  mapLoop = std::make_unique<GMapLoop>(hge);
  makerView = std::make_unique<GMakerView>(hge, *mapLoop);
  explorer = std::make_unique<GExplorer>(hge);
  sound = std::make_unique<GSound>(hge);
  viewMemory = std::make_unique<GViewMemory>(hge);
}

// The map and the font give back textures and engine references, so they go before the engine.
GCore::~GCore() {
  FreeResources();
  DoneEngine();
  instance = nullptr;
}

GCore* GCore::Instance() { return instance; }

void GCore::PlayMap(const std::string& given, const std::string& absolute) {
  mapLoop->SetArgument(given, absolute);
  viewMemory->Remember(absolute);
}

int GCore::GetScreenWidth() const { return hge->System_GetState(HGE_SCREENWIDTH); }
int GCore::GetScreenHeight() const { return hge->System_GetState(HGE_SCREENHEIGHT); }

void GCore::InitEngine() {
  hge = hgeCreate(HGE_VERSION);
  if (!hge) return;
  hge->System_SetState(HGE_LOGFILE, "game.log");
  hge->System_SetState(HGE_FRAMEFUNC, &GCore::FrameFunc);
  hge->System_SetState(HGE_RENDERFUNC, &GCore::RenderFunc);
  hge->System_SetState(HGE_TITLE, "Delvora Game");
}

void GCore::DoneEngine() {
  if (!hge) return;
  hge->System_Shutdown();
  hge->Release();
  hge = nullptr;
}

int GCore::Run() {
  if (!hge) throw GException("Game start error: no engine");
  LoadConfig();
  viewMemory->PlaceWindow();
  hge->System_SetState(HGE_RESIZABLE, true);
  hge->System_SetState(HGE_ICON, "data\\icon.png");
  if (!hge->System_Initiate()) {
    throw GException((std::string("Game start error: ") + hge->System_GetErrorMessage()).c_str());
  }
  LoadResources();
  if (!leftWhileLoading) hge->System_Start();
  viewMemory->Keep(*makerView, map, centerX, centerY);
  FreeResources();
  return 0;
}

void GCore::LoadResources() {
  map = new GMap();
  map->LoadTexture();
  mapLoop->Begin(mapGrid);
  leftWhileLoading = !mapLoop->Finish(*map, [this] { return LoadFont(); }, [this] { return IsActive(GameQuit); });
  viewMemory->ShowView(*makerView, *map, &centerX, &centerY);
  LoadFont();
  sound->Load(volume);
  artWatch = std::make_unique<GArtWatch>(hge, "data\\" + mapTexture, "data\\font1.fnt");
}

hgeFont* GCore::LoadFont() {
  if (!font) font = new hgeFont("data\\font1.fnt");
  return font;
}

void GCore::FreeResources() {
  mapLoop->Stop();
  artWatch.reset();
  if (sound) sound->Free();
  if (hge) makerView = std::make_unique<GMakerView>(hge, *mapLoop);
  delete font;
  font = nullptr;
  delete map;
  map = nullptr;
}

bool GCore::FrameFunc() { return instance->Update(); }

bool GCore::RenderFunc() {
  instance->Draw();
  return false;
}

// Bits 0-7 main key, 8-15 a key held with it (0 for none); bits 16-31 an alternative chord of the
// same form. Keys are asked only as far as needed: main, extra, then the alternative.
bool GCore::IsControlActive(std::int32_t binding) const {
  const std::uint32_t bits = static_cast<std::uint32_t>(binding);
  const int main = bits & 0xFF;
  const int extra = (bits >> 8) & 0xFF;
  if (hge->Input_GetKeyState(main) && (extra == 0 || hge->Input_GetKeyState(extra))) return true;
  const std::uint32_t alternative = bits >> 16;
  return alternative != 0 && IsControlActive(static_cast<std::int32_t>(alternative));
}

bool GCore::IsActive(GControl control) const {
  const auto it = controls.find(control);
  return it != controls.end() && IsControlActive(it->second);
}

bool GCore::Update() {
  if (IsActive(GameQuit)) return true;
  const float dt = hge->Timer_GetDelta();
  chosenCenter.BeginMoves(centerX, centerY);
  const GExplorer::Controls walk{IsActive(Explore), IsActive(MoveLeft), IsActive(MoveRight),
                                 IsActive(MoveUp),   IsActive(MoveDown), IsActive(MoveFast)};
  if (!map || !explorer->Update(*map, walk, dt, &centerX, &centerY)) Scroll(dt);
  PlaySounds();
  MoveByScreens();
  playerInput.Update(hge, CellPixels(), &centerX, &centerY);
  if (map) ReloadMap(dt);
  if (map && artWatch) artWatch->Update(dt, *map, font);
  if (map) makerView->Update(*map, &centerX, &centerY, explorer->Fog() != nullptr);
  chosenCenter.EndMoves(&centerX, &centerY);
  if (map) map->ClampCenter(&centerX, &centerY);
  chosenCenter.Clamped(centerX, centerY);
  return false;
}

void GCore::Scroll(float dt) {
  if (IsActive(MoveFast)) {
    // The far edges as targets; the clamp then brings the centre just inside them.
    const float farX = map ? static_cast<float>(map->GetWidth()) : 0.0f;
    const float farY = map ? static_cast<float>(map->GetHeight()) : 0.0f;
    if (IsActive(MoveLeft)) centerX = 0.0f;
    if (IsActive(MoveRight)) centerX = farX;
    if (IsActive(MoveUp)) centerY = 0.0f;
    if (IsActive(MoveDown)) centerY = farY;
  } else {
    // Zoomed, the camera crosses the screen as fast as at 64 pixels a cell.
    const float speed = kScrollSpeed * (GMap::cellSize / CellPixels());
    if (IsActive(MoveLeft)) centerX = centerX - speed * dt;
    if (IsActive(MoveRight)) centerX = centerX + speed * dt;
    if (IsActive(MoveUp)) centerY = centerY - speed * dt;
    if (IsActive(MoveDown)) centerY = centerY + speed * dt;
  }
}

// A reload that loaded replaces the map under the explorer too, and shows a map broken at start in its
// kept view.
void GCore::ReloadMap(float dt) {
  const std::uint64_t reloads = mapLoop->ReloadsDone();
  mapLoop->Update(*map, dt);
  if (mapLoop->ReloadsDone() == reloads || !mapLoop->Error().empty()) return;
  explorer->MapReplaced(*map, &centerX, &centerY);
  viewMemory->ShowView(*makerView, *map, &centerX, &centerY);
}

void GCore::PlaySounds() {
  const bool mute = IsActive(Mute);
  if (mute && !muteHeld) sound->ToggleMute();
  muteHeld = mute;
  sound->PlayFrame(explorer->Cues());
}

// A screen move acts in the frame its control turns active, so holding the key moves once. The
// default sideways chords contain the up and down keys (Shift+PageUp holds PageUp), so when a
// sideways and an up or down move begin in the same frame, only the sideways one acts.
void GCore::MoveByScreens() {
  unsigned active = 0;
  for (const ScreenMove& move : kScreenMoves) {
    if (IsActive(move.control)) active |= Bit(move.control);
  }
  unsigned pressed = active & ~screenMovesHeld;
  screenMovesHeld = active;
  if (pressed & (Bit(ScreenLeft) | Bit(ScreenRight))) pressed &= ~(Bit(ScreenUp) | Bit(ScreenDown));
  const float screenW = static_cast<float>(GetScreenWidth()) / CellPixels();
  const float screenH = static_cast<float>(GetScreenHeight()) / CellPixels();
  for (const ScreenMove& move : kScreenMoves) {
    if (!(pressed & Bit(move.control))) continue;
    centerX = centerX + move.dx * screenW;
    centerY = centerY + move.dy * screenH;
  }
}

// The target is not cleared first: the map's cells are the whole picture beneath the two text lines.
void GCore::Draw() {
  hge->Gfx_BeginScene(0);
  if (map) makerView->DrawMap(*map, font, centerX, centerY, explorer->Fog());
  if (font) {
    font->printf(10, 10, 0, "Center: %f, %f", static_cast<double>(centerX), static_cast<double>(centerY));
    font->printf(10, 30, 0, "FPS:%d", hge->Timer_GetFPS());
  }
  float top = makerView->DrawCellLine(font, map, centerX, centerY, GMakerView::kThirdLine);
  if (map) top = explorer->Draw(*map, font, centerX, centerY, top);
  makerView->DrawText(font, artWatch.get(), top);
  hge->Gfx_EndScene();
}

float GCore::CellPixels() const { return map ? map->ViewCellSize() : static_cast<float>(GMap::cellSize); }

int GRunGame(void (*showError)(const char* text), const char* mapGiven, const char* mapPath) {
  GCore core;
  if (mapGiven && mapPath) core.PlayMap(mapGiven, mapPath);
  try {
    return core.Run();
  } catch (const GException& e) {
    HGE* hge = GCore::Instance() ? GCore::Instance()->GetHGE() : nullptr;
    if (hge) hge->System_Log("EXCEPTION: %s", e.GetText());
    if (showError) showError(e.GetText());
    return 1;
  }
}
