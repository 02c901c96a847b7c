// fuzz_dungeon.cpp -- compiles arbitrary dungeon descriptions in memory: the grid file's header matches its
// cells, the trailer reads back to the description's objects, every code is a piece of the table, the
// report of every error agrees with the first, and the lines' order does not change the cells
#include <cstdint>
#include <string>
#include <vector>

#include "compile_memory.h"
#include "dungeon/pieces.h"
#include "dungeon/trailer_read.h"
#include "dungeon/trailer_write.h"
#include "fuzz_compile.h"

namespace {

uint32_t little(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | uint8_t(bytes[at + size_t(i)]);
  return value;
}

// The grid file is its header, width x height codes of the table and the trailer of exactly the objects
// that the in-memory compile hands over; returns the cells.
std::string checkGrid(const Result& result, const std::string& text) {
  const std::string& grid = result.grid;
  check(result.message.empty(), "message after success");
  check(grid.size() >= 4, "grid file shorter than its header");
  const size_t width = little(grid, 0, 2), height = little(grid, 2, 2), cells = width * height;
  check(grid.size() >= 4 + cells + dungeon::kTrailerHeaderBytes, "grid file without its trailer");
  for (size_t i = 4; i < 4 + cells; ++i) check(uint8_t(grid[i]) < dungeon::PieceCount(), "a code no piece has");
  const size_t at = 4 + cells;
  std::vector<dungeon::MapObject> objects;
  const std::string error = dungeon::ReadTrailer(reinterpret_cast<const uint8_t*>(grid.data()) + at, grid.size() - at,
                                                 uint32_t(width), uint32_t(height), objects);
  check(error.empty(), "the trailer does not read back");
  check(grid.size() == at + dungeon::TrailerBytes(objects).size(), "bytes after the trailer");
  const gridwright::CompiledGrid memory = gridwright::compileInMemory(text.data(), text.size(), "description");
  check(memory.status == gridwright::kOk && memory.dungeon, "the in-memory compile disagrees");
  check(memory.objects.size() == objects.size(), "the trailer holds other objects than the compile gives");
  for (size_t i = 0; i < objects.size(); ++i) {
    const dungeon::MapObject& object = memory.objects[i];
    check(objects[i].x == object.x && objects[i].y == object.y && objects[i].kind == object.kind &&
              objects[i].text == object.text,
          "a trailer object differs from the compile's");
    check(grid[4 + object.y * width + object.x] != 0, "an object on rock");
  }
  return grid.substr(4, cells);
}

// The lines after the first in reverse order.
std::string reversed(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  std::string out = lines.empty() ? "" : lines[0] + "\n";
  for (size_t i = lines.size(); i-- > 1;) out += lines[i] + "\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The first two bytes give the grid's size; the rest follows the marked first line.
  const std::string text = std::to_string(data[0] % 64) + " " + std::to_string(data[1] % 64) + " dungeon\n" +
                           std::string(reinterpret_cast<const char*>(data) + 2, size - 2);
  const Result first = compile(text);
  const Result all = compile(text, {.allErrors = true});
  check(all.status == first.status && all.grid == first.grid, "--all-errors gives another result");
  if (first.status != gridwright::kOk) {
    check(first.grid.empty(), "output left after an error");
    check(first.message.rfind("description:", 0) == 0 || first.message.rfind("ERROR: ", 0) == 0,
          "an error without its line or ERROR:");
    check(all.message.find(first.message) != std::string::npos, "the report does not hold the first error");
    return 0;
  }
  const std::string cells = checkGrid(first, text);
  const Result back = compile(reversed(text));
  check(back.status == gridwright::kOk, "the lines in reverse order do not compile");
  check(back.grid.substr(4, cells.size()) == cells, "the lines in reverse order give other cells");
  return 0;
}
