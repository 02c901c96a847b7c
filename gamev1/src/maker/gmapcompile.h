// gmapcompile.h -- a description compiled straight into a map's cells, read through the engine's file
#pragma once

#include <string>

#include "compile_memory.h"
#include "gmap.h"

// The compiler's output that is a map's own cell array: the size is refused at once when its cells cannot
// fit this machine's memory; each block of fixed rows is stored into the cells as it comes, which the
// loading screen's progress follows; a cancelled load stops the compile between rows.
class GMapCells final : public gridwright::GridOutput {
 public:
  GMapCells(GMap& map, GLoadProgress* progress) : map(map), progress(progress) {}

  bool Accept(std::uint32_t width, std::uint32_t height, std::string& message) override;
  bool CanDiscard() const override { return true; }
  bool Begin(std::uint32_t width, std::uint32_t height) override;
  bool Rows(std::uint32_t first, std::uint32_t count, const std::uint8_t* codes) override;
  bool End() override { return true; }
  // The map's cells are its loader's to throw away with the map.
  void Discard() override {}
  std::string WriteError() const override { return refusal + "\n"; }
  bool Stopped() const override;
  void Coded(std::uint32_t rows, std::uint32_t height) override;

 private:
  void RaiseProgress(std::uint64_t rows, std::uint64_t height);

  GMap& map;
  GLoadProgress* progress;
  std::string refusal;
};

// Compiles the description that file holds into output as gridwright compiles a file; name stands for the
// file in messages. The file is read as the compile goes, never held whole.
gridwright::CompiledGrid GCompileFile(hgeFile& file, const std::string& name, gridwright::GridOutput& output,
                                      gridwright::Findings findings = gridwright::Findings::kFirstError);
