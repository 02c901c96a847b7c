// gmapobjects_test.cpp -- the dungeon objects of a grid: its trailer read (or refused), objects placed and replaced
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dungeon/trailer_read.h"
#include "game_fixture.h"
#include "gdungeonobject.h"
#include "gexception.h"

namespace {

using dungeon::MapObject;
using dungeon::ObjectKind;
using ::testing::StartsWith;

// x, y, kind of each object, for comparing lists.
std::vector<std::vector<int>> Triples(const std::vector<MapObject>& objects) {
  std::vector<std::vector<int>> triples;
  for (const MapObject& o : objects) triples.push_back({o.x, o.y, static_cast<int>(o.kind)});
  return triples;
}

// The dungeon objects on the lists of the map's cells, row by row, each cell's head first.
std::vector<std::vector<int>> Listed(const GMap& map) {
  struct Collect : GMapObjectVisitor {
    std::vector<std::vector<int>> found;
    void Visit(GMapObject* o) override {
      if (auto* d = dynamic_cast<GDungeonObject*>(o)) {
        found.push_back({static_cast<int>(d->GetCellX()), static_cast<int>(d->GetCellY()), static_cast<int>(d->Kind())});
      }
    }
  } collect;
  for (std::uint32_t y = 0; y < map.GetHeight(); ++y)
    for (std::uint32_t x = 0; x < map.GetWidth(); ++x) map.ForEachObject(x, y, collect);
  return collect.found;
}

// How many registered objects are dungeon objects.
int RegisteredDungeonObjects() {
  int count = 0;
  for (GObject* o : objectList) count += dynamic_cast<GDungeonObject*>(o) != nullptr;
  return count;
}

// A registered map object that is not a dungeon object.
class Stone : public GMapObject {
 public:
  Stone(std::uint32_t x, std::uint32_t y) {
    cellX = x;
    cellY = y;
  }
};

class GMapObjectsTest : public GameTest {
 protected:
  void TearDown() override {
    map.Clear();
    other.Clear();
    DestroyAllObjects();
    GameTest::TearDown();
  }
  // Loads bytes into m as data/test.grid; the exception text, or "" when it loaded.
  std::string Load(const std::string& bytes, GMap& m) {
    engine->SetFile("data/test.grid", bytes);
    try {
      m.LoadGrid("data\\test.grid");
    } catch (const GException& e) {
      const std::string text = e.GetText();
      return text.substr(0, text.find("\r\n"));
    }
    return "";
  }
  std::string Load(const std::string& bytes) { return Load(bytes, map); }

  GMap map, other;
};

// --- The trailer, read by the game's loader and by the whole-buffer reader alike

struct TrailerCase {
  const char* name;
  std::string after;                   // the bytes after the 3 x 2 cells
  std::vector<std::vector<int>> read;  // the objects read
  const char* error;                   // "" when the grid loads
  std::vector<std::string> texts = {};  // the objects' texts, when some have one
};

std::vector<std::string> Texts(const std::vector<MapObject>& objects) {
  std::vector<std::string> texts;
  for (const MapObject& o : objects) texts.push_back(o.text);
  return texts;
}

class TrailerTest : public GMapObjectsTest, public ::testing::WithParamInterface<TrailerCase> {};

const std::vector<int> kCells = {1, 2, 3, 4, 5, 6};

TEST_P(TrailerTest, ReadWholeOrRefusedWhole) {
  const TrailerCase& c = GetParam();
  EXPECT_EQ(Load(GridBytes(3, 2, kCells) + c.after), c.error);
  EXPECT_EQ(Triples(map.GetObjects()), c.read);
  const std::vector<std::string> texts = c.texts.empty() ? std::vector<std::string>(c.read.size()) : c.texts;
  EXPECT_EQ(Texts(map.GetObjects()), texts);
  EXPECT_EQ(map.GetWidth(), 3u);
  EXPECT_EQ(map.GetTile(2, 1), 6u);  // the cells are there either way

  std::vector<MapObject> objects = {MapObject{}};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(c.after.data());
  EXPECT_EQ(dungeon::ReadTrailer(bytes, c.after.size(), 3, 2, objects), c.error);
  EXPECT_EQ(Triples(objects), c.read);
  EXPECT_EQ(Texts(objects), texts);
}

const std::string kThree = TrailerBytes({{0, 0, 0}, {2, 1, 5}, {1, 1, 2}});

INSTANTIATE_TEST_SUITE_P(
    Grids, TrailerTest,
    ::testing::Values(
        TrailerCase{"ClassicGrid", "", {}, ""},
        TrailerCase{"OtherBytesAfterTheCells", "DLVX\x01\x01", {}, ""},
        TrailerCase{"SignatureCutShort", "DLV", {}, ""},
        TrailerCase{"NoObjects", TrailerBytes({}), {}, ""},
        TrailerCase{"ObjectsInTheirOrder", kThree, {{0, 0, 0}, {2, 1, 5}, {1, 1, 2}}, ""},
        TrailerCase{"BytesAfterTheLastObjectUnread", kThree + "junk", {{0, 0, 0}, {2, 1, 5}, {1, 1, 2}}, ""},
        TrailerCase{"EveryKind", TrailerBytes({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}}),
                    {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}}, ""},
        TrailerCase{"HeaderCutShort", std::string("DLVO\x01\x02\x00", 7), {},
                    "Cannot read grid objects: the file ends inside the trailer's header"},
        TrailerCase{"OtherVersion", TrailerBytes({{0, 0, 0}}, 3), {},
                    "Cannot read grid objects: trailer version 3, this game reads versions 1 and 2"},
        TrailerCase{"Names", TrailerBytes({{0, 0, 3, "red"}, {2, 1, 4, "red"}, {1, 1, 3}, {1, 0, 4, "x-2_B"}}, 2),
                    {{0, 0, 3}, {2, 1, 4}, {1, 1, 3}, {1, 0, 4}}, "", {"red", "red", "", "x-2_B"}},
        TrailerCase{"TextVersionWithoutTexts", TrailerBytes({{0, 0, 0}, {2, 1, 5}}, 2) + "junk", {{0, 0, 0}, {2, 1, 5}},
                    ""},
        TrailerCase{"TextCutShort", TrailerBytes({{0, 0, 3, "red"}, {1, 0, 4, "blue"}}, 2).substr(0, 27), {},
                    "Cannot read grid objects: the trailer announces 2 objects, the file holds 1"},
        TrailerCase{"TextCountPastTheEnd", TrailerBytes({{0, 0, 3, "red"}}, 2, 100000), {},
                    "Cannot read grid objects: the trailer announces 100000 objects, the file holds 1"},
        TrailerCase{"NameOnATorch", TrailerBytes({{0, 0, 3, "red"}, {1, 1, 5, "lit"}}, 2), {},
                    "Cannot read grid objects: object 2 is a torch, which carries no name, yet has \"lit\""},
        TrailerCase{"NameNotAWord", TrailerBytes({{1, 1, 4, std::string("a b\n", 4)}}, 2), {},
                    "Cannot read grid objects: object 1 has the name \"a b?\", which is not a word of up to 32 "
                    "letters, digits, - and _"},
        TrailerCase{"NameTooLong", TrailerBytes({{1, 1, 3, std::string(33, 'k')}}, 2), {},
                    "Cannot read grid objects: object 1 has the name \"kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk\", which is "
                    "not a word of up to 32 letters, digits, - and _"},
        TrailerCase{"CountPastTheEnd", TrailerBytes({{0, 0, 0}, {1, 0, 1}}, 1, 3), {},
                    "Cannot read grid objects: the trailer announces 3 objects, the file holds 2"},
        TrailerCase{"HugeCount", TrailerBytes({}, 1, 0xFFFFFFFF), {},
                    "Cannot read grid objects: the trailer announces 4294967295 objects, the file holds 0"},
        TrailerCase{"LastObjectCutShort", TrailerBytes({{0, 0, 0}}, 1, 2) + "\x01\x00\x01", {},
                    "Cannot read grid objects: the trailer announces 2 objects, the file holds 1"},
        TrailerCase{"ColumnOutside", TrailerBytes({{3, 0, 0}}), {},
                    "Cannot read grid objects: object 1 at (3, 0) lies outside the 3 x 2 grid"},
        TrailerCase{"RowOutside", TrailerBytes({{0, 0, 0}, {0, 65535, 1}}), {},
                    "Cannot read grid objects: object 2 at (0, 65535) lies outside the 3 x 2 grid"},
        TrailerCase{"UnknownKind", TrailerBytes({{1, 1, 4}, {1, 1, 6}}), {},
                    "Cannot read grid objects: object 2 has the unknown kind 6"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GMapObjectsTest, AGridWithoutCellsHoldsNoObjects) {
  EXPECT_EQ(Load(GridBytes(0, 0) + TrailerBytes({})), "");
  EXPECT_EQ(Load(GridBytes(0, 7) + TrailerBytes({{0, 0, 0}})),
            "Cannot read grid objects: object 1 at (0, 0) lies outside the 0 x 7 grid");
}

// Objects of a description compiled in memory are checked as a trailer's are.
TEST_F(GMapObjectsTest, ObjectsSetForALoadedGridMustLieOnIt) {
  const std::uint8_t tiles[6] = {};
  map.LoadTiles(3, 2, tiles);
  map.SetObjects({{2, 1, ObjectKind::Door}});
  EXPECT_EQ(Triples(map.GetObjects()), (std::vector<std::vector<int>>{{2, 1, 4}}));
  try {
    map.SetObjects({{0, 0, ObjectKind::Key}, {2, 2, ObjectKind::Door}});
    ADD_FAILURE() << "took an object outside the grid";
  } catch (const GException& e) {
    EXPECT_THAT(e.GetText(), StartsWith("Cannot read grid objects: object 2 at (2, 2) lies outside the 3 x 2 grid\r\n"));
  }
  EXPECT_TRUE(map.GetObjects().empty());
  map.LoadTiles(3, 2, tiles);
  EXPECT_TRUE(map.GetObjects().empty());
}

// --- Objects in the registry, on their cells' lists

// Loading only reads the objects: the registry is left alone, so a load may run on another thread.
TEST_F(GMapObjectsTest, LoadingRegistersNothingAndPlacingPutsEachOnItsCell) {
  ASSERT_EQ(Load(GridBytes(3, 2, kCells) + kThree), "");
  EXPECT_TRUE(objectList.empty());
  map.PlaceObjects();
  EXPECT_EQ(RegisteredDungeonObjects(), 3);
  EXPECT_EQ(Listed(map), (std::vector<std::vector<int>>{{0, 0, 0}, {1, 1, 2}, {2, 1, 5}}));
  const auto* start = dynamic_cast<GDungeonObject*>(GetObjectById(map.GetCell(0, 0).headId));
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->Kind(), ObjectKind::Start);
}

// A new grid swapped in (the map loop's reload) replaces the dungeon objects standing on the map, also
// those a player put down, and leaves alone those a player took, those on another map's cells and
// every other kind of object.
TEST_F(GMapObjectsTest, ASwappedInGridReplacesTheDungeonObjects) {
  GMap third;
  ASSERT_EQ(Load(GridBytes(3, 2, kCells), third), "");
  third.AddObject(1, 0, RegisterObject(new GDungeonObject(1, 0, ObjectKind::Torch)));
  ASSERT_EQ(Load(GridBytes(3, 2, kCells) + kThree), "");
  map.PlaceObjects();
  const std::uint32_t stone = RegisterObject(new Stone(1, 1));
  map.AddObject(1, 1, stone);
  auto* taken = static_cast<GMapObject*>(GetObjectById(map.GetCell(2, 1).headId));
  map.RemoveObject(taken);
  DestroyObject(taken->GetId());
  map.AddObject(0, 1, RegisterObject(new GDungeonObject(0, 1, ObjectKind::Key)));  // in the freed slot

  ASSERT_EQ(Load(GridBytes(3, 2, kCells) + TrailerBytes({{2, 0, 1}, {2, 0, 3}}), other), "");
  map.SwapGrid(other);

  EXPECT_EQ(Listed(map), (std::vector<std::vector<int>>{{2, 0, 3}, {2, 0, 1}}));
  EXPECT_EQ(Triples(other.GetObjects()), (std::vector<std::vector<int>>{{0, 0, 0}, {2, 1, 5}, {1, 1, 2}}));
  EXPECT_TRUE(Listed(other).empty());
  EXPECT_EQ(RegisteredDungeonObjects(), 3);  // the two new ones and the third map's
  EXPECT_EQ(Listed(third), (std::vector<std::vector<int>>{{1, 0, 5}}));
  EXPECT_NE(dynamic_cast<Stone*>(GetObjectById(stone)), nullptr);
  third.Clear();
}

// The map's own objects go with its cells, whichever way the cells go; a map whose objects were never
// placed leaves the registry alone.
TEST_F(GMapObjectsTest, ClearingOrReloadingTheMapDestroysItsPlacedObjects) {
  const std::string grid = GridBytes(3, 2, kCells) + kThree;
  for (const auto& replace : std::vector<std::function<void()>>{
           [&] { map.Clear(); }, [&] { Load(grid); }, [&] { map.LoadTiles(1, 1, std::vector<std::uint8_t>{0}.data()); }}) {
    ASSERT_EQ(Load(grid), "");
    map.PlaceObjects();
    ASSERT_EQ(RegisteredDungeonObjects(), 3);
    replace();
    EXPECT_EQ(RegisteredDungeonObjects(), 0);
  }
  ASSERT_EQ(Load(grid, other), "");
  other.PlaceObjects();
  ASSERT_EQ(Load(grid), "");
  map.Clear();
  EXPECT_EQ(RegisteredDungeonObjects(), 3);
}

}  // namespace
