// play_check.cpp -- the map cut into parts joined by doors, the search over sets of doors opened, and the
// routes walked cell by cell
//
// Walking is symmetric (two cells connect both ways or not at all), so where the explorer stands within
// what it can reach does not matter, and picking up a key never hurts. A state of play is then the set of
// doors opened: everything reachable with them open is walked, every key there picked up. A named door
// whose key is held costs nothing to open, so it is opened at once; the choices are the doors that use up
// an unnamed key.
#include "play_check.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <unordered_map>

#include "object_kinds.h"
#include "pieces.h"
#include "walk.h"
#include "status.h"

namespace dungeon {
namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
constexpr std::uint8_t kPorts[8] = {kLeft, kRight, kUp, kDown, kUpLeft, kUpRight, kDownLeft, kDownRight};

// The ways out of a cell that lead into a cell open towards it, by the one walking rule.
std::uint8_t ConnectedWays(const std::uint8_t* cells, std::uint32_t width, std::uint32_t height, std::uint32_t x,
                           std::uint32_t y) {
  return OpenWays(x, y, width, height, [cells, width](std::uint32_t cx, std::uint32_t cy) {
    return TileFeatures(cells[std::size_t(cy) * width + cx]);
  });
}

std::string CellText(Cell c) { return "(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ")"; }

using Names = std::uint64_t;  // a set of key names, by their number
constexpr std::size_t kMaxNames = 64;

// A node of the map's graph: a part of connected cells without doors, or a cell with doors (a gate),
// or the exit's cell.
struct Node {
  enum Kind : std::uint8_t { kPart, kGate, kExit } kind = kPart;
  std::uint32_t first = 0;    // its first cell, row by row
  std::uint64_t cells = 0;
  int keys = 0;               // unnamed keys on its cells
  Names keyNames = 0;
  int treasures = 0;
  int doors = 0;              // unnamed doors (gates and the exit)
  Names doorNames = 0;
  std::uint64_t line = 0;     // a description line that draws on it, 0 for none
  std::vector<std::uint32_t> next;
};

// A set of gates, a bit for each.
using Gates = std::vector<std::uint64_t>;

bool Has(const Gates& g, std::uint32_t i) { return (g[i / 64] >> (i % 64)) & 1; }
void Add(Gates& g, std::uint32_t i) { g[i / 64] |= std::uint64_t(1) << (i % 64); }
int Count(const Gates& g) {
  int n = 0;
  for (std::uint64_t w : g) n += std::popcount(w);
  return n;
}

struct GatesHash {
  std::size_t operator()(const Gates& g) const {
    std::uint64_t h = 1469598103934665603ull;
    for (std::uint64_t w : g) h = (h ^ w) * 1099511628211ull ^ (h >> 29);
    return std::size_t(h);
  }
};

// What a set of open gates gives: the nodes reached, the keys held, the gates in reach still closed.
struct Reach {
  std::vector<std::uint8_t> reached;
  std::vector<std::uint32_t> closed;
  int keys = 0;
  Names names = 0;
  int treasures = 0;
  bool won = false;
};

struct State {
  Gates open;
  std::uint32_t parent = kNone;
  std::uint32_t opened = kNone;  // the gate chosen from the parent
  int treasures = 0;
  bool won = false;
  bool expanded = false;
  std::vector<std::uint32_t> children;
};

class Checker {
 public:
  Checker(const PlayInput& input, const PlayLimits& limits, PlayCheck& out)
      : in(input), limits(limits), out(out), width(input.width), height(input.height) {}

  void Run();

 private:
  std::uint64_t LineOf(std::size_t object) const { return object < in.lines.size() ? in.lines[object] : 0; }
  std::uint32_t Index(std::uint32_t x, std::uint32_t y) const { return y * width + x; }
  Cell CellOf(std::uint32_t index) const { return Cell{std::uint16_t(index % width), std::uint16_t(index / width)}; }
  bool Walkable(std::uint32_t index) const { return Standable(TileFeatures(in.cells[index])); }
  void Find(std::uint64_t line, std::string text, std::vector<Cell> cells = {}) {
    out.findings.push_back(PlayFinding{line, "warning: " + std::move(text), std::move(cells)});
  }

  bool Objects();
  void SameKindTwice();
  bool BuildGraph();
  void Flood(std::uint32_t seed, std::uint32_t node);
  void Link(std::uint32_t a, std::uint32_t b);
  Reach Close(Gates& open) const;
  void Search();
  void Settle();
  void Unreachable();
  std::uint64_t ObjectLineIn(const std::vector<std::uint32_t>& group) const;
  void Routes();
  std::vector<std::uint32_t> Plan(std::uint32_t state) const;

  // Routes, walked cell by cell.
  struct Walker;
  bool Walk(Walker& w, const std::vector<std::uint32_t>& plan, bool treasure, const std::vector<std::uint32_t>& rest);

  const PlayInput& in;
  const PlayLimits& limits;
  PlayCheck& out;
  std::uint32_t width, height;

  std::vector<std::uint32_t> nodeOf;  // the node of each walkable cell
  std::vector<std::uint8_t> waysOf;   // the connected ways of each walkable cell
  std::vector<std::uint8_t> objectAt; // whether a cell holds objects
  std::vector<Node> nodes;
  std::vector<std::uint32_t> gates;   // the gates' nodes; gate i is bit i of a state
  std::vector<std::uint32_t> gateOf;  // node -> gate number, or kNone
  std::uint32_t startNode = kNone, exitNode = kNone;
  std::uint32_t startCell = kNone, exitCell = kNone;
  std::size_t startObject = SIZE_MAX, exitObject = SIZE_MAX;
  std::vector<std::string> names;
  std::vector<std::vector<std::size_t>> objectsAt;  // per cell with objects, sorted by cell: object indexes
  std::vector<std::uint32_t> objectCells;
  std::map<std::uint32_t, std::vector<std::size_t>> byCell;

  std::vector<State> states;
  std::vector<std::uint8_t> canWin;  // 0 no, 1 yes, 2 unknown
  // The walks' breadth-first searches, one at a time, each with a new mark so nothing needs clearing.
  std::vector<std::uint32_t> mark, from, searchQueue;
  std::uint32_t stamp = 0;
  std::vector<std::uint8_t> everReached;
};

bool Checker::Objects() {
  for (std::size_t i = 0; i < in.objects.size(); ++i) {
    const MapObject& o = in.objects[i];
    if (o.x >= width || o.y >= height) continue;
    byCell[Index(o.x, o.y)].push_back(i);
    if (o.kind == ObjectKind::Start && startObject == SIZE_MAX) startObject = i;
    if (o.kind == ObjectKind::Exit && exitObject == SIZE_MAX) exitObject = i;
    if ((o.kind == ObjectKind::Key || o.kind == ObjectKind::Door) && !o.text.empty() &&
        std::find(names.begin(), names.end(), o.text) == names.end())
      names.push_back(o.text);
  }
  SameKindTwice();
  for (std::size_t i = 0; i < in.objects.size(); ++i) {
    const MapObject& o = in.objects[i];
    if (o.kind != ObjectKind::Door || o.text.empty()) continue;
    const bool keyed = std::any_of(in.objects.begin(), in.objects.end(), [&o](const MapObject& k) {
      return k.kind == ObjectKind::Key && k.text == o.text;
    });
    if (!keyed)
      Find(LineOf(i), "the door at " + CellText({o.x, o.y}) + " is named " + o.text + ", and no key has that name",
           {{o.x, o.y}});
  }
  if (exitObject == SIZE_MAX) {
    Find(0, "the dungeon has no exit, so it cannot be won");
    out.verdict = Verdict::kUnwinnable;
  }
  if (startObject == SIZE_MAX) {
    Find(0, "the dungeon has no start: the explorer enters where the view is, so its play is not checked");
    if (exitObject != SIZE_MAX) out.verdict = Verdict::kUnproven;
    return false;
  }
  if (names.size() > kMaxNames) {
    Find(0, "the dungeon has " + std::to_string(names.size()) + " key names, more than the check takes (" +
                std::to_string(kMaxNames) + "): its play is not checked");
    out.verdict = Verdict::kUnproven;
    return false;
  }
  startCell = Index(in.objects[startObject].x, in.objects[startObject].y);
  if (exitObject != SIZE_MAX) exitCell = Index(in.objects[exitObject].x, in.objects[exitObject].y);
  return true;
}

// Two treasures, keys or torches on one cell look like one: said on the line of the second.
void Checker::SameKindTwice() {
  for (const auto& [cell, list] : byCell) {
    for (std::size_t a = 0; a < list.size(); ++a) {
      const MapObject& o = in.objects[list[a]];
      if (o.kind != ObjectKind::Treasure && o.kind != ObjectKind::Key && o.kind != ObjectKind::Torch) continue;
      for (std::size_t b = 0; b < a; ++b) {
        if (in.objects[list[b]].kind != o.kind) continue;
        const std::string word(KindRow(o.kind).word);
        const std::uint64_t earlier = LineOf(list[b]);
        Find(LineOf(list[a]), "a second " + word + " at " + CellText({o.x, o.y}) + ": the " + word +
                                  (earlier ? " of line " + std::to_string(earlier) : std::string()) +
                                  " stands there already",
             {{o.x, o.y}});
        break;
      }
    }
  }
}

std::uint32_t NameBit(const std::vector<std::string>& names, const std::string& name) {
  return std::uint32_t(std::find(names.begin(), names.end(), name) - names.begin());
}

void Checker::Link(std::uint32_t a, std::uint32_t b) {
  if (std::find(nodes[a].next.begin(), nodes[a].next.end(), b) == nodes[a].next.end()) nodes[a].next.push_back(b);
  if (std::find(nodes[b].next.begin(), nodes[b].next.end(), a) == nodes[b].next.end()) nodes[b].next.push_back(a);
}

// Gives the part of `seed` the number `node`: every cell it connects to without a door, and the links to
// the gates and the exit beside it.
void Checker::Flood(std::uint32_t seed, std::uint32_t node) {
  std::vector<std::uint32_t> queue{seed};
  nodeOf[seed] = node;
  for (std::size_t q = 0; q < queue.size(); ++q) {
    const std::uint32_t at = queue[q];
    const std::uint8_t ways = waysOf[at] = ConnectedWays(in.cells, width, height, at % width, at / width);
    for (std::uint8_t port : kPorts) {
      if (!(ways & port)) continue;
      const std::uint32_t next = Index(at % width + PortDx(port), at / width + PortDy(port));
      const std::uint32_t other = nodeOf[next];
      if (other == node) continue;
      if (other != kNone) {
        Link(node, other);
        continue;
      }
      nodeOf[next] = node;
      queue.push_back(next);
    }
  }
  nodes[node].cells = queue.size();
}

bool Checker::BuildGraph() {
  const std::size_t total = std::size_t(width) * height;
  nodeOf.assign(total, kNone);
  waysOf.assign(total, 0);
  objectAt.assign(total, 0);
  for (const auto& entry : byCell) objectAt[entry.first] = 1;
  // The gates (cells with doors, but the start's, where the explorer already stands) and the exit first.
  for (const auto& [cell, list] : byCell) {
    if (!Walkable(cell)) continue;
    Node node;
    node.first = cell;
    node.cells = 1;
    bool door = false;
    for (std::size_t i : list) {
      const MapObject& o = in.objects[i];
      const Names bit = o.text.empty() ? 0 : Names(1) << NameBit(names, o.text);
      if (o.kind == ObjectKind::Door && cell != startCell) {
        door = true;
        if (bit) node.doorNames |= bit; else ++node.doors;
        if (!node.line) node.line = LineOf(i);
      }
      if (o.kind == ObjectKind::Key) {
        if (bit) node.keyNames |= bit; else ++node.keys;
      }
      if (o.kind == ObjectKind::Treasure) ++node.treasures;
    }
    if (cell == exitCell) node.kind = Node::kExit;
    else if (door) node.kind = Node::kGate;
    else continue;
    nodeOf[cell] = std::uint32_t(nodes.size());
    if (node.kind == Node::kExit) exitNode = std::uint32_t(nodes.size());
    else gates.push_back(std::uint32_t(nodes.size()));
    nodes.push_back(node);
  }
  // Gates and the exit beside each other.
  for (std::uint32_t n = 0; n < nodes.size(); ++n) {
    const std::uint32_t at = nodes[n].first;
    const std::uint8_t ways = waysOf[at] = ConnectedWays(in.cells, width, height, at % width, at / width);
    for (std::uint8_t port : kPorts) {
      if (!(ways & port)) continue;
      const std::uint32_t other = nodeOf[Index(at % width + PortDx(port), at / width + PortDy(port))];
      if (other != kNone && other != n) Link(n, other);
    }
  }
  for (std::uint32_t cell = 0; cell < total; ++cell) {
    if (nodeOf[cell] != kNone || !Walkable(cell)) continue;
    Node part;
    part.first = cell;
    nodes.push_back(part);
    Flood(cell, std::uint32_t(nodes.size() - 1));
  }
  // What stands in the parts, and the lines that draw on them.
  for (const auto& [cell, list] : byCell) {
    const std::uint32_t n = nodeOf[cell];
    if (n == kNone || nodes[n].kind != Node::kPart) continue;
    for (std::size_t i : list) {
      const MapObject& o = in.objects[i];
      const Names bit = o.text.empty() ? 0 : Names(1) << NameBit(names, o.text);
      if (o.kind == ObjectKind::Key) {
        if (bit) nodes[n].keyNames |= bit; else ++nodes[n].keys;
      }
      if (o.kind == ObjectKind::Treasure) ++nodes[n].treasures;
    }
  }
  for (const LineAnchor& a : in.anchors) {
    if (a.cell.x >= width || a.cell.y >= height) continue;
    const std::uint32_t n = nodeOf[Index(a.cell.x, a.cell.y)];
    if (n != kNone && (nodes[n].line == 0 || a.line < nodes[n].line)) nodes[n].line = a.line;
  }
  gateOf.assign(nodes.size(), kNone);
  for (std::uint32_t g = 0; g < gates.size(); ++g) gateOf[gates[g]] = g;
  for (const Node& n : nodes) out.floor += n.cells;
  startNode = nodeOf[startCell];
  return startNode != kNone;
}

// Walks everything the open gates let through, opens the named gates whose keys are held (which costs
// nothing), and does so again until no more open.
Reach Checker::Close(Gates& open) const {
  Reach r;
  for (;;) {
    r.reached.assign(nodes.size(), 0);
    r.closed.clear();
    r.keys = 0;
    r.names = 0;
    r.treasures = 0;
    bool exitBeside = startNode == exitNode;
    std::vector<std::uint32_t> queue{startNode};
    r.reached[startNode] = 1;
    // What lies under the start is picked up only when the explorer steps onto it again: from a cell
    // beside it in its part, or from a gate opened beside it.
    bool back = nodes[startNode].cells > 1;
    for (std::uint32_t next : nodes[startNode].next)
      back = back || (nodes[next].kind == Node::kGate && Has(open, gateOf[next]));
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const Node& n = nodes[queue[q]];
      if (queue[q] != startNode || back) {
        r.keys += n.keys - (n.kind == Node::kGate ? n.doors : 0);
        r.names |= n.keyNames;
        r.treasures += n.treasures;
      }
      for (std::uint32_t next : n.next) {
        if (r.reached[next]) continue;
        const Node& m = nodes[next];
        if (m.kind == Node::kExit) {
          exitBeside = true;
          continue;
        }
        r.reached[next] = 1;
        if (m.kind == Node::kGate && !Has(open, gateOf[next])) {
          r.closed.push_back(next);
          continue;
        }
        queue.push_back(next);
      }
    }
    for (std::uint32_t g : r.closed) r.reached[g] = 0;
    bool more = false;
    for (std::uint32_t g : r.closed) {
      if (nodes[g].doors == 0 && (nodes[g].doorNames & ~r.names) == 0) {
        Add(open, gateOf[g]);
        more = true;
      }
    }
    if (more) continue;
    if (exitBeside && exitNode != kNone) {
      const Node& e = nodes[exitNode];
      r.won = e.doors <= r.keys && (e.doorNames & ~r.names) == 0;
    }
    if (startNode == exitNode) r.won = true;
    return r;
  }
}

// Breadth first over the sets of gates opened, so the first state found with a property has the fewest
// gates chosen.
void Checker::Search() {
  std::unordered_map<Gates, std::uint32_t, GatesHash> seen;
  everReached.assign(nodes.size(), 0);
  State first;
  first.open.assign((gates.size() + 63) / 64 + 1, 0);
  Reach reach = Close(first.open);
  first.won = reach.won;
  first.treasures = reach.treasures;
  seen.emplace(first.open, 0);
  states.push_back(std::move(first));
  for (std::size_t s = 0; s < states.size(); ++s) {
    Gates open = states[s].open;
    reach = Close(open);
    for (std::size_t n = 0; n < nodes.size(); ++n) everReached[n] |= reach.reached[n];
    if (reach.won) everReached[exitNode == kNone ? startNode : exitNode] = 1;
    if (states.size() >= limits.maxStates) {
      out.bounded = true;
      continue;
    }
    // A state that can reach the exit is expanded too: opening another door first may lose it.
    states[s].expanded = true;
    for (std::uint32_t g : reach.closed) {
      const Node& n = nodes[g];
      if (n.doors == 0 || n.doors > reach.keys || (n.doorNames & ~reach.names) != 0) continue;
      Gates next = open;
      Add(next, gateOf[g]);
      Reach after = Close(next);
      auto [it, added] = seen.emplace(next, std::uint32_t(states.size()));
      if (added) {
        State child;
        child.open = std::move(next);
        child.parent = std::uint32_t(s);
        child.opened = g;
        child.won = after.won;
        child.treasures = after.treasures;
        states.push_back(std::move(child));
      }
      states[s].children.push_back(it->second);
    }
  }
  out.states = states.size();
}

// Which states can still reach the exit: a child has strictly more gates open than its parent, so the
// states taken by falling count of open gates come after all their children.
void Checker::Settle() {
  std::vector<std::uint32_t> order(states.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::vector<int> counts(states.size());
  for (std::size_t i = 0; i < states.size(); ++i) counts[i] = Count(states[i].open);
  std::stable_sort(order.begin(), order.end(), [&counts](std::uint32_t a, std::uint32_t b) { return counts[a] > counts[b]; });
  canWin.assign(states.size(), 2);
  for (std::uint32_t s : order) {
    const State& st = states[s];
    if (st.won) {
      canWin[s] = 1;
      continue;
    }
    if (!st.expanded) continue;
    std::uint8_t value = 0;
    for (std::uint32_t c : st.children) {
      if (canWin[c] == 1) {
        value = 1;
        break;
      }
      if (canWin[c] == 2) value = 2;
    }
    canWin[s] = value;
  }
}

// The chosen gates from the first state to `state`.
std::vector<std::uint32_t> Checker::Plan(std::uint32_t state) const {
  std::vector<std::uint32_t> plan;
  for (std::uint32_t s = state; states[s].parent != kNone; s = states[s].parent) plan.push_back(states[s].opened);
  std::reverse(plan.begin(), plan.end());
  return plan;
}

// The first description line of an object standing in one of the nodes.
std::uint64_t Checker::ObjectLineIn(const std::vector<std::uint32_t>& group) const {
  std::uint64_t line = 0;
  for (const auto& [cell, list] : byCell) {
    const std::uint32_t n = nodeOf[cell];
    if (n == kNone || std::find(group.begin(), group.end(), n) == group.end()) continue;
    for (std::size_t i : list)
      if (LineOf(i) && (!line || LineOf(i) < line)) line = LineOf(i);
  }
  return line;
}

void Checker::Unreachable() {
  // What no state reaches, even with every gate open when the search stopped early.
  std::vector<std::uint8_t> never(nodes.size(), 0);
  if (out.bounded) {
    std::vector<std::uint8_t> upper(nodes.size(), 0);
    std::vector<std::uint32_t> queue{startNode};
    upper[startNode] = 1;
    for (std::size_t q = 0; q < queue.size(); ++q)
      for (std::uint32_t next : nodes[queue[q]].next)
        if (!upper[next]) {
          upper[next] = 1;
          if (nodes[next].kind != Node::kExit) queue.push_back(next);
        }
    for (std::size_t n = 0; n < nodes.size(); ++n) never[n] = !upper[n];
  } else {
    for (std::size_t n = 0; n < nodes.size(); ++n) never[n] = !everReached[n];
  }
  // Each group of unreached nodes joined to each other is one finding, on the first line drawing it.
  std::vector<std::uint8_t> told(nodes.size(), 0);
  for (std::uint32_t n = 0; n < nodes.size(); ++n) {
    if (!never[n] || told[n] || nodes[n].kind == Node::kExit) continue;
    std::vector<std::uint32_t> group{n};
    told[n] = 1;
    std::uint64_t cells = 0, line = 0;
    std::uint32_t first = nodes[n].first;
    for (std::size_t q = 0; q < group.size(); ++q) {
      const Node& g = nodes[group[q]];
      cells += g.cells;
      first = std::min(first, g.first);
      if (g.kind == Node::kPart && g.line && (!line || g.line < line)) line = g.line;
      for (std::uint32_t next : g.next)
        if (never[next] && !told[next] && nodes[next].kind != Node::kExit) {
          told[next] = 1;
          group.push_back(next);
        }
    }
    if (line == 0) line = ObjectLineIn(group);
    const Cell at = CellOf(first);
    Find(line, std::to_string(cells) + (cells == 1 ? " cell at " : " cells around ") + CellText(at) +
                   " can never be reached",
         {at});
  }
  for (const auto& [cell, list] : byCell) {
    const std::uint32_t n = nodeOf[cell];
    for (std::size_t i : list) {
      const MapObject& o = in.objects[i];
      if (o.kind != ObjectKind::Treasure && o.kind != ObjectKind::Key && o.kind != ObjectKind::Door) continue;
      const bool unreached = n == kNone || never[n];
      if (o.kind == ObjectKind::Treasure) out.treasuresReachable += !unreached;
      if (unreached)
        Find(LineOf(i), "the " + std::string(KindRow(o.kind).word) + " at " + CellText({o.x, o.y}) +
                            " can never be reached",
             {{o.x, o.y}});
    }
  }
  for (const MapObject& o : in.objects) out.treasures += o.kind == ObjectKind::Treasure;
  for (std::size_t n = 0; n < nodes.size(); ++n)
    if (!never[n]) out.floorReachable += nodes[n].cells;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width;) {
      const std::uint32_t n = nodeOf[Index(x, y)];
      if (n == kNone || !never[n]) {
        ++x;
        continue;
      }
      const std::uint32_t left = x;
      while (x < width && nodeOf[Index(x, y)] != kNone && never[nodeOf[Index(x, y)]]) ++x;
      out.unreachable.push_back(CellRun{std::uint16_t(y), std::uint16_t(left), std::uint16_t(x - 1)});
    }
  }
}

// A walk of the map cell by cell: what it holds, what it has picked up and opened, and its cells.
struct Checker::Walker {
  std::uint32_t at = 0;
  int keys = 0;
  Names names = 0;
  int keysTaken = 0;
  std::vector<std::uint8_t> taken;   // per object: picked up or opened
  std::vector<std::uint8_t> opened;  // per node: a gate opened
  std::vector<Cell> route;
};

bool Checker::Walk(Walker& w, const std::vector<std::uint32_t>& plan, bool treasure,
                   const std::vector<std::uint32_t>& rest) {
  const auto nodeAt = [this](std::uint32_t cell) { return nodeOf[cell]; };
  // The names of the keys not picked up yet.
  Names obtainable = 0;
  const auto updateObtainable = [&] {
    obtainable = 0;
    for (std::size_t i = 0; i < in.objects.size(); ++i)
      if (!w.taken[i] && in.objects[i].kind == ObjectKind::Key && !in.objects[i].text.empty())
        obtainable |= Names(1) << NameBit(names, in.objects[i].text);
  };
  // May the walk enter `cell` on its way (not as its goal)? `lenient` lets it through named gates whose
  // keys it does not hold yet but may still find.
  const auto passes = [&](std::uint32_t cell, bool lenient) {
    const std::uint32_t n = nodeAt(cell);
    if (n == kNone) return false;
    const Node& node = nodes[n];
    if (node.kind == Node::kPart || w.opened[n]) return true;
    if (node.kind == Node::kExit) return false;
    return node.doors == 0 && (node.doorNames & ~w.names & ~(lenient ? obtainable : 0)) == 0;
  };
  // The shortest way to the nearest cell that `goal` takes; the cells after the walker's, or false.
  using Goal = std::function<bool(std::uint32_t)>;
  // Goals are cells with objects: the goal is asked only of those.
  const auto search = [&](const Goal& goal, bool lenient, std::vector<std::uint32_t>& path) {
    ++stamp;
    std::vector<std::uint32_t>& queue = searchQueue;
    queue.assign(1, w.at);
    mark[w.at] = stamp;
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const std::uint32_t c = queue[q];
      const std::uint8_t ways = waysOf[c];
      for (std::uint8_t port : kPorts) {
        if (!(ways & port)) continue;
        const std::uint32_t next = Index(c % width + PortDx(port), c / width + PortDy(port));
        if (mark[next] == stamp) continue;
        mark[next] = stamp;
        from[next] = c;
        if (objectAt[next] && goal(next)) {
          path.clear();
          for (std::uint32_t p = next; p != w.at; p = from[p]) path.push_back(p);
          std::reverse(path.begin(), path.end());
          return true;
        }
        if (passes(next, lenient)) queue.push_back(next);
      }
    }
    return false;
  };
  // Steps along a path: picks up what lies there, opens the gates entered.
  const auto step = [&](const std::vector<std::uint32_t>& path) {
    for (std::uint32_t c : path) {
      w.route.push_back(CellOf(c));
      w.at = c;
      const std::uint32_t n = nodeAt(c);
      if (n != kNone && nodes[n].kind == Node::kGate && !w.opened[n]) {
        w.opened[n] = 1;
        w.keys -= nodes[n].doors;
      }
      const auto found = byCell.find(c);
      if (found == byCell.end()) continue;
      for (std::size_t i : found->second) {
        const MapObject& o = in.objects[i];
        if (w.taken[i] || (o.kind != ObjectKind::Key && o.kind != ObjectKind::Treasure)) continue;
        w.taken[i] = 1;
        if (o.kind != ObjectKind::Key) continue;
        ++w.keysTaken;
        if (o.text.empty()) ++w.keys; else w.names |= Names(1) << NameBit(names, o.text);
      }
    }
  };
  const auto untakenKey = [&](std::uint32_t c, bool named, Names wanted) {
    if (!passes(c, false)) return false;
    const auto found = byCell.find(c);
    if (found == byCell.end()) return false;
    for (std::size_t i : found->second) {
      const MapObject& o = in.objects[i];
      if (w.taken[i] || o.kind != ObjectKind::Key) continue;
      if (!named && o.text.empty()) return true;
      if (named && !o.text.empty() && (wanted & (Names(1) << NameBit(names, o.text)))) return true;
    }
    return false;
  };
  std::vector<std::uint32_t> path;
  // Goes to the nearest cell that `goal` takes, fetching first the named keys of the gates in the way.
  const std::function<bool(const Goal&, int)> goTo = [&](const Goal& goal, int depth) -> bool {
    for (;;) {
      if (search(goal, false, path)) {
        step(path);
        return true;
      }
      updateObtainable();
      if (depth > int(kMaxNames) || !search(goal, true, path)) return false;
      Names wanted = 0;
      for (std::uint32_t c : path) {
        const std::uint32_t n = nodeAt(c);
        if (n != kNone && !w.opened[n] && !goal(c)) wanted |= nodes[n].doorNames & ~w.names;
      }
      if (wanted == 0) return false;
      if (!goTo([&, wanted](std::uint32_t c) { return untakenKey(c, true, wanted); }, depth + 1)) return false;
    }
  };
  // Goes to `target` (a gate or the exit) holding the keys it takes.
  const auto reach = [&](std::uint32_t target) {
    const Node& t = nodes[nodeAt(target)];
    while (Names wanted = t.doorNames & ~w.names)
      if (!goTo([&, wanted](std::uint32_t c) { return untakenKey(c, true, wanted); }, 0)) return false;
    while (w.keys < t.doors)
      if (!goTo([&](std::uint32_t c) { return untakenKey(c, false, 0); }, 0)) return false;
    return goTo([target](std::uint32_t c) { return c == target; }, 0);
  };
  for (std::uint32_t g : plan)
    if (!reach(nodes[g].first)) return false;
  if (treasure) {
    const auto untakenTreasure = [&](std::uint32_t c) {
      if (!passes(c, false)) return false;
      const auto found = byCell.find(c);
      if (found == byCell.end()) return false;
      for (std::size_t i : found->second)
        if (!w.taken[i] && in.objects[i].kind == ObjectKind::Treasure) return true;
      return false;
    };
    while (goTo(untakenTreasure, 0)) {
    }
  }
  for (std::uint32_t g : rest)
    if (!reach(nodes[g].first)) return false;
  return startNode == exitNode || reach(exitCell);
}

void Checker::Routes() {
  std::uint32_t win = kNone, best = kNone;
  for (std::uint32_t s = 0; s < states.size(); ++s) {
    if (states[s].won && win == kNone) win = s;
    if (canWin[s] == 1 && (best == kNone || states[s].treasures > states[best].treasures)) best = s;
  }
  if (win == kNone) return;
  const auto fresh = [this] {
    Walker w;
    w.at = startCell;
    w.taken.assign(in.objects.size(), 0);
    w.opened.assign(nodes.size(), 0);
    w.route.push_back(CellOf(startCell));
    return w;
  };
  mark.assign(std::size_t(width) * height, 0);
  from.resize(std::size_t(width) * height);
  Walker w = fresh();
  if (Walk(w, Plan(win), false, {})) {
    out.route = std::move(w.route);
    out.routeKeys = w.keysTaken;
  }
  // From the state that reaches the most treasure and can still win, the fewest gates on to a win.
  std::vector<std::uint32_t> on, cameFrom(states.size(), kNone);
  std::deque<std::uint32_t> queue{best};
  cameFrom[best] = best;
  std::uint32_t end = states[best].won ? best : kNone;
  while (!queue.empty() && end == kNone) {
    const std::uint32_t s = queue.front();
    queue.pop_front();
    for (std::uint32_t c : states[s].children) {
      if (cameFrom[c] != kNone || canWin[c] != 1) continue;
      cameFrom[c] = s;
      if (states[c].won) {
        end = c;
        break;
      }
      queue.push_back(c);
    }
  }
  if (end == kNone) return;
  if (states[best].treasures == 0 && !out.route.empty()) {  // nothing to take on the way
    out.treasureRoute = out.route;
    return;
  }
  for (std::uint32_t s = end; s != best; s = cameFrom[s]) on.push_back(states[s].opened);
  std::reverse(on.begin(), on.end());
  Walker t = fresh();
  if (Walk(t, Plan(best), true, on)) out.treasureRoute = std::move(t.route);
}

void Checker::Run() {
  if (std::uint64_t(width) * height > limits.maxCells) {
    Find(0, "the map has " + std::to_string(std::uint64_t(width) * height) + " cells, more than the check takes (" +
                std::to_string(limits.maxCells) + "): its play is not checked");
    out.verdict = Verdict::kUnproven;
    return;
  }
  if (!in.cells) return;
  if (!Objects()) return;
  if (!BuildGraph()) {
    Find(LineOf(startObject), "the start at " + CellText(CellOf(startCell)) + " is on rock: the explorer cannot stand there");
    out.verdict = Verdict::kUnproven;
    return;
  }
  out.checked = true;
  Search();
  Settle();
  Unreachable();
  const std::uint8_t first = canWin[0];
  const Cell exit = exitCell == kNone ? Cell{} : CellOf(exitCell);
  const std::uint64_t exitLine = exitObject == SIZE_MAX ? 0 : LineOf(exitObject);
  if (exitObject == SIZE_MAX) {
    out.verdict = Verdict::kUnwinnable;
  } else if (first == 0) {
    out.verdict = Verdict::kUnwinnable;
    Find(exitLine, "the exit at " + CellText(exit) + " cannot be reached in any order of play", {exit});
  } else if (first == 2) {
    out.verdict = Verdict::kUnproven;
  } else {
    out.verdict = out.bounded ? Verdict::kUnproven : Verdict::kPlayable;
    for (std::uint32_t s = 0; s < states.size(); ++s) {
      if (canWin[s] != 0) continue;
      out.verdict = Verdict::kStrandable;
      std::string doors;
      const std::vector<std::uint32_t> plan = Plan(s);
      std::vector<Cell> cells{exit};
      for (std::size_t i = 0; i < plan.size(); ++i) {
        const Cell c = CellOf(nodes[plan[i]].first);
        out.strandingDoors.push_back(c);
        cells.push_back(c);
        if (i > 0) doors += i + 1 == plan.size() ? " and then " : ", then ";
        doors += CellText(c);
        if (nodes[plan[i]].line) doors += " (line " + std::to_string(nodes[plan[i]].line) + ")";
      }
      Find(exitLine, "the exit at " + CellText(exit) + " cannot be reached once the door" + (plan.size() > 1 ? "s" : "") +
                         " at " + doors + (plan.size() > 1 ? " are opened first" : " is opened first"),
           cells);
      break;
    }
  }
  if (out.bounded)
    Find(0, "the search stopped after " + std::to_string(out.states) +
                " states (sets of doors opened): what it could not settle is unproven");
  // Doors that close nothing: every way round them joins the same part.
  for (std::uint32_t g : gates) {
    std::vector<std::uint32_t> parts;
    bool other = false;
    for (std::uint32_t next : nodes[g].next) {
      if (nodes[next].kind != Node::kPart) other = true;
      else parts.push_back(next);
    }
    int beside = 0;
    const std::uint32_t at = nodes[g].first;
    beside = std::popcount(unsigned(ConnectedWays(in.cells, width, height, at % width, at / width)));
    if (!other && parts.size() == 1 && beside >= 2)
      Find(nodes[g].line, "the door at " + CellText(CellOf(at)) + " closes nothing: the ways round it join without it",
           {CellOf(at)});
  }
  Routes();
}

std::string Percent(std::uint64_t part, std::uint64_t whole) {
  return std::to_string(whole == 0 ? 100 : part * 100 / whole) + "%";
}

}  // namespace

PlayCheck CheckPlay(const PlayInput& input, const PlayLimits& limits) {
  PlayCheck out;
  Checker(input, limits, out).Run();
  std::stable_sort(out.findings.begin(), out.findings.end(), [](const PlayFinding& a, const PlayFinding& b) {
    return (a.line == 0 ? UINT64_MAX : a.line) < (b.line == 0 ? UINT64_MAX : b.line);
  });
  return out;
}

std::string PlaySummary(const PlayCheck& check) {
  static const char* const kWords[] = {"playable", "can be stranded", "cannot be won", "unproven"};
  std::string line = kWords[int(check.verdict)];
  if (!check.checked) return line + ": not checked";
  if (!check.route.empty())
    line += ": exit in " + std::to_string(check.route.size() - 1) + " steps with " + std::to_string(check.routeKeys) +
            (check.routeKeys == 1 ? " key" : " keys");
  else
    line += ": no way to the exit found";
  if (check.treasures == check.treasuresReachable)
    line += check.treasures == 1 ? "; the treasure reachable"
                                 : "; all " + std::to_string(check.treasures) + " treasures reachable";
  else
    line += "; " + std::to_string(check.treasuresReachable) + " of " + std::to_string(check.treasures) +
            " treasures reachable";
  line += "; " + Percent(check.floorReachable, check.floor) + " of the floor reachable";
  if (check.bounded) line += "; searched " + std::to_string(check.states) + " states";
  return line;
}

std::string PlayReport(const char* name, const PlayCheck& check) {
  std::string report;
  for (const PlayFinding& f : check.findings) {
    report += name;
    if (f.line) report += ":" + std::to_string(f.line);
    report += ": " + f.text + "\n";
  }
  return report;
}

int PlayStatus(Verdict verdict) {
  switch (verdict) {
    case Verdict::kPlayable: return gridwright::kOk;
    case Verdict::kStrandable: return gridwright::kStrandable;
    case Verdict::kUnwinnable: return gridwright::kUnwinnable;
    case Verdict::kUnproven: return gridwright::kUnproven;
  }
  return gridwright::kUnproven;
}

}  // namespace dungeon
