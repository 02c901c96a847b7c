// reader.h -- reads the description: the grid's size from its first line, then its polylines as segments
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "diagnostics.h"
#include "grid_output.h"
#include "status.h"
#include "segments.h"

namespace gridwright {

// The longest piece of a line that is read at once; longer lines are read as several polylines.
constexpr size_t kPieceLength = 2048;

// Hands out the description in pieces: each is a line with its line end, or the next kPieceLength
// characters of a longer line. Reads the file in large blocks.
class PieceReader {
 public:
  explicit PieceReader(std::FILE* input) : input(input), block(1 << 16) {}

  // Copies the next piece into lineBuf (kPieceLength + 1 bytes) and ends it with a zero. Returns its
  // length: 0 at the end of the input or after a read error.
  size_t Next(char* lineBuf);

  bool Failed() const { return readErrno != 0; }
  int ReadErrno() const { return readErrno; }
  // The description's line (from 1) that the last piece came from.
  uint64_t PieceLine() const { return pieceLine; }

 private:
  bool Fill();

  std::FILE* input;
  std::vector<char> block;
  size_t pos = 0;
  size_t end = 0;
  bool ended = false;
  int readErrno = 0;
  uint64_t linesEnded = 0;
  uint64_t pieceLine = 0;
};

// What the reading saw of the description's bytes, for the notes that explain an error (hints.h).
struct ReadingClues {
  bool byteOrderMark = false;      // it starts with the UTF-8 byte-order mark
  bool returnInFirstLine = false;  // its first piece holds a carriage return
  bool lineFeed = false;           // some line ends in a line feed

  void SeeFirstPiece(const char* piece, size_t length);
  void SeePiece(const char* piece, size_t length) { lineFeed = lineFeed || (length > 0 && piece[length - 1] == '\n'); }
};

struct Description;

// The warnings about a piece as the reader cut it from the description: a line of more than kPieceLength
// characters (longLineText, once a line), and a carriage return that does not end a line, which joins
// two lines into one (once a description).
class PieceWarnings {
 public:
  explicit PieceWarnings(std::string longLineText) : longLineText(std::move(longLineText)) {}
  void Check(const Description& description, const char* lineBuf, size_t length, uint64_t line,
             Diagnostics& diagnostics);

 private:
  std::string longLineText;
  uint64_t lastLine = 0;
  uint64_t longLine = 0;
  bool warnedReturn = false;
  bool returnEnded = false;
};

// The long line's warning of the classic language, and the warning about a grid without cells.
std::string piecesWarning();
std::string zeroSizeWarning(uint32_t width, uint32_t height);

// A description read to its end, or up to the first point outside the grid, the first segment in a
// wrong direction, or a failed read. Such an error is reported only if drawing the segments read before
// it gives no error of its own, since those are drawn first.
struct Description {
  // The first segment read from a line, and the line (from 1); one for each line that has segments.
  struct LineStart {
    uint32_t segment;
    uint64_t line;
  };

  uint32_t gridWidth = 0;
  uint32_t gridHeight = 0;
  SegmentList segments;  // in the description's order, without repeated points
  size_t diagonals = 0;  // how many of them are diagonal
  std::vector<LineStart> lineStarts;
  Status stopStatus = kOk;
  std::string stopMessage;
  uint64_t stopLine = 0;  // the line of the error that ended the reading, or 0 for a failed read
  ReadingClues clues;
  // For a wrong direction that ended the reading: the warning about a lone number that put the line's
  // pairs out of step (hints.h), or empty.
  std::string outOfStep;

  // The description line that the segment was read from.
  uint64_t LineOf(uint32_t segment) const;
};

// Reads the grid's size from the description's first piece into description. Returns kOk, or the error
// (the size unreadable, too large, or above maxCells cells) with its message.
Status readGridSize(const char* lineBuf, size_t length, uint64_t maxCells, Description& description,
                    std::string& message);

// Reads one piece of the description as a polyline onto description: pairs of numbers until the first
// that cannot be read. Without diagnostics it returns the first error; with them, every error goes
// there, with warnings for what the line leaves undrawn, and the reading goes on.
Status readPolyline(Description& description, const char* lineBuf, size_t length, uint64_t line,
                    std::string& message, Diagnostics* diagnostics);

// Reads the whole description, whose first piece the reader has handed out already as firstPiece. Returns
// kOk, or the error that comes before any segment (the grid's size unreadable, too large, or above
// maxCells cells) with its message and description.stopLine; errors after it are kept in
// description.stopStatus.
//
// Given diagnostics, it reads on after an error instead, and every later error goes there rather than to
// description.stopStatus, with warnings for the input that draws nothing without an error. A segment in
// a wrong direction is left out and the polyline goes on from its end point; a point outside the grid is
// left out and the polyline starts again at the next point.
//
// Given an output, the grid's size goes to its Accept as soon as it is read, and a refusal ends the
// reading with kSizeError at no line; the reading also ends, as if at the end of the input, once the
// output asks to stop.
Status readDescription(PieceReader& reader, const char* firstPiece, size_t firstLength, const char* inputName,
                       uint64_t maxCells, Description& description, std::string& message,
                       Diagnostics* diagnostics = nullptr, GridOutput* output = nullptr);

}  // namespace gridwright
