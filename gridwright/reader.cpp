// reader.cpp -- the description piece by piece: dimensions, points checked against the grid, segments
#include "reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "format.h"
#include "hints.h"
#include "scan.h"

namespace gridwright {

// Copies from the block up to a line feed, a full piece or the end of the input, whichever comes
// first. A piece may straddle two blocks, so the loop refills and carries on where it left off.
size_t PieceReader::Next(char* lineBuf) {
  size_t length = 0;
  // Since linesEnded grows only at a line feed, the pieces of one long line share a number: a line
  // of 5000 characters comes out as 2048, 2048 and 904, all with the same pieceLine.
  pieceLine = linesEnded + 1;
  // Fill overwrites the block, so it may run only once pos has reached end. Testing the length
  // first avoids a read when the piece is already full.
  while (length < kPieceLength && (pos < end || Fill())) {
    size_t available = std::min(kPieceLength - length, end - pos);
    const char* start = block.data() + pos;
    const char* lineEnd = static_cast<const char*>(std::memchr(start, '\n', available));
    size_t take = lineEnd ? size_t(lineEnd - start) + 1 : available;
    std::memcpy(lineBuf + length, start, take);
    length += take;
    pos += take;
    if (lineEnd) {
      ++linesEnded;
      break;
    }
  }
  // The copying stops at kPieceLength, which leaves the buffer's last byte for this zero.
  lineBuf[length] = '\0';
  return length;
}

bool PieceReader::Fill() {
  if (ended) return false;
  // Cleared so that a value left by some earlier call is not reported as the cause of this read's
  // failure.
  errno = 0;
  end = std::fread(block.data(), 1, block.size(), input);
  pos = 0;
  if (end > 0) return true;
  ended = true;
  // Failed() tests readErrno for non-zero, so a read error that set no errno still needs a value
  // here.
  if (std::ferror(input)) readErrno = errno ? errno : EIO;
  return false;
}

namespace {

Status readError(const char* inputName, int error, std::string& message) {
  message = formatText("ERROR: cannot read input file %s: %s\n", inputName, std::strerror(error));
  return kReadError;
}

using NumberText = std::string (*)(const char*& p, const char* end);

// The pair of numbers at p as a message shows them: "X, Y" or "W x H", each number as number gives it.
std::string pairText(const char* p, const char* end, const char* separator, NumberText number = numberText) {
  // The first number is taken in a statement of its own because number moves p along, and the
  // second call must start from where the first stopped.
  std::string first = number(p, end);
  return first + separator + number(p, end);
}

Status checkGridSize(uint64_t width, uint64_t height, const char* lineBuf, size_t length, uint64_t maxCells,
                     std::string& message) {
  // Checking the sides first also keeps the product below from overflowing 64 bits. A side of zero
  // passes both checks.
  if (width > kMaxSide || height > kMaxSide) {
    message = formatText("ERROR: grid size %s is too large: width and height must be at most %u\n",
                         pairText(lineBuf, lineBuf + length, " x ").c_str(), kMaxSide);
    return kSizeError;
  }
  if (width * height > maxCells) {
    message = formatText("ERROR: cannot allocate a grid of %u x %u cells\n", uint32_t(width), uint32_t(height));
    return kSizeError;
  }
  return kOk;
}

// Adds the segment from (lastX, lastY) to (nextX, nextY), both inside the grid and on the given line,
// unless it is a repeated point. Returns kOk, or kDirectionError with its message.
Status addSegment(Description& description, uint64_t line, uint64_t lastX, uint64_t lastY, uint64_t nextX,
                  uint64_t nextY, std::string& message) {
  // A repeated point leaves the description untouched, so a line made only of repeated points gets
  // no entry in lineStarts.
  if (nextX == lastX && nextY == lastY) return kOk;
  // The narrowing to 16 bits keeps the values only because the caller has already checked both
  // points against the grid.
  Segment segment{uint16_t(lastX), uint16_t(lastY), uint16_t(nextX), uint16_t(nextY)};
  if (segment.IsDiagonal()) {
    // The unsigned subtraction may wrap, and the casts turn it back into a signed difference: 3 -
    // 10 wraps, and its low 32 bits read as -7.
    int32_t dx = int32_t(uint32_t(nextX - lastX));
    int32_t dy = int32_t(uint32_t(nextY - lastY));
    // A diagonal must move two columns for each row. From (2, 1) to (8, 4) the differences are 6
    // and 3, which is accepted; to (5, 4) they are 3 and 3, which is refused.
    if (std::abs(int64_t(dx)) != 2 * std::abs(int64_t(dy))) {
      message = formatText("ERROR: wrong line direction from (%d, %d) to (%d, %d)\n", int32_t(lastX),
                           int32_t(lastY), int32_t(nextX), int32_t(nextY));
      return kDirectionError;
    }
    ++description.diagonals;
  }
  // This must come before the push, while size() is still the index of the segment about to be
  // added. Later segments of the same line, even from another piece, add no entry.
  if (description.lineStarts.empty() || description.lineStarts.back().line != line)
    description.lineStarts.push_back({uint32_t(description.segments.size()), line});
  description.segments.push_back(segment);
  return kOk;
}

// The fourth value is twice the number of segments read so far, so it is 6 after three segments,
// and findings made between the same two segments share it.
Diagnostic readingFinding(Diagnostic::Kind kind, Status status, const Description& description, uint64_t line,
                          std::string text) {
  return Diagnostic{kind, status, line, 2 * uint64_t(description.segments.size()), std::move(text)};
}

// The text of a word around p, within [begin, end), as a message quotes it: short, and printable.
std::string quotedWord(const char* begin, const char* p, const char* end) {
  // The quote starts at most 12 characters before p and holds at most 24, so a very long word is
  // shown only around the place in question.
  constexpr size_t kLongest = 24;
  const char* start = p;
  while (start > begin && !isBlank(start[-1]) && size_t(p - start) < kLongest / 2) --start;
  std::string word;
  for (const char* c = start; c < end && !isBlank(*c) && word.size() < kLongest; ++c)
    word += *c >= ' ' && *c <= '~' ? *c : '?';
  return word;
}

// Warns about the rest of a polyline that the reading left at position: a lone number, or text that is
// not a number. Returns false when the rest holds nothing but white space and comment.
bool warnIgnoredRest(const Description& description, const char* lineBuf, const char* position, const char* end,
                     uint64_t line, Diagnostics& diagnostics) {
  end = std::find(position, end, '#');  // a comment runs to the end of the line
  while (position < end && isBlank(*position)) ++position;
  if (position == end) return false;
  uint64_t value = 0;
  const char* afterNumber = scanNumber(position, end, value);
  // For "7" alone, bad reaches the end and the number counts as lone. For "7 abc" it stops at
  // "abc", which is quoted. For "7abc" no blank was skipped, so the quote starts at position and
  // shows the whole word.
  const char* bad = afterNumber ? afterNumber : position;
  while (bad < end && isBlank(*bad)) ++bad;
  std::string text;
  if (afterNumber && bad == end) {
    text = outOfStepWarning(lineBuf, size_t(end - lineBuf), description.gridWidth, description.gridHeight);
    if (text.empty())
      text = formatText("warning: lone number %s at the end of the polyline is ignored\n",
                        std::string(position, afterNumber).c_str());
  } else {
    text = formatText("warning: the polyline ends at \"%s\", which is not a number: the rest of the line is "
                      "ignored\n", quotedWord(lineBuf, afterNumber && bad == afterNumber ? position : bad, end).c_str());
  }
  diagnostics.push_back(readingFinding(Diagnostic::kWarning, kOk, description, line, std::move(text)));
  return true;
}

}  // namespace

// Keeps the previous point in lastX and lastY and joins each new point to it through addSegment.
// What is left at position when no further pair can be read goes to warnIgnoredRest, if there are
// diagnostics.
Status readPolyline(Description& description, const char* lineBuf, size_t length, uint64_t line,
                    std::string& message, Diagnostics* diagnostics) {
  const char* const end = lineBuf + length;
  const char* position = lineBuf;
  bool firstPoint = true;
  bool faulted = false;
  const size_t segmentsBefore = description.segments.size();
  uint64_t lastX = 0, lastY = 0, nextX = 0, nextY = 0;
  // Uses diagnostics without a test, so it may be called only when they were given.
  auto fault = [&](Status status) {
    faulted = true;
    diagnostics->push_back(readingFinding(Diagnostic::kError, status, description, line, message));
  };
  while (position < end) {
    size_t addPos = firstPoint ? scanPair(position, end, lastX, lastY) : scanPair(position, end, nextX, nextY);
    if (addPos == 0) break;
    uint64_t x = firstPoint ? lastX : nextX;
    uint64_t y = firstPoint ? lastY : nextY;
    if (x >= description.gridWidth || y >= description.gridHeight) {
      message = formatText("ERROR: point (%s) on line %llu is outside the %u x %u grid\n",
                           pairText(position, end, ", ", writtenNumber).c_str(), static_cast<unsigned long long>(line),
                           description.gridWidth, description.gridHeight);
      if (!diagnostics) return kOutsideError;
      fault(kOutsideError);
      // Starting afresh keeps the points on either side of the bad one from being joined. In a 10
      // x 10 grid, (1, 1) (20, 1) (5, 5) (5, 8) gives one error and the single segment from (5, 5)
      // to (5, 8).
      firstPoint = true;
      position += addPos;
      continue;
    }
    if (!firstPoint) {
      Status status = addSegment(description, line, lastX, lastY, nextX, nextY, message);
      if (status != kOk && !diagnostics) {
        description.outOfStep = outOfStepWarning(lineBuf, length, description.gridWidth, description.gridHeight);
        return status;
      }
      if (status != kOk) fault(status);
      // The end point becomes the new start even if the segment was refused, so that one wrong
      // direction does not shift the segments after it.
      lastX = nextX;
      lastY = nextY;
    }
    firstPoint = false;
    position += addPos;
  }
  // The order of the tests matters: warnIgnoredRest adds its own warning, and only if it had none
  // is the one-point case considered. Blank and comment lines leave firstPoint true and stay
  // quiet, while a point that is merely repeated is warned about.
  if (diagnostics && !warnIgnoredRest(description, lineBuf, position, end, line, *diagnostics) && !firstPoint &&
      !faulted && description.segments.size() == segmentsBefore)
    diagnostics->push_back(readingFinding(Diagnostic::kWarning, kOk, description, line,
                                          "warning: a polyline of one point draws nothing\n"));
  return kOk;
}

void PieceWarnings::Check(const Description& description, const char* lineBuf, size_t length, uint64_t line,
                          Diagnostics& diagnostics) {
  const char* const end = lineBuf + length;
  // The same line number as last time means that this piece continues a long line. Lines count
  // from 1 and lastLine starts at 0, so the first piece cannot match. A continuation of blanks
  // alone gives no warning.
  if (line == lastLine && line != longLine && std::find_if_not(lineBuf, end, isBlank) != end) {
    longLine = line;
    diagnostics.push_back(readingFinding(Diagnostic::kWarning, kOk, description, line, longLineText));
  }
  lastLine = line;
  // A carriage return that ended the previous piece, cut from a longer line, ends no line unless this
  // piece starts with the line feed.
  const bool returnCut = returnEnded && length > 0 && lineBuf[0] != '\n';
  // Set only after returnCut has used the previous piece's value. A full piece ending in a
  // carriage return leaves the question open until the next piece shows its first character.
  returnEnded = length == kPieceLength && end[-1] == '\r';
  const char* cr = std::find(lineBuf, end, '\r');
  // Looking at the first return is enough: a piece holds at most one line feed, as its last
  // character, so an earlier stray return is found before the one that belongs to the line end.
  if (warnedReturn || (!returnCut && (end - cr < 2 || cr[1] == '\n'))) return;
  warnedReturn = true;
  diagnostics.push_back(readingFinding(Diagnostic::kWarning, kOk, description, line,
                                       "warning: a carriage return without a line feed does not end a line: "
                                       "what follows it is read as part of this line\n"));
}

std::string piecesWarning() {
  return formatText("warning: line longer than %zu characters is read in pieces of %zu, each a polyline of its "
                    "own: split it\n", kPieceLength, kPieceLength);
}

std::string zeroSizeWarning(uint32_t width, uint32_t height) {
  return formatText("warning: the grid is %u x %u: it has no cells\n", width, height);
}

// The first piece goes through SeePiece as well, so that a line feed ending it counts. A return
// just before that line feed also sets returnInFirstLine.
void ReadingClues::SeeFirstPiece(const char* piece, size_t length) {
  byteOrderMark = length >= 3 && std::memcmp(piece, "\xEF\xBB\xBF", 3) == 0;
  returnInFirstLine = std::memchr(piece, '\r', length) != nullptr;
  SeePiece(piece, length);
}

uint64_t Description::LineOf(uint32_t segment) const {
  auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), segment,
                                [](uint32_t index, const LineStart& start) { return index < start.segment; });
  return after == lineStarts.begin() ? 0 : std::prev(after)->line;
}

Status readGridSize(const char* lineBuf, size_t length, uint64_t maxCells, Description& description,
                    std::string& message) {
  uint64_t width = 0, height = 0;
  if (length == 0 || scanPair(lineBuf, lineBuf + length, width, height) == 0) {
    message = "ERROR: Cannot load grid dimensions";
    return kDimensionsError;
  }
  Status status = checkGridSize(width, height, lineBuf, length, maxCells, message);
  if (status != kOk) return status;
  // Stored only after the checks, so a refused size leaves the description's own width and height
  // as they were.
  description.gridWidth = uint32_t(width);
  description.gridHeight = uint32_t(height);
  return kOk;
}

Status readDescription(PieceReader& reader, const char* firstPiece, size_t firstLength, const char* inputName,
                       uint64_t maxCells, Description& description, std::string& message, Diagnostics* diagnostics,
                       GridOutput* output) {
  description = Description();
  PieceWarnings pieceWarnings(piecesWarning());
  char lineBuf[kPieceLength + 1];
  size_t length = firstLength;
  // Tested before the size is scanned, since a failed read would otherwise be reported as missing
  // dimensions.
  if (reader.Failed()) return readError(inputName, reader.ReadErrno(), message);
  description.stopLine = 1;
  description.clues.SeeFirstPiece(firstPiece, length);
  if (diagnostics) pieceWarnings.Check(description, firstPiece, length, 1, *diagnostics);
  Status status = readGridSize(firstPiece, length, maxCells, description, message);
  if (status != kOk) return status;
  description.stopLine = 0;
  const uint32_t width = description.gridWidth, height = description.gridHeight;
  if (output && !output->Accept(width, height, message)) return kSizeError;
  if (diagnostics && (width == 0 || height == 0))
    diagnostics->push_back(readingFinding(
        Diagnostic::kWarning, kOk, description, 1,
        zeroSizeWarning(width, height)));
  std::string& stopMessage = description.stopMessage;
  // Stopped is asked before Next, so no further piece is taken from the reader once the output
  // wants to stop. With diagnostics, readPolyline returns kOk even after errors, and the loop runs
  // on.
  while (status == kOk && !(output && output->Stopped()) && (length = reader.Next(lineBuf)) > 0) {
    description.clues.SeePiece(lineBuf, length);
    if (diagnostics) pieceWarnings.Check(description, lineBuf, length, reader.PieceLine(), *diagnostics);
    status = readPolyline(description, lineBuf, length, reader.PieceLine(), stopMessage, diagnostics);
    if (status != kOk) description.stopLine = reader.PieceLine();
  }
  // Next returns 0 both at the end of the input and after a failed read, and only Failed tells
  // them apart. An error already found in a polyline is kept in preference.
  if (status == kOk && reader.Failed()) status = readError(inputName, reader.ReadErrno(), stopMessage);
  if (status != kOk && diagnostics) {
    diagnostics->push_back(Diagnostic{Diagnostic::kError, status, 0, 0, stopMessage});
    status = kOk;
  }
  description.stopStatus = status;
  return kOk;
}

}  // namespace gridwright
