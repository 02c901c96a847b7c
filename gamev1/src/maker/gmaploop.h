// gmaploop.h -- the map maker's loop: the first load behind a loading screen, then reloads on every change
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "gexception.h"
#include "gfilewatch.h"
#include "gmap.h"
#include "gmapsource.h"
#include "goverview.h"

class HGE;
class hgeFont;

// Loads the played map off the frame loop and swaps it into the drawn map between two frames. The
// first load shows a loading screen when it takes a while; afterwards every change of the file is
// loaded again, and a load that fails leaves the map as it was and shows why until one succeeds. Lives
// on the game's thread; only the loading itself runs on a worker thread.
class GMapLoop {
 public:
  // hge is the game's engine, which outlives the loop: it draws the loading screen and the error band.
  explicit GMapLoop(HGE* hge) : hge(hge) {}
  ~GMapLoop();
  GMapLoop(const GMapLoop&) = delete;
  GMapLoop& operator=(const GMapLoop&) = delete;

  // Plays the map named on the command line instead of the MapGrid setting's grid.
  void SetArgument(const std::string& given, const std::string& absolute);

  // Starts loading the first map: the argument's, else "data\" + mapGrid. Watching starts with it.
  void Begin(const std::string& mapGrid);
  // Waits for the first map. If it is not there within loadingScreenAfter seconds, runs the engine's
  // frame loop on a loading screen drawn with font(), until the map is loaded or the player leaves
  // (quit() or the window closed). Returns false when the player left; otherwise puts the map into
  // map, or throws the load's GException. A map named on the command line that is there but cannot
  // be loaded throws nothing: the map stays empty, the error is shown, and the loop waits for a save
  // that loads.
  bool Finish(GMap& map, const std::function<hgeFont*()>& font, const std::function<bool()>& quit);

  // Ends a load under way, at its next block of cells, and the overview picture under way: before the
  // map played goes.
  void Stop();

  // Once a frame: takes the watch's news, starts a reload as soon as the file is whole, and swaps a
  // finished one into map. A file a writer closed or renamed into place is whole at once; one modified
  // and not closed once heldOpenQuiet seconds pass without a change. After a failed load a change of
  // the file's permissions is a reload too. A failed reload is logged and kept to be shown; a reload that
  // saw the file change while reading it, or a description still held open that ends inside a line, is
  // dropped without a word and the old map stays. So is a failed load of a file still held open that is
  // empty or shorter than its header (a shell's redirect empties the file at once, and its program may
  // write long after): nothing is judged until the writer changes the file again or closes it.
  void Update(GMap& map, float dt);
  // Draws the failed reload's message, if there is one, in a band from top down (below the text
  // lines). Returns where the band ends, or top when there is none.
  float Draw(hgeFont* font, float top = 50.0f) const;
  // The message of the last reload when it failed, empty when it loaded.
  const std::string& Error() const { return error; }
  // The warnings of the last load, "NAME:LINE: warning: ..." each; empty after a load without any.
  const std::vector<std::string>& Warnings() const { return warnings; }
  // Asks for the overview picture of map, the map shown: nothing the first time a map is loaded, so a load
  // never waits for it. A small map's is made at once; a larger one's on a thread of its own, off the
  // frame loop, until HasNewOverview. Asking again before another map is shown does nothing.
  void WantOverview(const GMap& map);
  // Whether the picture asked for is made; it is taken once.
  bool HasNewOverview() const;
  // Whether a picture is being made on its thread.
  bool OverviewComing() const { return overviewMaker.joinable() && !HasNewOverview(); }
  GOverviewPixels TakeOverview();
  // Counts the maps shown so far (each load or reload swapped in, and the rock a broken map starts on):
  // an overview made before the count last changed is of another map.
  std::uint64_t MapsShown() const { return mapsShown; }
  // Whether the map is named on the command line.
  bool Given() const { return source && source->FromCommandLine(); }

  // The loading screen's engine callbacks.
  static bool LoadingFrame();
  static bool LoadingRender();
  // Whether a load is under way; its progress in percent.
  bool Loading() const { return worker.joinable(); }
  std::uint32_t Percent() const { return progress.percent.load(std::memory_order_relaxed); }
  // Reloads taken in by Update so far, loaded or failed.
  std::uint64_t ReloadsDone() const { return reloadsDone; }

  double loadingScreenAfter = 0.25;
  float heldOpenQuiet = 1.0f;

 private:
  // Why a load was dropped: the file changed while it was read, or a writer may still hold a
  // description that ends inside a line, or a file cut short.
  enum class Unsettled { kNo, kChanged, kUnfinished };

  void StartLoad(bool heldOpen = false);
  void LoadInWorker(bool heldOpen);
  void TakeLoad(GMap& map);
  void TakeChanges(float dt);
  void LogOddity(const GMap& map) const;
  // Takes the whole load's map into map, or its failure as the error shown.
  void Take(GMap& map);
  void MakeEmptyMap(GMap& map);
  bool WaitFor(double seconds) const;
  void Join();
  void ReleaseLargeSpare();
  void StopOverview();
  bool RunLoadingScreen();
  void DrawLoading() const;
  float ScreenWidth() const;
  float ScreenHeight() const;

  HGE* hge = nullptr;

  std::optional<GMapSource> argument;
  std::optional<GMapSource> source;
  std::unique_ptr<GFileWatch> watch;

  // The load under way; the worker owns loaded and failure until done is set.
  std::thread worker;
  std::atomic<bool> done{false};
  GLoadProgress progress;
  std::unique_ptr<GMap> loaded;
  std::optional<GException> failure;
  Unsettled unsettled = Unsettled::kNo;
  std::vector<std::string> loadedWarnings;
  // The grid swapped out last, loaded into by the next load's worker rather than freed between two
  // frames; a large one goes to the releaser instead.
  std::unique_ptr<GMap> retired;
  // Frees a large grid swapped out, off the frame loop.
  std::thread releaser;

  std::uint64_t reloadsDone = 0;
  bool loadWanted = false;    // the file is whole: load it once no load is under way
  bool loadHeldOpen = false;  // ... though its writer may still hold it
  bool writerActive = false;  // modified and not closed yet
  float quietFor = 0.0f;      // seconds since the last modification of a writer still active
  std::string error;
  std::vector<std::string> warnings;
  // The overview picture asked for: its thread (for a large map), whether it is made, and the picture.
  std::thread overviewMaker;
  std::atomic<bool> overviewDone{false};
  std::atomic<bool> overviewCancel{false};
  GOverviewPixels overview;
  std::uint64_t mapsShown = 0;
  bool overviewAsked = false;          // for the map shown, since it was swapped in
  bool shownIsRock = false;            // the map shown is the rock of a broken map: its picture needs no cells

  // What the loading screen's callbacks reach.
  hgeFont* loadingFont = nullptr;
  std::function<bool()> quitRequested;
  bool left = false;
};
