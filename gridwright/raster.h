// raster.h -- draws the segments into raw tile codes one row at a time, under the combination rules
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "segments.h"

namespace gridwright {

// A diagonal quarter written on a cell that is not empty.
struct Clash {
  bool found = false;
  uint32_t segment = 0;  // the segment's place in the list
  uint32_t write = 0;    // the write's place within the segment's drawing
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t newCode = 0;
  uint32_t oldCode = 0;

  // True when this write comes before other's in drawing order.
  bool Precedes(const Clash& other) const {
    return !other.found || segment < other.segment || (segment == other.segment && write < other.write);
  }
  std::string Message() const;
};

// Produces the raw rows of the grid that the segments draw, from the top, each row as if every segment
// had been drawn whole in list order. A cell only ever receives writes from segments crossing its row,
// in list order, so each row comes out exactly as in the whole grid.
//
// A combination error leaves its cell as it was, and drawing goes on. The earliest error in drawing
// order is therefore found exactly; later ones may be the consequence of going on and are not kept.
class RowRasteriser {
 public:
  // segments lie inside a grid gridWidth cells wide and gridHeight rows high, and outlive the rasteriser.
  RowRasteriser(const SegmentList& segments, uint32_t gridWidth, uint32_t gridHeight);

  // Draws row y into row (gridWidth bytes, overwritten). Rows come from 0 upwards, each once, through
  // DrawRow or SkipRow.
  void DrawRow(uint32_t y, uint8_t* row) { Advance(y, row); }
  // Passes row y without drawing it.
  void SkipRow(uint32_t y) { Advance(y, nullptr); }
  // The row that comes next.
  uint32_t NextRow() const { return nextRow; }
  // True when row y, the next to come, is crossed by a diagonal: only such a row can hold a combination error.
  bool DiagonalCrosses(uint32_t y) const;

  // The earliest combination error in the rows drawn so far.
  const Clash& FirstClash() const { return clash; }

 private:
  struct ActiveSegment {
    uint32_t index;
    Segment segment;
  };
  // One write of a diagonal into the current row.
  struct CellWrite {
    uint32_t segment;
    uint32_t write;
    uint32_t x;
    uint8_t code;
  };

  void Advance(uint32_t y, uint8_t* row);
  void StartSegments(uint32_t y);
  void EndSegments(uint32_t y);
  void CountVertical(const Segment& segment, uint32_t index, int change);
  void DrawInOrder(uint32_t y, uint8_t* row);
  void DrawStraights(uint8_t* row) const;
  void DrawWithDiagonals(uint32_t y, uint8_t* row);
  void RedrawShared(uint32_t y, uint8_t* row);
  void DrawSegmentRow(const ActiveSegment& active, uint32_t y, uint8_t* row);
  template <class Visit>
  void ForDiagonalWrites(const ActiveSegment& active, uint32_t y, Visit visit) const;
  void Write(uint8_t* row, uint32_t x, uint32_t y, uint32_t code, uint32_t segment, uint32_t write);

  const SegmentList& segments;
  uint32_t gridWidth;
  uint32_t gridHeight;
  std::vector<uint32_t> rowStart;     // byTop[rowStart[y] .. rowStart[y + 1]) start in row y
  std::vector<uint32_t> byTop;        // segment indices by first row, in list order within a row
  std::vector<uint32_t> endingIn;     // how many segments end in row y
  std::vector<ActiveSegment> active;  // the segments crossing the current row, in list order
  std::vector<ActiveSegment> merged;
  std::vector<ActiveSegment> others;  // the active segments that are not vertical, in list order
  size_t activeDiagonals = 0;
  uint32_t nextRow = 0;
  Clash clash;

  // The active verticals, kept per column as they start and end: verticalRow holds what they alone draw
  // into a row, verticalCount how many cross each column and verticalXor the xor of their indices (the
  // index itself where only one does).
  std::vector<uint8_t> verticalRow;
  std::vector<uint32_t> verticalCount;
  std::vector<uint32_t> verticalXor;

  // The current row's diagonal writes into cells that a vertical crosses, in drawing order, and those cells.
  std::vector<CellWrite> sharedWrites;
  std::vector<uint32_t> sharedColumns;
  std::vector<uint8_t> shared;            // marks the columns in sharedColumns
  std::vector<CellWrite> verticalWrites;  // the verticals' writes into those cells
};

}  // namespace gridwright
