// dungeon_reader.cpp -- a dungeon description line by line: the comment cut off, then a polyline or a word
#include "dungeon_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "format.h"
#include "hints.h"
#include "scan.h"

namespace dungeon {
namespace {

using gridwright::Diagnostic;
using gridwright::formatText;
using gridwright::isBlank;
using gridwright::isDigit;

// Matched apart from kObjectWords, since a room takes four numbers and has no ObjectKind of its
// own.
constexpr std::string_view kRoomWord = "room";

// Reads the lines of the description into it, one at a time.
class LineReader {
 public:
  // Holds a reference only: whatever a line yields, drawing or diagnostic, goes straight into the
  // caller's description, which must outlive the reader.
  LineReader(DungeonDescription& description) : d(description) {}

  // Takes one whole line, already joined from its pieces. Blank lines and lines with only a
  // comment leave no trace.
  void Line(const char* text, std::size_t length, std::uint64_t line) {
    const char* end = std::find(text, text + length, '#');  // a comment runs to the end of the line
    const char* p = text;
    while (p < end && isBlank(*p)) ++p;
    if (p == end) return;
    // A sign counts as a number only with a digit right behind it: "-3 4" goes to Polyline, while
    // "- 3" goes to Words and ends as the unknown word "-".
    const bool number = isDigit(*p) || ((*p == '+' || *p == '-') && p + 1 < end && isDigit(p[1]));
    if (number)
      Polyline(text, std::size_t(end - text), line);
    else
      Words(p, end, line);
  }

 private:
  void Polyline(const char* text, std::size_t length, std::uint64_t line) {
    std::string message;
    // The diagnostics list is handed over so that a polyline's messages fall in line with those of
    // Add. Neither the status nor message is looked at, so reading goes on after a bad polyline.
    gridwright::readPolyline(d.polylines, text, length, line, message, &d.diagnostics);
  }

  // Stamps each message with twice the number of segments held at that moment: after three
  // segments it carries 6.
  void Add(Diagnostic::Kind kind, gridwright::Status status, std::uint64_t line, std::string text) {
    d.diagnostics.push_back(
        Diagnostic{kind, status, line, 2 * std::uint64_t(d.polylines.segments.size()), std::move(text)});
  }

  // A line that starts with a word: a room or an object, each followed by its numbers.
  void Words(const char* p, const char* end, std::uint64_t line) {
    // The word runs to the next blank, so "room1 2 3 4" is the unknown word "room1", not a room.
    const char* wordEnd = std::find_if(p, end, isBlank);
    const std::string_view word(p, std::size_t(wordEnd - p));
    const auto object = std::find(std::begin(kObjectWords), std::end(kObjectWords), word);
    if (word != kRoomWord && object == std::end(kObjectWords)) return UnknownWord(word, line);
    const bool room = word == kRoomWord;
    const int wanted = room ? 4 : 2;
    std::uint64_t values[4] = {};
    // Where the scan of each number began, so that Inside can quote a point as the line writes it.
    const char* starts[4] = {};
    const char* q = wordEnd;
    // Once a scan fails, q stays null and the remaining rounds do nothing. Too few numbers and a
    // malformed one thus both end in the error below.
    for (int i = 0; i < wanted; ++i) {
      starts[i] = q;
      q = q ? gridwright::scanNumber(q, end, values[i]) : nullptr;
    }
    if (!q) {
      Add(Diagnostic::kError, gridwright::kWordError, line,
          room ? "ERROR: room needs four numbers: room X1 Y1 X2 Y2\n"
               : formatText("ERROR: %.*s needs two numbers: %.*s X Y\n", int(word.size()), word.data(),
                            int(word.size()), word.data()));
      return;
    }
    // The position in kObjectWords is the ObjectKind, so the table and the enum must keep the same
    // order. For a room, Start is a mere filler that is never used.
    const ObjectKind kind = room ? ObjectKind::Start : ObjectKind(object - std::begin(kObjectWords));
    std::string text;
    // Must come before WarnRest, because it moves q past the name: in "key 3 4 red x" only the x
    // is then reported as ignored.
    if (!room && TextOf(kind) == ObjectText::Name && !Name(q, end, word, line, text)) return;
    WarnRest(q, end, word, line);
    // Checks a room's corners one after the other and stops at the first one outside. Nothing is
    // stored, or narrowed to 16 bits, before its points have passed.
    for (int i = 0; i < wanted; i += 2)
      if (!Inside(values[i], values[i + 1], starts[i], end, line)) return;
    if (room)
      AddRoom(values);
    else
      AddObject(kind, values[0], values[1], line, std::move(text));
  }

  // The word after a key's or door's numbers, if there is one, which must be a name; q is moved past it.
  bool Name(const char*& q, const char* end, std::string_view word, std::uint64_t line, std::string& name) {
    const char* start = q;
    while (start < end && isBlank(*start)) ++start;
    const char* nameEnd = std::find_if(start, end, isBlank);
    // A missing name is no error: name stays empty and q stays where it was.
    if (start == nameEnd) return true;
    name.assign(start, nameEnd);
    q = nameEnd;
    if (IsName(name)) return true;
    Add(Diagnostic::kError, gridwright::kWordError, line,
        formatText("ERROR: %.*s name \"%s\" is not a word of up to %zu letters, digits, - and _\n", int(word.size()),
                   word.data(), Shown(name).c_str(), kNameLength));
    return false;
  }

  // A word as a message shows it: its first 24 characters, printable ASCII, anything else as '?'.
  static std::string Shown(std::string_view word) {
    std::string shown;
    for (char c : word.substr(0, 24)) shown += c >= ' ' && c <= '~' ? c : '?';
    return shown;
  }

  void UnknownWord(std::string_view word, std::uint64_t line) {
    // Unlike the words quoted in the other messages, this one matched no table and may hold any
    // bytes, hence Shown.
    const std::string shown = Shown(word);
    Add(Diagnostic::kError, gridwright::kWordError, line,
        formatText("ERROR: unknown word \"%s\": a line holds a polyline of numbers, a room, or an object "
                   "(start, exit, treasure, key, door, torch)\n",
                   shown.c_str()));
  }

  void WarnRest(const char* q, const char* end, std::string_view word, std::uint64_t line) {
    while (q < end && isBlank(*q)) ++q;
    if (q == end) return;
    Add(Diagnostic::kWarning, gridwright::kOk, line,
        formatText("warning: what follows the numbers of %.*s is ignored\n", int(word.size()), word.data()));
  }

  // Whether the point read from `from` lies inside the grid; an error on its line when not.
  bool Inside(std::uint64_t x, std::uint64_t y, const char* from, const char* end, std::uint64_t line) {
    // Coordinates count from 0: a width of 10 takes x from 0 to 9, and a width or height of 0
    // takes no point at all.
    if (x < d.polylines.gridWidth && y < d.polylines.gridHeight) return true;
    // x and y are fetched in separate statements because the order of two calls within one
    // expression is not fixed.
    std::string shown = gridwright::writtenNumber(from, end);
    shown += ", " + gridwright::writtenNumber(from, end);
    Add(Diagnostic::kError, gridwright::kOutsideError, line,
        formatText("ERROR: point (%s) on line %llu is outside the %u x %u grid\n", shown.c_str(),
                   static_cast<unsigned long long>(line), d.polylines.gridWidth, d.polylines.gridHeight));
    return false;
  }

  // The corners may come in any order: "room 8 2 3 6" is stored as left 3, top 2, right 8, bottom
  // 6.
  void AddRoom(const std::uint64_t (&v)[4]) {
    d.rooms.push_back(Room{std::uint16_t(std::min(v[0], v[2])), std::uint16_t(std::min(v[1], v[3])),
                           std::uint16_t(std::max(v[0], v[2])), std::uint16_t(std::max(v[1], v[3]))});
  }

  void AddObject(ObjectKind kind, std::uint64_t x, std::uint64_t y, std::uint64_t line, std::string text) {
    // Start and exit may occur once: the first stays and a later one is an error naming the first
    // one's line. The other kinds may repeat.
    const bool single = kind == ObjectKind::Start || kind == ObjectKind::Exit;
    if (single) {
      auto first = std::find_if(d.objects.begin(), d.objects.end(),
                                [kind](const PlacedObject& o) { return o.object.kind == kind; });
      if (first != d.objects.end()) {
        // Printed with %s, so the entries of kObjectWords must be null-terminated.
        const char* word = kObjectWords[int(kind)].data();
        Add(Diagnostic::kError, gridwright::kObjectError, line,
            formatText("ERROR: a second %s at (%u, %u): a dungeon has one %s, placed on line %llu\n", word,
                       unsigned(x), unsigned(y), word, static_cast<unsigned long long>(first->line)));
        return;
      }
    }
    d.objects.push_back(PlacedObject{MapObject{std::uint16_t(x), std::uint16_t(y), kind, std::move(text)}, line});
  }

  DungeonDescription& d;
};

void ReadError(const char* inputName, int error, DungeonDescription& description) {
  description.diagnostics.push_back(Diagnostic{
      Diagnostic::kError, gridwright::kReadError, 0, 0,
      formatText("ERROR: cannot read input file %s: %s\n", inputName, std::strerror(error))});
}

}  // namespace

void ReadDungeon(gridwright::PieceReader& reader, const char* firstPiece, std::size_t firstLength,
                 const char* inputName, std::uint64_t maxCells, DungeonDescription& description) {
  // Clears whatever an earlier call left behind.
  description = DungeonDescription();
  gridwright::Description& polylines = description.polylines;
  gridwright::Diagnostics& diagnostics = description.diagnostics;
  // A dungeon's line is read whole, however long; a classic reader would cut it.
  gridwright::PieceWarnings pieceWarnings(formatText(
      "warning: line longer than %zu characters: split it (read whole here, it is read in pieces of %zu by a "
      "classic reader)\n", gridwright::kPieceLength, gridwright::kPieceLength));
  // The loop below starts after this piece, so the clues and the length check must be given it
  // here.
  polylines.clues.SeeFirstPiece(firstPiece, firstLength);
  pieceWarnings.Check(polylines, firstPiece, firstLength, 1, diagnostics);
  std::string message;
  // Without a size no point can be checked, so this error ends the reading and leaves sized false.
  if (gridwright::readGridSize(firstPiece, firstLength, maxCells, polylines, message) != gridwright::kOk) {
    diagnostics.push_back(Diagnostic{Diagnostic::kError, gridwright::kSizeError, 1, 0, message});
    return;
  }
  description.sized = true;
  if (polylines.gridWidth == 0 || polylines.gridHeight == 0)
    diagnostics.push_back(Diagnostic{Diagnostic::kWarning, gridwright::kOk, 1, 0,
                                     gridwright::zeroSizeWarning(polylines.gridWidth, polylines.gridHeight)});
  LineReader lines(description);
  // A line longer than a piece comes in several; each line is read whole.
  std::string text;
  // While this is 1 the size line is still running: its further pieces are checked for clues and
  // length but never collected or read as drawing.
  std::uint64_t textLine = 1;
  char piece[gridwright::kPieceLength + 1];
  // A length of 0 ends the loop at the end of the input as well as on a failed read; Failed()
  // tells them apart afterwards.
  for (std::size_t length; (length = reader.Next(piece)) > 0;) {
    polylines.clues.SeePiece(piece, length);
    pieceWarnings.Check(polylines, piece, length, reader.PieceLine(), diagnostics);
    if (reader.PieceLine() != textLine) {
      if (textLine > 1) lines.Line(text.data(), text.size(), textLine);
      text.clear();
      textLine = reader.PieceLine();
    }
    if (textLine > 1) text.append(piece, length);
  }
  // No piece follows the last line to set it off, so it is read here, even after a failed read.
  if (textLine > 1) lines.Line(text.data(), text.size(), textLine);
  if (reader.Failed()) ReadError(inputName, reader.ReadErrno(), description);
  // Asked last, since the clues are gathered from every piece.
  const std::string oneLine = gridwright::oneLineNote(polylines.clues);
  if (!oneLine.empty()) diagnostics.push_back(Diagnostic{Diagnostic::kNote, gridwright::kOk, 1, 0, oneLine});
}

}  // namespace dungeon
