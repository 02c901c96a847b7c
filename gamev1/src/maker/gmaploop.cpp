// gmaploop.cpp -- the worker that loads the played map, the loading screen, reloads and their errors
#include "gmaploop.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "gcells.h"
#include "gdraw.h"
#include "gfilestamp.h"
#include "gmapsize.h"
#include "gwraptext.h"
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
// A grid swapped out is kept for the next load to fill when its cells are fewer bytes than this: the
// reload of a small map that keeps its size then skips the system's zeroing of a fresh array. A larger
// one is released, so that a map costs its cells once between reloads.
constexpr std::uint64_t kSpareCellBytes = std::uint64_t{64} << 20;
// A map of up to this many cells has its overview made at once, in well under a millisecond.
constexpr std::uint64_t kOverviewAtOnce = std::uint64_t{1} << 20;

std::uint64_t CellBytes(const GMap& map) { return std::uint64_t{map.GetWidth()} * map.GetHeight() * sizeof(GCell); }

// Whether the file at path is empty or shorter than its header: a grid's four bytes of size, a
// description's first line (no line end yet in its first piece).
bool CutShort(const std::string& path, bool description) {
  const GFileStamp stamp = GFileStamp::Of(path);
  if (!stamp.exists || stamp.size == 0) return true;
  if (!description) return stamp.size < 4;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  char first[2048];
  const ssize_t got = ::pread(fd, first, sizeof first, 0);
  ::close(fd);
  return got > 0 && static_cast<std::size_t>(got) < sizeof first && !std::memchr(first, '\n', static_cast<std::size_t>(got));
}

}  // namespace

GMapLoop::~GMapLoop() {
  Stop();
  if (releaser.joinable()) releaser.join();
  GSetShownCellBytes(0);
}

void GMapLoop::Stop() {
  StopOverview();
  progress.cancel = true;
  if (worker.joinable()) worker.join();
  loaded.reset();
  retired.reset();
}

// Giving a large array back to the system takes a while: a thread of its own does it, off the frame loop.
void GMapLoop::ReleaseLargeSpare() {
  if (!retired || CellBytes(*retired) < kSpareCellBytes) return;
  if (releaser.joinable()) releaser.join();
  releaser = std::thread([spare = std::move(retired)]() mutable { spare.reset(); });
}

void GMapLoop::SetArgument(const std::string& given, const std::string& absolute) {
  argument = GMapSource::Argument(given, absolute, hge);
}

void GMapLoop::Begin(const std::string& mapGrid) {
  source = argument ? *argument : GMapSource::Setting(mapGrid, hge);
  watch = std::make_unique<GFileWatch>(source->DiskPath());
  StartLoad();
}

void GMapLoop::StartLoad(bool heldOpen) {
  done = false;
  progress.percent = 0;
  progress.cancel = false;
  failure.reset();
  unsettled = Unsettled::kNo;
  worker = std::thread([this, heldOpen] { LoadInWorker(heldOpen); });
}

// Loads the file once, and judges whether what was read is the whole file: its size and time the same
// after the read as before it, and a description held open by a writer ending at a line end. A load
// kept also brings its warnings.
void GMapLoop::LoadInWorker(bool heldOpen) {
  const std::string disk = source->DiskPath();
  const GFileStamp before = GFileStamp::Of(disk);
  // The grid swapped out last is loaded into again: an edit of the same size then reuses its cells.
  std::unique_ptr<GMap> map = retired ? std::move(retired) : std::make_unique<GMap>();
  loadedWarnings.clear();
  try {
    source->Load(*map, &progress, &loadedWarnings);
    loaded = std::move(map);
  } catch (const GException& e) {
    failure = e;
  } catch (const std::exception& e) {
    failure.emplace(e.what());
  }
  if (!progress.cancel.load(std::memory_order_relaxed) && GFileStamp::Of(disk) != before)
    unsettled = Unsettled::kChanged;
  else if (heldOpen && loaded && source->IsDescription() && !GEndsWithLineEnd(disk))
    unsettled = Unsettled::kUnfinished;
  else if (heldOpen && !loaded && !progress.cancel.load(std::memory_order_relaxed) &&
           CutShort(disk, source->IsDescription()))
    unsettled = Unsettled::kUnfinished;
  if (unsettled != Unsettled::kNo && loaded) {
    retired = std::move(loaded);
    failure.reset();
  } else if (unsettled != Unsettled::kNo) {
    failure.reset();
    retired = std::move(map);
  } else if (loaded && !progress.cancel.load(std::memory_order_relaxed)) {
    // The swap between two frames then only registers the objects and lists them on their cells.
    loaded->PrepareObjects();
  }
  done.store(true, std::memory_order_release);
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
  for (;;) {
    if (!WaitFor(loadingScreenAfter)) {
      if (!loadingFont) loadingFont = font();
      quitRequested = quit;
      if (!RunLoadingScreen()) {
        Stop();
        return false;
      }
    }
    worker.join();
    if (unsettled != Unsettled::kChanged) break;
    StartLoad();  // the file changed while it was read: read it again
  }
  // Only a file that is there can be mended while the game waits.
  std::error_code missing;
  if (failure && !(Given() && std::filesystem::is_regular_file(source->DiskPath(), missing))) {
    const GException thrown = *failure;
    failure.reset();
    // The exception's text says what failed; this line says which file and what is wrong with it.
    if (const std::string explained = source->Explain(); hge && !explained.empty()) hge->System_Log("%s", explained.c_str());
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
  StopOverview();
  try {
    map.MakeEmpty(width, height);
  } catch (const GException&) {
    return;
  }
  GSetShownCellBytes(CellBytes(map));
  ++mapsShown;
  shownIsRock = true;
}

// A whole load: its map swapped in with its warnings, or its failure kept as the error. No picture of
// the map shown may be under way while its cells go.
void GMapLoop::Take(GMap& map) {
  warnings.clear();
  if (loaded) {
    LogOddity(*loaded);
    StopOverview();
    map.SwapGrid(*loaded);
    ++mapsShown;
    shownIsRock = false;
    GSetShownCellBytes(CellBytes(map));
    retired = std::move(loaded);
    ReleaseLargeSpare();
    error.clear();
    warnings = std::move(loadedWarnings);
    for (const std::string& warning : warnings)
      if (hge) hge->System_Log("%s", warning.c_str());
  } else {
    error = source->Describe(*failure);
    if (hge) hge->System_Log("%s", error.c_str());
  }
}

void GMapLoop::StopOverview() {
  overviewCancel = true;
  if (overviewMaker.joinable()) overviewMaker.join();
  overviewCancel = false;
  overviewDone = false;
  overview = {};
  overviewAsked = false;
}

void GMapLoop::WantOverview(const GMap& map) {
  if (overviewAsked) return;
  StopOverview();
  overviewAsked = true;
  const std::uint32_t limit =
      hge ? std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(hge->Texture_GetMaxSize(), 0)), kOverviewSide)
          : kOverviewSide;
  if (shownIsRock) {
    overview = GRockOverview(map.GetWidth(), map.GetHeight(), limit);
    overviewDone = true;
  } else if (std::uint64_t{map.GetWidth()} * map.GetHeight() <= kOverviewAtOnce) {
    overview = GMakeOverview(map, limit);
    overviewDone = true;
  } else {
    overviewMaker = std::thread([this, &map, limit] {
      GLowerThreadPriority();
      GOverviewPixels picture = GMakeOverview(map, limit, &overviewCancel);
      if (overviewCancel.load(std::memory_order_relaxed)) return;
      overview = std::move(picture);
      overviewDone.store(true, std::memory_order_release);
    });
  }
}

bool GMapLoop::HasNewOverview() const { return overviewDone.load(std::memory_order_acquire); }

GOverviewPixels GMapLoop::TakeOverview() {
  if (overviewMaker.joinable()) overviewMaker.join();
  overviewDone = false;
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
  TakeLoad(map);
  TakeChanges(dt);
  if (loadWanted && !worker.joinable()) {
    loadWanted = false;
    StartLoad(loadHeldOpen);
  }
}

// A finished load: swapped in, kept as the error to show, or dropped.
void GMapLoop::TakeLoad(GMap& map) {
  if (!worker.joinable() || !done.load(std::memory_order_acquire)) return;
  worker.join();
  ++reloadsDone;
  if (unsettled == Unsettled::kChanged) {
    // A writer is at work: its close, or a quiet second, brings the next load.
    writerActive = true;
    quietFor = 0.0f;
  } else if (unsettled == Unsettled::kUnfinished) {
    // Nothing more to do until the writer changes the file again.
  } else {
    Take(map);
  }
}

void GMapLoop::TakeChanges(float dt) {
  const GFileWatch::Changes changes = watch->Take();
  if (changes.written || (changes.attributes && !error.empty())) {
    loadWanted = true;
    loadHeldOpen = false;
    writerActive = false;
  }
  if (changes.writing) {
    writerActive = true;
    quietFor = 0.0f;
  } else if (writerActive && (quietFor += dt) >= heldOpenQuiet) {
    writerActive = false;
    loadWanted = true;
    // Without a change queue, a close cannot be seen: no file counts as held then.
    loadHeldOpen = watch->Queued();
  }
}

void GMapLoop::LogOddity(const GMap& map) const {
  const std::string line = source->Oddity(map);
  if (!line.empty() && hge) hge->System_Log("%s", line.c_str());
}

float GMapLoop::Draw(hgeFont* font, float top) const {
  if (error.empty() || !font) return top;
  const float width = ScreenWidth();
  const float lineHeight = font->GetHeight() > 0.0f ? font->GetHeight() : 20.0f;
  // Notes that explain the error need room of their own below it; a narrow window, as many lines as
  // the message is broken into.
  std::string text;
  std::size_t broken = 0;
  for (std::size_t start = 0; start <= error.size();) {
    const std::size_t end = std::min(error.find('\n', start), error.size());
    for (const std::string& line : GWrapText(*font, std::string_view(error).substr(start, end - start),
                                             width - 2.0f * kTextLeft))
      text += (broken++ == 0 ? "" : "\n") + line;
    start = end + 1;
  }
  const float lines = std::max(error.find('\n') == std::string::npos ? 3.0f : 7.0f, static_cast<float>(broken));
  GFillRect(hge, 0.0f, top - 4.0f, width, top + lines * lineHeight + 4.0f, kBandColor);
  const std::uint32_t color = font->GetColor();
  font->SetColor(kErrorColor);
  font->Render(kTextLeft, top, HGETEXT_LEFT, text.c_str());
  font->SetColor(color);
  return top + lines * lineHeight + 4.0f;
}

float GMapLoop::ScreenWidth() const { return static_cast<float>(hge->System_GetState(HGE_SCREENWIDTH)); }
float GMapLoop::ScreenHeight() const { return static_cast<float>(hge->System_GetState(HGE_SCREENHEIGHT)); }
