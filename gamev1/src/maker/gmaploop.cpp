// gmaploop.cpp -- the worker that loads the played map, the loading screen, reloads and their errors
#include "gmaploop.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "gdraw.h"
#include "hge.h"
#include "hgefont.h"

namespace {

GMapLoop* showingLoading = nullptr;

// The reload error stands out against every tile: bright red on a dark band.
constexpr std::uint32_t kErrorColor = 0xFFFF4040;
constexpr std::uint32_t kBandColor = 0xD0000000;
constexpr std::uint32_t kBarColor = 0xFFC0A040;
constexpr float kTextLeft = 10.0f;
// The overview picture is kept to this many texels a side (64 MiB) even where textures may be larger.
constexpr std::uint32_t kOverviewSide = 4096;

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
  overviewLimit = hge ? std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(hge->Texture_GetMaxSize(), 0)),
                                                kOverviewSide)
                      : 0;
  worker = std::thread([this] {
    // The grid swapped out last is loaded into again: an edit of the same size then reuses its cells.
    std::unique_ptr<GMap> map = retired ? std::move(retired) : std::make_unique<GMap>();
    try {
      loadedWarnings.clear();
      source->Load(*map, &progress, &loadedWarnings);
      loadedOverview = GMakeOverview(*map, overviewLimit);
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
  // Only a file that is there can be mended while the game waits.
  std::error_code missing;
  if (failure && !(Given() && std::filesystem::is_regular_file(source->DiskPath(), missing))) {
    const GException thrown = *failure;
    failure.reset();
    throw thrown;
  }
  Take(map);
  loaded.reset();
  retired.reset();
  if (!error.empty()) MakeEmptyMap(map);
  return true;
}

// The map the marks of a broken description lie on: rock of its size, when its first line gives one.
void GMapLoop::MakeEmptyMap(GMap& map) {
  std::uint32_t width = 0, height = 0;
  if (!source->DescribedSize(width, height)) return;
  try {
    map.MakeEmpty(width, height);
  } catch (const GException&) {
  }
}

void GMapLoop::Take(GMap& map) {
  warnings.clear();
  if (loaded) {
    map.SwapGrid(*loaded);
    retired = std::move(loaded);
    error.clear();
    warnings = std::move(loadedWarnings);
    overview = std::move(loadedOverview);
    overviewReady = true;
    for (const std::string& warning : warnings)
      if (hge) hge->System_Log("%s", warning.c_str());
  } else {
    error = source->Describe(*failure);
    if (hge) hge->System_Log("%s", error.c_str());
  }
}

GOverviewPixels GMapLoop::TakeOverview() {
  overviewReady = false;
  return std::move(overview);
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
  GFillRect(hge, barLeft, middle + 10.0f, barLeft + barWidth, middle + 22.0f, 0xFF303030);
  GFillRect(hge, barLeft, middle + 10.0f, barLeft + barWidth * static_cast<float>(Percent()) / 100.0f, middle + 22.0f,
           kBarColor);
  if (loadingFont) loadingFont->printf(width / 2.0f, middle - 20.0f, HGETEXT_CENTER, "Loading map... %u%%", Percent());
  hge->Gfx_EndScene();
}

void GMapLoop::Update(GMap& map, float dt) {
  if (!source) return;
  if (worker.joinable() && done.load(std::memory_order_acquire)) {
    worker.join();
    ++reloadsDone;
    Take(map);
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

float GMapLoop::Draw(hgeFont* font, float top) const {
  if (error.empty() || !font) return top;
  const float width = ScreenWidth();
  const float lineHeight = font->GetHeight() > 0.0f ? font->GetHeight() : 20.0f;
  GFillRect(hge, 0.0f, top - 4.0f, width, top + 3.0f * lineHeight + 4.0f, kBandColor);
  const std::uint32_t color = font->GetColor();
  font->SetColor(kErrorColor);
  font->printfb(kTextLeft, top, width - 2.0f * kTextLeft, 3.0f * lineHeight, HGETEXT_LEFT | HGETEXT_TOP, "%s",
                error.c_str());
  font->SetColor(color);
  return top + 3.0f * lineHeight + 4.0f;
}

float GMapLoop::ScreenWidth() const { return static_cast<float>(hge->System_GetState(HGE_SCREENWIDTH)); }
float GMapLoop::ScreenHeight() const { return static_cast<float>(hge->System_GetState(HGE_SCREENHEIGHT)); }
