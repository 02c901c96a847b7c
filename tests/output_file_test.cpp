// output_file_test.cpp -- output files: replaced whole through links, written in place where they cannot be
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "output_file.h"

namespace {

namespace fs = std::filesystem;
using delvora::OutputFile;
using Temporary = OutputFile::Temporary;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

class OutputFileTest : public ::testing::TestWithParam<Temporary> {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / ("output_file_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
  }
  void TearDown() override { fs::remove_all(dir); }

  // The names in the directory tree, so that a stray temporary file shows.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().lexically_relative(dir));
    return names;
  }

  bool Save(const fs::path& path, const std::string& content, std::string& error) {
    OutputFile output;
    return output.Open(path, error, GetParam()) && output.Write(content.data(), content.size(), error) &&
           output.Commit(error);
  }

  fs::path dir;
};

// Regular files, new names and links to them: the file that ends up with the bytes, its mode, and what
// else is in the directory afterwards.
TEST_P(OutputFileTest, ReplacesTheFileALinkLeadsTo) {
  const struct Case {
    const char* name;
    std::function<void(const fs::path&)> prepare;
    const char* written;  // what is named on the command line
    const char* holder;   // the regular file that gets the bytes
    mode_t mode;          // 0: a new file's mode
  } cases[] = {
      {"new file", [](const fs::path&) {}, "out.png", "out.png", 0},
      {"existing file keeps its mode",
       [](const fs::path& d) {
         WriteFile(d / "out.png", "old");
         fs::permissions(d / "out.png", fs::perms(0640));
       },
       "out.png", "out.png", 0640},
      {"link to a file",
       [](const fs::path& d) {
         WriteFile(d / "sub/real.png", "old");
         fs::permissions(d / "sub/real.png", fs::perms(0604));
         fs::create_symlink("sub/real.png", d / "out.png");
       },
       "out.png", "sub/real.png", 0604},
      {"chain of relative links",
       [](const fs::path& d) {
         WriteFile(d / "sub/real.png", "old");
         fs::permissions(d / "sub/real.png", fs::perms(0604));
         fs::create_symlink("real.png", d / "sub/hop.png");
         fs::create_symlink("sub/hop.png", d / "out.png");
       },
       "out.png", "sub/real.png", 0604},
      {"dangling link", [](const fs::path& d) { fs::create_symlink("sub/later.png", d / "out.png"); }, "out.png",
       "sub/later.png", 0},
      {"OUT.tmp and OUT.part stay as they are",
       [](const fs::path& d) {
         WriteFile(d / "out.png.tmp", "mine");
         WriteFile(d / "out.png.part", "mine too");
       },
       "out.png", "out.png", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    c.prepare(dir);
    const std::set<std::string> before = Names();
    std::string error;
    ASSERT_TRUE(Save(dir / c.written, "new bytes", error)) << error;
    EXPECT_EQ(ReadFile(dir / c.holder), "new bytes");
    EXPECT_EQ(ModeOf(dir / c.holder), c.mode ? c.mode : NewFileMode());
    std::set<std::string> after = before;
    after.insert(c.holder);
    EXPECT_EQ(Names(), after);
    if (fs::exists(dir / "out.png.tmp")) {
      EXPECT_EQ(ReadFile(dir / "out.png.tmp"), "mine");
      EXPECT_EQ(ReadFile(dir / "out.png.part"), "mine too");
    }
  }
}

// Until Commit the name keeps the old file, and a file that is never committed leaves nothing behind.
TEST_P(OutputFileTest, UncommittedFileLeavesTheOldOne) {
  WriteFile(dir / "out.grid", "old");
  for (bool discard : {true, false}) {
    {
      OutputFile output;
      std::string error;
      ASSERT_TRUE(output.Open(dir / "out.grid", error, GetParam())) << error;
      ASSERT_TRUE(output.Write("partial", 7, error)) << error;
      EXPECT_EQ(ReadFile(dir / "out.grid"), "old");
      if (discard) output.Discard();
    }
    EXPECT_EQ(ReadFile(dir / "out.grid"), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"out.grid", "sub"}));
  }
}

// A named temporary file is removed when the program is ended by a signal or exits without committing.
TEST_P(OutputFileTest, NoTemporaryOutlivesTheProgram) {
  WriteFile(dir / "out.grid", "old");
  for (int ending : {SIGINT, SIGTERM, 0}) {
    SCOPED_TRACE(ending);
    const pid_t child = fork();
    if (child == 0) {
      OutputFile output;
      std::string error;
      if (!output.Open(dir / "out.grid", error, GetParam()) || !output.Write("partial", 7, error)) _exit(100);
      if (ending) raise(ending);
      std::exit(3);  // destructors do not run
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (ending) {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending) << status;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    }
    EXPECT_EQ(ReadFile(dir / "out.grid"), "old");
    EXPECT_EQ(Names(), (std::set<std::string>{"out.grid", "sub"}));
  }
}

// A killed writer's temporary file is removed by the next write to the same name. Only a name with a
// writer's mark (".NAME.PROGRAM-PID-XXXXXXXX.tmp") counts: a user's dated backup, or anything else close to
// it, stays whatever its name; so does a marked file a writer still holds locked.
TEST_P(OutputFileTest, OnlyMarkedUnheldTemporariesAreCleaned) {
  const struct {
    const char* name;
    bool removed;
  } cases[] = {
      {".out.grid.gridwright-4242-AbCdEfGh.tmp", true},
      {".out.grid.mappreview-1-0123abcd.tmp", true},
      {".out.grid.gridwright-4243-HeLdHeLd.tmp", false},  // held below
      {".out.grid.20241218", false},
      {".out.grid.AbCdEfGh", false},
      {".out.grid.gridwright-4242-AbCdEfGh", false},
      {".out.grid.gridwright-4242-AbCdEfGh.tmp~", false},
      {".out.grid.gridwright-04242-AbCdEfGh.tmp", false},
      {".out.grid.gridwright-4242-AbCdEfG.tmp", false},
      {".out.grid.gridwright-42x2-AbCdEfGh.tmp", false},
      {".out.grid.-4242-AbCdEfGh.tmp", false},
      {".out.grid.grid.wright-4242-AbCdEfGh.tmp", false},
      {".other.grid.gridwright-4242-AbCdEfGh.tmp", false},
      {"sub/.out.grid.gridwright-4242-AbCdEfGh.tmp", false},
  };
  WriteFile(dir / "out.grid", "old");
  for (const auto& c : cases) WriteFile(dir / c.name, "leftover");
  const int held = open((dir / ".out.grid.gridwright-4243-HeLdHeLd.tmp").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  std::string error;
  ASSERT_TRUE(Save(dir / "out.grid", "new", error)) << error;
  close(held);
  EXPECT_EQ(ReadFile(dir / "out.grid"), "new");
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

// A writer killed with SIGKILL leaves its temporary file, marked with its program and process id; the next
// write removes it.
TEST_P(OutputFileTest, AKilledWritersFileGoesWithTheNextWrite) {
  const pid_t child = fork();
  if (child == 0) {
    OutputFile output;
    std::string error;
    if (!output.Open(dir / "out.grid", error, Temporary::kNamed) || !output.Write("partial", 7, error)) _exit(100);
    raise(SIGKILL);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::set<std::string> left = Names();
  left.erase("sub");
  ASSERT_EQ(left.size(), 1u) << "no leftover to clean";
  const std::string leftover = *left.begin();
  EXPECT_TRUE(delvora::IsTemporaryNameOf(leftover, (dir / "out.grid").string())) << leftover;
  EXPECT_NE(leftover.find(std::string("output_file_test-") + std::to_string(child) + "-"), std::string::npos)
      << leftover;
  std::string error;
  ASSERT_TRUE(Save(dir / "out.grid", "new", error)) << error;
  EXPECT_EQ(Names(), (std::set<std::string>{"out.grid", "sub"}));
}

TEST_P(OutputFileTest, OpenErrors) {
  fs::create_symlink("loop.png", dir / "loop.png");
  const struct {
    fs::path path;
    const char* reason;
  } cases[] = {
      {dir / "missing" / "out.png", "No such file or directory"},
      {dir / "sub", "Is a directory"},
      {dir / "loop.png", "Too many levels of symbolic links"},
      {"", "No such file or directory"},
  };
  for (const auto& c : cases) {
    OutputFile output;
    std::string error;
    EXPECT_FALSE(output.Open(c.path, error, GetParam())) << c.path;
    EXPECT_EQ(error, c.reason) << c.path;
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"loop.png", "sub"}));
}

INSTANTIATE_TEST_SUITE_P(Temporaries, OutputFileTest, ::testing::Values(Temporary::kUnnamed, Temporary::kNamed),
                         [](const auto& info) { return info.param == Temporary::kUnnamed ? "Unnamed" : "Named"; });

// Devices and pipes are written in place: a full device reports its error, a pipe gets the bytes, and
// neither is replaced.
TEST(OutputFileInPlaceTest, DevicesAndPipes) {
  OutputFile full;
  std::string error;
  ASSERT_TRUE(full.Open("/dev/full", error)) << error;
  EXPECT_TRUE(full.InPlace());
  const std::string block(100000, 'x');
  EXPECT_FALSE(full.Write(block.data(), block.size(), error) && full.Commit(error));
  EXPECT_EQ(error, "No space left on device");
  // Buffered bytes fail only when they are flushed.
  ASSERT_TRUE(full.Open("/dev/full", error)) << error;
  std::fputs("x", full.Stream());
  EXPECT_FALSE(full.Commit(error));
  EXPECT_EQ(error, "No space left on device");
  EXPECT_TRUE(fs::is_character_file("/dev/full"));

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const std::string writeEnd = "/dev/fd/" + std::to_string(ends[1]);
  OutputFile piped;
  ASSERT_TRUE(piped.Open(writeEnd, error)) << error;
  EXPECT_TRUE(piped.InPlace());
  ASSERT_TRUE(piped.Write("through", 7, error) && piped.Commit(error)) << error;
  close(ends[1]);
  char got[16] = {};
  EXPECT_EQ(read(ends[0], got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  close(ends[0]);
}

}  // namespace
