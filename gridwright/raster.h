// raster.h -- draws the segments into raw tile codes one row at a time, under the combination rules
#pragma once

#include <cstdint>
#include <string>
#include <map>
#include <vector>

#include "segments.h"

namespace gridwright {

// A set of segment indices below a fixed bound, as one bit each with a summary bit per 64 above them, so
// that adding, removing and finding the next member cost a few word operations however many there are.
class IndexSet {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  explicit IndexSet(size_t bound);
  void Insert(uint32_t index);
  void Erase(uint32_t index);
  // The smallest member at or after index, or kNone.
  uint32_t Next(uint32_t index) const;

 private:
  std::vector<std::vector<uint64_t>> levels;  // levels[0] holds the members, each level above a bit per word
};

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

// A straight segment drawn over a quarter of an earlier diagonal, which it replaces.
struct Cut {
  uint32_t segment = 0;
  uint32_t x = 0;
  uint32_t y = 0;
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

  // From now on also keeps the earliest combination error of every diagonal, and for every straight segment
  // the first cell (by row, then column) in which it replaces a quarter of an earlier diagonal, for a report
  // of them: those of the first clashLimit and cutLimit segments (by place in the list) that have one, and
  // a count of all.
  void KeepEveryFinding(size_t clashLimit, size_t cutLimit);
  // What KeepEveryFinding kept in the rows drawn so far, by segment.
  std::vector<Clash> SegmentClashes() const;
  std::vector<Cut> Cuts() const;
  // How many segments had a finding of each kind so far, kept or not.
  uint64_t SegmentsWithClashes() const { return clashesFound.Count(); }
  uint64_t SegmentsWithCuts() const { return cutsFound.Count(); }

  // How many entries of the active segments were added, dropped, moved or visited in order so far. It
  // follows the segments and the rows that they cross, never the rows times the segments active.
  uint64_t ActiveListWork() const { return activeListWork; }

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
  void CountVertical(uint32_t index, int change);
  uint32_t VerticalBetween(uint32_t x, bool fromFirst, uint32_t after, uint32_t before) const;
  void DrawVertical(uint8_t* row, uint32_t x, uint32_t y, uint32_t vertical);
  void FindCut(const ActiveSegment& horizontal, uint32_t y, const uint8_t* row);
  void KeepCut(uint32_t segment, uint32_t x, uint32_t y);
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
  std::vector<uint32_t> rowStart;      // byTop[rowStart[y] .. rowStart[y + 1]) start in row y
  std::vector<uint32_t> byTop;         // segment indices by first row, in list order within a row
  std::vector<uint32_t> verticalEnd;   // verticalsByBottom[verticalEnd[y] .. verticalEnd[y + 1]) end in row y
  std::vector<uint32_t> verticalsByBottom;
  std::vector<ActiveSegment> others;   // the active segments that are not vertical, in list order
  std::vector<ActiveSegment> merged;
  size_t activeDiagonals = 0;
  uint32_t nextRow = 0;
  Clash clash;
  uint64_t activeListWork = 0;
  // The findings of the first segments that have one, in memory that does not grow with their number.
  template <class Finding>
  class FirstFindings {
   public:
    void Limit(size_t limit, size_t segments);
    // Keeps found for its segment, or better(found, kept) replaces the one kept.
    template <class Better>
    void Add(uint32_t segment, const Finding& found, Better better);
    std::vector<Finding> Kept() const;
    uint64_t Count() const { return count; }

   private:
    size_t limit = 0;
    std::map<uint32_t, Finding> kept;
    std::vector<bool> seen;  // one bit per segment
    uint64_t count = 0;
  };

  bool keepEvery = false;
  FirstFindings<Clash> clashesFound;
  FirstFindings<Cut> cutsFound;

  // The verticals, each with a place in a fixed order by column and then list order: the verticals of
  // column x hold the places columnStart[x] .. columnStart[x + 1]. activeVerticals holds the places of
  // those crossing the current row, so that the first of a column after a given one is found at once.
  std::vector<uint32_t> columnStart;
  std::vector<uint32_t> byColumn;  // segment index at each place
  std::vector<uint32_t> placeOf;   // place of each segment that is vertical
  IndexSet activeVerticals;
  // What the active verticals alone draw into a row, and how many cross each column.
  std::vector<uint8_t> verticalRow;
  std::vector<uint32_t> verticalCount;

  // The current row's diagonal writes into cells that a vertical crosses, in drawing order, and those cells.
  std::vector<CellWrite> sharedWrites;
  std::vector<uint32_t> sharedColumns;
  std::vector<uint8_t> shared;        // marks the columns in sharedColumns
  std::vector<CellWrite> cellWrites;  // every write but the verticals' into those cells, by column
};

}  // namespace gridwright
