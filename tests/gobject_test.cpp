// gobject_test.cpp -- the object registry and the object lists of map cells
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "game_fixture.h"
#include "gobject.h"

namespace {

// A map object that counts its deletions and can be placed on a cell.
class Token : public GMapObject {
 public:
  explicit Token(int* deleted = nullptr, std::uint32_t x = 0, std::uint32_t y = 0) : deleted(deleted) {
    cellX = x;
    cellY = y;
  }
  ~Token() override {
    if (deleted) ++*deleted;
  }

 private:
  int* deleted;
};

// Registered, but not something that stands on a cell.
class Plain : public GObject {};

// Records the ids it visits; optionally acts on the map during the visit.
class Recorder : public GMapObjectVisitor {
 public:
  explicit Recorder(GMap* removeFrom = nullptr) : removeFrom(removeFrom) {}
  void Visit(GMapObject* object) override {
    ids.push_back(object->GetId());
    if (removeFrom) removeFrom->RemoveObject(object);
  }
  std::vector<std::uint32_t> ids;

 private:
  GMap* removeFrom;
};

class GObjectTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine->SetFile("data/g.grid", GridBytes(4, 4, std::vector<int>(16, 0)));
    map.LoadGrid("data/g.grid");
  }
  void TearDown() override {
    DestroyAllObjects();
    GameTest::TearDown();
  }
  // Registers three tokens on cell (1, 2), added in the order 1, 2, 3.
  void PlaceThree() {
    for (int i = 0; i < 3; ++i) map.AddObject(1, 2, RegisterObject(new Token(&deleted, 1, 2)));
  }
  std::vector<std::uint32_t> Walk(std::uint32_t x = 1, std::uint32_t y = 2) {
    Recorder recorder;
    map.ForEachObject(x, y, recorder);
    return recorder.ids;
  }
  Token* TokenById(std::uint32_t id) { return static_cast<Token*>(GetObjectById(id)); }

  GMap map;
  int deleted = 0;
};

TEST_F(GObjectTest, IdsAreSlotsReusedLowestFirst) {
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 1u);
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 2u);
  EXPECT_EQ(objectList.size(), 3u);
  EXPECT_EQ(objectList[0], nullptr);
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 3u);
  DestroyObject(2);
  DestroyObject(1);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(GetObjectById(2), nullptr);
  EXPECT_EQ(freeSlots, 2u);
  Token* reused = new Token(&deleted);
  EXPECT_EQ(RegisterObject(reused), 1u);
  EXPECT_EQ(reused->GetId(), 1u);
  EXPECT_EQ(GetObjectById(1), reused);
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 2u);
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 4u);
  EXPECT_EQ(freeSlots, 0u);
  EXPECT_THROW(GetObjectById(5), std::out_of_range);
  DestroyAllObjects();
  EXPECT_EQ(deleted, 6);
  EXPECT_TRUE(objectList.empty());
  EXPECT_EQ(RegisterObject(new Plain), 1u);
}

// Slots freed in any order come back lowest first, and a slot freed twice (the assertion's path in a
// build without assertions aside) or filled meanwhile is not handed out again.
TEST_F(GObjectTest, FreedSlotsComeBackLowestFirstWhateverTheOrderOfFreeing) {
  for (int i = 0; i < 20; ++i) RegisterObject(new Token(&deleted));
  for (std::uint32_t id : {17u, 3u, 12u, 8u, 20u, 5u}) DestroyObject(id);
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 8; ++i) ids.push_back(RegisterObject(new Token(&deleted)));
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{3, 5, 8, 12, 17, 20, 21, 22}));
  EXPECT_EQ(freeSlots, 0u);
  DestroyObject(8);
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 8u);
  DestroyAllObjects();
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 1u);
  EXPECT_EQ(RegisterObject(new Token(&deleted)), 2u);
}

TEST_F(GObjectTest, CellListsAreNewestFirst) {
  PlaceThree();
  EXPECT_EQ(Walk(), (std::vector<std::uint32_t>{3, 2, 1}));
  EXPECT_TRUE(Walk(2, 1).empty());
  map.RemoveObject(2u);
  EXPECT_EQ(Walk(), (std::vector<std::uint32_t>{3, 1}));
  EXPECT_EQ(TokenById(2)->GetNextId(), 0u);
  map.RemoveObject(TokenById(3));
  EXPECT_EQ(Walk(), (std::vector<std::uint32_t>{1}));
  EXPECT_EQ(TokenById(3)->GetNextId(), 0u);
  map.RemoveObject(1u);
  EXPECT_TRUE(Walk().empty());
  map.AddObject(3, 3, 2u);
  EXPECT_EQ(Walk(3, 3), (std::vector<std::uint32_t>{2}));
}

TEST_F(GObjectTest, VisitThatRemovesTheVisitedObjectEndsTheWalk) {
  PlaceThree();
  Recorder remover(&map);
  map.ForEachObject(1, 2, remover);
  EXPECT_EQ(remover.ids, (std::vector<std::uint32_t>{3}));
  EXPECT_EQ(Walk(), (std::vector<std::uint32_t>{2, 1}));
}

TEST_F(GObjectTest, ReloadingTheGridDropsListsButNotObjects) {
  PlaceThree();
  map.LoadGrid("data/g.grid");
  EXPECT_TRUE(Walk().empty());
  EXPECT_NE(GetObjectById(3), nullptr);
  EXPECT_EQ(deleted, 0);
}

using GObjectDeathTest = GObjectTest;

TEST_F(GObjectDeathTest, MisuseIsAnAssertionNamingItsFile) {
  PlaceThree();
  RegisterObject(new Plain);  // id 4
  EXPECT_DEATH(GetObjectById(0), "id.*gamev1/src/gobject");
  EXPECT_DEATH(DestroyObject(0), "id.*gamev1/src/gobject");
  DestroyObject(4);
  EXPECT_DEATH(DestroyObject(4), "obj != NULL.*gamev1/src/gobject");
  EXPECT_DEATH(map.AddObject(0, 0, static_cast<GMapObject*>(nullptr)), "obj.*gamev1/src/gmap");
  EXPECT_DEATH(map.AddObject(0, 0, 4u), "obj.*gamev1/src/gmap");
  EXPECT_DEATH(map.AddObject(4, 0, 1u), "x < gridWidth.*gamev1/src/gmap");
  Token* stray = new Token(&deleted, 0, 0);
  RegisterObject(stray);
  EXPECT_DEATH(map.RemoveObject(stray), "Object not found in cell.*gamev1/src/gmap");
}

// An object destroyed while still listed is never touched again: the walks stop at its id.
TEST_F(GObjectDeathTest, DestroyedObjectInAListIsNeverUsed) {
  PlaceThree();
  DestroyObject(2);
  EXPECT_DEATH(Walk(), "o, file gamev1/src/gmap");
  EXPECT_DEATH(map.RemoveObject(1u), "o, file gamev1/src/gmap");
  class Destroyer : public GMapObjectVisitor {
   public:
    void Visit(GMapObject* object) override { DestroyObject(object->GetId()); }
  } destroyer;
  EXPECT_DEATH(map.ForEachObject(1, 2, destroyer), "visited object destroyed during Visit");
}

}  // namespace
