// save_to_screen.h -- the time from saving the played file to the end of the first frame that draws it
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "frame_timing.h"
#include "gcore.h"
#include "gcore_access.h"
#include "gmaploop.h"
#include "recording_engine.h"

// Seconds from a save (the file closed, or renamed into place) to the end of the frame that drew it, fastest to slowest.
struct SaveTimes {
  std::vector<double> seconds;
  double Median() const { return seconds[seconds.size() / 2]; }
  double Fastest() const { return seconds.front(); }
  double Slowest() const { return seconds.back(); }
};

// Runs frames at 60 per second until the map loop has swapped in a reload; the seconds from since to
// the end of that frame's drawing.
inline double FramesUntilReloaded(std::chrono::steady_clock::time_point since, GMapLoop& loop) {
  const auto frame = std::chrono::microseconds(16667);
  const std::uint64_t before = loop.ReloadsDone();
  auto next = std::chrono::steady_clock::now();
  for (int i = 0; i < 600; ++i) {
    GCore::FrameFunc();
    GCore::RenderFunc();
    if (loop.ReloadsDone() > before) {
      if (!loop.Error().empty()) {
        std::fprintf(stderr, "reload failed: %s\n", loop.Error().c_str());
        std::abort();
      }
      return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
    }
    next += frame;
    std::this_thread::sleep_until(next);
  }
  return 1e30;
}

// Plays file (a description, or a grid when its name ends in ".grid") in the game on the recording engine,
// frames paced at 60 per second, and saves it saves times, each time with the other of the two versions'
// bytes: written in place and closed, as an editor saves, or written beside it and renamed into place.
// afterSaves, when given, runs once the last save is on screen, with the game still playing it.
inline SaveTimes TimeSavesToScreen(const std::filesystem::path& file, const std::string (&versions)[2], int saves,
                                   bool renamed, const std::function<void()>& afterSaves = {}) {
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(versions[0].data(), std::streamsize(versions[0].size()));
  }
  delvora::RecordingEngineRef engine;
  ServeGame(*engine);
  engine->SetFrameState({.keys = {}, .delta = 1.0f / 60.0f});
  GCore core;
  core.PlayMap(file.filename().string(), file.string());
  GCoreTestAccess::LoadConfig(core);
  core.GetHGE()->System_Initiate();
  GCoreTestAccess::LoadResources(core);
  GMapLoop& loop = GCoreTestAccess::Loop(core);

  SaveTimes times;
  const std::filesystem::path beside = file.string() + ".new";
  for (int save = 1; save <= saves; ++save) {
    // A few quiet frames first, as between an editor's saves.
    for (int i = 0; i < 10; ++i) {
      GCore::FrameFunc();
      GCore::RenderFunc();
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    const std::string& bytes = versions[save % 2];
    std::chrono::steady_clock::time_point saved;
    if (renamed) {
      {
        std::ofstream out(beside, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
      }
      saved = std::chrono::steady_clock::now();
      std::filesystem::rename(beside, file);
    } else {
      {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
      }
      saved = std::chrono::steady_clock::now();
    }
    times.seconds.push_back(FramesUntilReloaded(saved, loop));
  }
  if (afterSaves) afterSaves();
  std::sort(times.seconds.begin(), times.seconds.end());
  return times;
}
