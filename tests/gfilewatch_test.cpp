// gfilewatch_test.cpp -- the file watch: whole and unfinished writes, and a path that keeps its watch
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "gfilewatch.h"

namespace {

namespace fs = std::filesystem;

// Changes real files in a scratch folder and checks what a GFileWatch reports about one path.
// Every test runs once with the constructor's second argument true and once with it false, and
// Queued() selects the expectations that differ between the two. A test that expects news polls
// through WaitFor, which merges the flags of several Take calls; one that expects silence sleeps
// first and then calls Take once. Reports left over from an earlier step have to be taken before
// the next step is judged.
class GFileWatchTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { fs::create_directories(scratch / "maps"); }
  void TearDown() override { fs::remove_all(scratch); }

  bool Queued() const { return GetParam(); }

  // The temporary stream is destroyed at the end of the statement, so the file is already closed
  // when Write returns.
  static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // Waits up to 5 s for changes that satisfy the test, gathering what the watch reports meanwhile.
  GFileWatch::Changes WaitFor(GFileWatch& watch, const std::function<bool(const GFileWatch::Changes&)>& enough) {
    GFileWatch::Changes seen;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
      const GFileWatch::Changes now = watch.Take();
      // One change can be reported in pieces over several calls, so flags are added up and never
      // reset. On a timeout the caller gets whatever was seen.
      seen.written |= now.written;
      seen.writing |= now.writing;
      seen.attributes |= now.attributes;
      if (enough(seen)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return seen;
  }
  static bool Whole(const GFileWatch::Changes& c) { return c.written; }

  const fs::path scratch = fs::temp_directory_path() / ("delvora-watch-" + std::to_string(::getpid()));
  // Built from scratch, so it must stay declared after it: members are initialised in the order of
  // declaration.
  const fs::path map = scratch / "maps" / "level.txt";
};

TEST_P(GFileWatchTest, AFileHeldOpenIsUnfinishedUntilItsWriterClosesIt) {
  Write(map, "1 1\n");
  GFileWatch watch(map.string(), Queued());
  std::FILE* writer = std::fopen(map.c_str(), "w");
  ASSERT_NE(writer, nullptr);
  std::fputs("8 6\n0 0", writer);
  // Flushing puts the half-written text into the file while the writer still holds it open.
  std::fflush(writer);
  if (Queued()) {
    const GFileWatch::Changes held = WaitFor(watch, [](const auto& c) { return c.writing; });
    EXPECT_TRUE(held.writing);
    // Leaves time for a wrong report of a whole file to arrive before its absence is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(watch.Take().written) << "a file still held open counts as whole";
  }
  std::fclose(writer);
  EXPECT_TRUE(WaitFor(watch, Whole).written);
}

TEST_P(GFileWatchTest, AFileRenamedIntoPlaceIsWholeAtOnce) {
  Write(map, "1 1\n");
  GFileWatch watch(map.string(), Queued());
  // Written beside the map under another name, so the map's own path goes from the old content to
  // the complete new one in a single rename.
  Write(scratch / "maps" / "new.txt", "2 2\n");
  fs::rename(scratch / "maps" / "new.txt", map);
  const GFileWatch::Changes changes = WaitFor(watch, Whole);
  EXPECT_TRUE(changes.written);
  EXPECT_FALSE(changes.writing && Queued());
}

TEST_P(GFileWatchTest, AFolderRenamedAndMadeAgainIsFollowedByItsName) {
  Write(map, "1 1\n");
  GFileWatch watch(map.string(), Queued());
  fs::rename(scratch / "maps", scratch / "old");
  // The result is ignored: this only drains what the loss of the folder reports, or gives up after
  // 5 s.
  WaitFor(watch, Whole);
  fs::create_directories(scratch / "maps");
  Write(map, "2 2\n");
  EXPECT_TRUE(WaitFor(watch, Whole).written);
  // Late reports about the new folder are let in and thrown away, otherwise they would pass for a
  // save into the old one.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  watch.Take();
  // Saves into the old folder no longer count; saves into the new one do.
  Write(scratch / "old" / "level.txt", "3 3\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(watch.Take().written) << "the renamed folder is still watched";
  Write(map, "4 4\n");
  EXPECT_TRUE(WaitFor(watch, Whole).written);
}

TEST_P(GFileWatchTest, AFolderDeletedAndMadeAgainIsFollowed) {
  Write(map, "1 1\n");
  GFileWatch watch(map.string(), Queued());
  fs::remove_all(scratch / "maps");
  WaitFor(watch, Whole);
  fs::create_directories(scratch / "maps");
  Write(map, "2 2\n");
  WaitFor(watch, Whole);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  watch.Take();
  // A second save shows that the new folder is really watched, and that its return was not merely
  // noticed once.
  Write(map, "3 3\n");
  EXPECT_TRUE(WaitFor(watch, Whole).written);
}

TEST_P(GFileWatchTest, ALinkedMapIsWatchedThroughItsLinkAndAtItsTarget) {
  fs::create_directories(scratch / "elsewhere");
  Write(scratch / "elsewhere" / "real.txt", "1 1\n");
  Write(scratch / "elsewhere" / "other.txt", "2 2\n");
  fs::create_symlink(scratch / "elsewhere" / "real.txt", map);
  GFileWatch watch(map.string(), Queued());
  Write(scratch / "elsewhere" / "real.txt", "3 3\n");
  EXPECT_TRUE(WaitFor(watch, Whole).written) << "a save of the target";
  watch.Take();
  // Neither target file is written in this step, so the news can come only from the link itself.
  fs::remove(map);
  fs::create_symlink(scratch / "elsewhere" / "other.txt", map);
  EXPECT_TRUE(WaitFor(watch, Whole).written) << "the link pointed elsewhere";
  // Long enough for the periodic look at the path to move the target's watch, also on a busy machine.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  watch.Take();
  Write(scratch / "elsewhere" / "other.txt", "4 4\n");
  EXPECT_TRUE(WaitFor(watch, Whole).written) << "a save of the new target";
}

TEST_P(GFileWatchTest, PermissionsChangedAreSeen) {
  Write(map, "1 1\n");
  GFileWatch watch(map.string(), Queued());
  // Only the mode changes, not the content. The queue reports that as attributes, the other mode
  // as written.
  ASSERT_EQ(::chmod(map.c_str(), 0), 0);
  const GFileWatch::Changes changes =
      WaitFor(watch, [this](const auto& c) { return Queued() ? c.attributes : c.written; });
  EXPECT_TRUE(Queued() ? changes.attributes : changes.written);
}

TEST_P(GFileWatchTest, OtherFilesOfTheFolderAreNotNews) {
  Write(map, "1 1\n");
  GFileWatch watch(map.string(), Queued());
  Write(scratch / "maps" / "other.txt", "2 2\n");
  ::chmod((scratch / "maps" / "other.txt").c_str(), 0600);
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  const GFileWatch::Changes changes = watch.Take();
  EXPECT_FALSE(changes.written || changes.writing || changes.attributes);
}

// However many files are watched, one thread serves them all, and each still hears of its own file.
TEST_P(GFileWatchTest, ManyWatchesShareOneThread) {
  const auto threads = [] {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/task")) count += entry.is_directory() ? 1 : 0;
    return count;
  };
  std::vector<std::unique_ptr<GFileWatch>> watches;
  watches.push_back(std::make_unique<GFileWatch>(map.string(), Queued()));
  // Counted with one watch alive, so a thread that serves the watches is already included and a
  // hundred more must add none.
  const std::size_t withOne = threads();
  for (int i = 0; i < 100; ++i) {
    Write(scratch / "maps" / ("level" + std::to_string(i) + ".txt"), "1 1\n");
    watches.push_back(std::make_unique<GFileWatch>((scratch / "maps" / ("level" + std::to_string(i) + ".txt")).string(), Queued()));
  }
  EXPECT_EQ(threads(), withOne);
  Write(scratch / "maps" / "level57.txt", "2 2\n");
  // The map's watch sits at index 0, which shifts the others by one: level57.txt is at 58, and
  // index 57 belongs to level56.txt, which must stay silent.
  EXPECT_TRUE(WaitFor(*watches[58], Whole).written);
  EXPECT_FALSE(watches[57]->Take().written);
  watches.clear();
  // The count may equal withOne or be lower, so the shared thread may outlive its last watch or
  // end with it.
  EXPECT_LE(threads(), withOne);
}

INSTANTIATE_TEST_SUITE_P(Modes, GFileWatchTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Queue" : "Status"; });

}  // namespace
