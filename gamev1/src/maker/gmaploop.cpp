// gmaploop.cpp -- the worker that loads the played map, the loading screen, reloads and their errors
#include "gmaploop.h"

#include <chrono>

#include "hge.h"
#include "hgefont.h"

namespace {

GMapLoop* showingLoading = nullptr;

// The reload error stands out against every tile: bright red on a dark band.
constexpr std::uint32_t kErrorColor = 0xFFFF4040;
constexpr std::uint32_t kBandColor = 0xD0000000;
constexpr std::uint32_t kBarColor = 0xFFC0A040;
constexpr float kErrorTop = 50.0f;
constexpr float kTextLeft = 10.0f;

// An untextured rectangle in one colour.
void FillRect(HGE* hge, float left, float top, float right, float bottom, std::uint32_t color) {
  hgeQuad quad;
  const float corners[4][2] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
  for (int i = 0; i < 4; ++i) {
    quad.v[i].x = corners[i][0];
    quad.v[i].y = corners[i][1];
    quad.v[i].col = color;
  }
  hge->Gfx_RenderQuad(&quad);
}

}  // namespace

GMapLoop::~GMapLoop() { Stop(); }

void GMapLoop::Stop() {
  progress.cancel = true;
  if (worker.joinable()) worker.join();
  loaded.reset();
  retired.reset();
}

void GMapLoop::SetArgument(const std::string& given, const std::string& absolute) {
  argument = GMapSource::Argument(given, absolute);
}

void GMapLoop::Begin(const std::string& mapGrid) {
  source = argument ? *argument : GMapSource::Setting(mapGrid);
  watch = std::make_unique<GFileWatch>(source->DiskPath());
  StartLoad();
}

void GMapLoop::StartLoad() {
  done = false;
  progress.percent = 0;
  progress.cancel = false;
  failure.reset();
  worker = std::thread([this] {
    // The grid swapped out last is loaded into again: an edit of the same size then reuses its cells.
    std::unique_ptr<GMap> map = retired ? std::move(retired) : std::make_unique<GMap>();
    try {
      source->Load(*map, &progress);
      loaded = std::move(map);
    } catch (const GException& e) {
      failure = e;
    } catch (const std::exception& e) {
      failure.emplace(e.what());
    }
    done.store(true, std::memory_order_release);
  });
}

bool GMapLoop::WaitFor(double seconds) const {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!done.load(std::memory_order_acquire)) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool GMapLoop::Finish(GMap& map, const std::function<hgeFont*()>& font, const std::function<bool()>& quit) {
  if (!WaitFor(loadingScreenAfter)) {
    loadingFont = font();
    quitRequested = quit;
    if (!RunLoadingScreen()) {
      Stop();
      return false;
    }
  }
  worker.join();
  if (failure) {
    const GException thrown = *failure;
    failure.reset();
    // The exception's text says what failed; this line says which file and what is wrong with it.
    if (const std::string explained = source->Explain(); hge && !explained.empty()) hge->System_Log("%s", explained.c_str());
    throw thrown;
  }
  map.SwapGrid(*loaded);
  loaded.reset();
  return true;
}

// The engine's frame loop with the loading screen's callbacks, then the game's again.
bool GMapLoop::RunLoadingScreen() {
  const hgeCallback frame = hge->System_GetState(HGE_FRAMEFUNC);
  const hgeCallback render = hge->System_GetState(HGE_RENDERFUNC);
  showingLoading = this;
  left = false;
  hge->System_SetState(HGE_FRAMEFUNC, &GMapLoop::LoadingFrame);
  hge->System_SetState(HGE_RENDERFUNC, &GMapLoop::LoadingRender);
  hge->System_Start();
  hge->System_SetState(HGE_FRAMEFUNC, frame);
  hge->System_SetState(HGE_RENDERFUNC, render);
  showingLoading = nullptr;
  // The loop also ends when the window is closed, which leaves the load unfinished.
  return !left && done.load(std::memory_order_acquire);
}

bool GMapLoop::LoadingFrame() {
  GMapLoop* loop = showingLoading;
  if (loop->quitRequested && loop->quitRequested()) loop->left = true;
  return loop->left || loop->done.load(std::memory_order_acquire);
}

bool GMapLoop::LoadingRender() {
  showingLoading->DrawLoading();
  return false;
}

// "Loading map... NN%" in the middle of the screen above a bar that fills as the cells come.
void GMapLoop::DrawLoading() const {
  const float width = ScreenWidth();
  const float middle = ScreenHeight() / 2.0f;
  const float barLeft = width / 4.0f, barWidth = width / 2.0f;
  hge->Gfx_BeginScene(0);
  FillRect(hge, barLeft, middle + 10.0f, barLeft + barWidth, middle + 22.0f, 0xFF303030);
  FillRect(hge, barLeft, middle + 10.0f, barLeft + barWidth * static_cast<float>(Percent()) / 100.0f, middle + 22.0f,
           kBarColor);
  if (loadingFont) loadingFont->printf(width / 2.0f, middle - 20.0f, HGETEXT_CENTER, "Loading map... %u%%", Percent());
  hge->Gfx_EndScene();
}

void GMapLoop::Update(GMap& map, float dt) {
  if (!source) return;
  if (worker.joinable() && done.load(std::memory_order_acquire)) {
    worker.join();
    ++reloadsDone;
    if (loaded) {
      map.SwapGrid(*loaded);
      retired = std::move(loaded);
      error.clear();
    } else {
      error = source->Describe(*failure);
      if (hge) hge->System_Log("%s", error.c_str());
    }
  }
  sincePoll += dt;
  if (sincePoll < pollInterval) return;
  sincePoll = 0.0f;
  // A change counts once a whole interval has passed without another, so that a file still being
  // written is not read half-way.
  if (watch->Changed()) {
    changePending = true;
  } else if (changePending && !worker.joinable()) {
    changePending = false;
    StartLoad();
  }
}

void GMapLoop::Draw(hgeFont* font) const {
  if (error.empty() || !font) return;
  const float width = ScreenWidth();
  const float lineHeight = font->GetHeight() > 0.0f ? font->GetHeight() : 20.0f;
  // Notes that explain the error need room of their own below it.
  const float lines = error.find('\n') == std::string::npos ? 3.0f : 7.0f;
  FillRect(hge, 0.0f, kErrorTop - 4.0f, width, kErrorTop + lines * lineHeight + 4.0f, kBandColor);
  const std::uint32_t color = font->GetColor();
  font->SetColor(kErrorColor);
  font->printfb(kTextLeft, kErrorTop, width - 2.0f * kTextLeft, lines * lineHeight, HGETEXT_LEFT | HGETEXT_TOP, "%s",
                error.c_str());
  font->SetColor(color);
}

float GMapLoop::ScreenWidth() const { return static_cast<float>(hge->System_GetState(HGE_SCREENWIDTH)); }
float GMapLoop::ScreenHeight() const { return static_cast<float>(hge->System_GetState(HGE_SCREENHEIGHT)); }
