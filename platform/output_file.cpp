// output_file.cpp -- output files written beside their name and renamed over it only when whole
#include "output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <linux/magic.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace delvora {
namespace {

bool Fail(int error, std::string& message) {
  message = std::strerror(error);
  errno = error;
  return false;
}

// The signals that end a program which has not chosen otherwise, and after which its temporary files
// must not stay behind.
constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// Named temporary files not yet renamed into place. A signal handler reads them, so they are plain
// pointers in a fixed table.
constexpr int kPendingSlots = 16;
std::atomic<const char*> pending[kPendingSlots];

void RemovePending() {
  for (std::atomic<const char*>& slot : pending) {
    if (const char* name = slot.load()) unlink(name);
  }
}

extern "C" void RemovePendingOnSignal(int signal) {
  RemovePending();
  // The handler was reset to the default action, which the signal gets once this returns.
  raise(signal);
}

void InstallCleanup() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::atexit(RemovePending);
    for (int signal : kEndingSignals) {
      struct sigaction current {};
      // A program that handles or ignores the signal itself keeps its choice.
      if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
      struct sigaction action {};
      action.sa_handler = RemovePendingOnSignal;
      sigemptyset(&action.sa_mask);
      action.sa_flags = SA_RESETHAND;
      sigaction(signal, &action, nullptr);
    }
  });
}

// Holds back the ending signals while a temporary file changes state, so that a signal sees it either
// pending or gone.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
    pthread_sigmask(SIG_BLOCK, &set, &saved);
  }
  ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved, nullptr); }
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t saved;
};

void AddPending(const char* name) {
  for (std::atomic<const char*>& slot : pending) {
    const char* empty = nullptr;
    if (slot.compare_exchange_strong(empty, name)) return;
  }
}

void DropPending(const char* name) {
  for (std::atomic<const char*>& slot : pending) {
    const char* mine = name;
    if (slot.compare_exchange_strong(mine, nullptr)) return;
  }
}

// The directory part of path with its trailing '/', or "" for a name in the working directory.
std::string DirectoryPrefix(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Directory(const std::string& path) {
  const std::string prefix = DirectoryPrefix(path);
  return prefix.empty() ? "." : prefix;
}

constexpr std::size_t kRandomLetters = 8;
constexpr std::size_t kLongestNamePart = 200;
constexpr std::size_t kLongestProgramMark = 32;
constexpr char kTemporarySuffix[] = ".tmp";

// The start of every temporary name of path in its directory: ".NAME.", the name cut short when long.
std::string TemporaryStem(const std::string& path) {
  std::string stem(1, '.');
  stem.append(path, DirectoryPrefix(path).size(), kLongestNamePart);
  return stem.append(1, '.');
}

// The writing program's name as it goes into a temporary name: letters, digits and '_' only.
std::string ProgramMark() {
  std::string mark;
  for (const char* c = program_invocation_short_name; c && *c && mark.size() < kLongestProgramMark; ++c)
    mark += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return mark.empty() ? std::string("delvora") : mark;
}

// ".NAME.PROGRAM-PID-XXXXXXXX.tmp" beside path: hidden, marked with the writer's name and process id, random,
// and opened or linked only if it does not exist yet, so no user's file is ever touched.
std::string TemporaryName(const std::string& path) {
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::atomic<unsigned> counter{0};
  unsigned char random[kRandomLetters] = {};
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    const auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                      static_cast<unsigned long long>(getpid()) << 32 ^ counter++;
    std::memcpy(random, &seed, sizeof random);
  }
  std::string name = DirectoryPrefix(path) + TemporaryStem(path) + ProgramMark() + '-' + std::to_string(getpid()) + '-';
  for (unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
  return name + kTemporarySuffix;
}

// Reads a run of characters of one class from text at i; false when it is empty or longer than longest.
template <typename Class>
bool Span(const std::string& text, std::size_t& i, std::size_t longest, Class belongs) {
  const std::size_t start = i;
  while (i < text.size() && i - start <= longest && belongs(static_cast<unsigned char>(text[i]))) ++i;
  return i > start && i - start <= longest;
}

}  // namespace

bool IsTemporaryNameOf(const std::string& entry, const std::string& path) {
  const std::string stem = TemporaryStem(path);
  if (entry.compare(0, stem.size(), stem) != 0) return false;
  const auto isMark = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
  const auto isDigit = [](unsigned char c) { return std::isdigit(c) != 0; };
  const auto isLetter = [](unsigned char c) { return std::isalnum(c) != 0; };
  std::size_t i = stem.size();
  if (!Span(entry, i, kLongestProgramMark, isMark) || i >= entry.size() || entry[i++] != '-') return false;
  if (i >= entry.size() || entry[i] == '0' || !Span(entry, i, 10, isDigit) || i >= entry.size() || entry[i++] != '-')
    return false;
  const std::size_t letters = i;
  if (!Span(entry, i, kRandomLetters, isLetter) || i - letters != kRandomLetters) return false;
  return entry.compare(i, std::string::npos, kTemporarySuffix) == 0;
}

namespace {

// Every writer holds an advisory lock on its temporary file for as long as the file exists, so a temporary
// file of path whose lock can be taken belongs to a writer that was killed: it is removed. Only a file that
// bears a writer's mark in its name and belongs to this user counts; a file held by a writer still at work
// is left alone, and so is every other name, however close to a temporary's it looks.
void RemoveStaleTemporaries(const std::string& path) {
  DIR* directory = opendir(Directory(path).c_str());
  if (!directory) return;
  const int at = dirfd(directory);
  while (const dirent* entry = readdir(directory)) {
    if (!IsTemporaryNameOf(entry->d_name, path)) continue;
    const int fd = openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {}, named {};
    if (fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == geteuid() && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(at, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino &&
        named.st_dev == opened.st_dev)
      unlinkat(at, entry->d_name, 0);
    close(fd);
  }
  closedir(directory);
}

// Takes the writer's lock on its new temporary file. A named one may have been taken for a killed writer's
// leftover and removed between its creation and the lock: then it no longer bears its name, and false
// tells the caller to make another.
bool LockTemporary(int fd, const std::string& name) {
  if (flock(fd, LOCK_EX) != 0) return name.empty();
  if (name.empty()) return true;
  struct stat opened {}, named {};
  return fstat(fd, &opened) == 0 && lstat(name.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
         opened.st_dev == named.st_dev;
}

// Where an output named path goes.
struct Destination {
  std::string file;      // the regular file to replace or create, links followed
  bool inPlace = false;  // not a regular file: written through path itself
  bool exists = false;
  mode_t mode = 0;
};

// A link in /proc (/dev/stdout leads to /proc/self/fd/1) names an open file, not a path to replace.
bool IsProcessLink(const std::string& link) {
  struct statfs info {};
  return statfs(Directory(link).c_str(), &info) == 0 && info.f_type == PROC_SUPER_MAGIC;
}

// Follows path's symbolic links to the file an output replaces. Returns 0 or the error.
int Locate(const std::string& path, Destination& destination) {
  std::string file = path;
  for (int links = 0; links < 40; ++links) {
    struct stat info {};
    if (lstat(file.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      destination.file = file;
      return 0;
    }
    if (S_ISREG(info.st_mode)) {
      destination.file = file;
      destination.exists = true;
      destination.mode = info.st_mode;
      return 0;
    }
    if (!S_ISLNK(info.st_mode) || IsProcessLink(file)) {
      destination.inPlace = true;
      return 0;
    }
    char buffer[PATH_MAX];
    const ssize_t length = readlink(file.c_str(), buffer, sizeof buffer);
    if (length < 0) return errno;
    if (static_cast<std::size_t>(length) == sizeof buffer) return ENAMETOOLONG;
    const std::string next(buffer, static_cast<std::size_t>(length));
    file = next[0] == '/' ? next : DirectoryPrefix(file) + next;
  }
  return ELOOP;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& path, std::string& error, Temporary temporary) {
  Discard();
  Destination destination;
  if (path.empty()) return Fail(ENOENT, error);
  if (int located = Locate(path, destination)) return Fail(located, error);
  if (destination.inPlace) return OpenInPlace(path, error);
  // Replacing a file needs only the directory's permission; the file's own still says whether it may change.
  if (destination.exists && faccessat(AT_FDCWD, destination.file.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(errno, error);
  }
  target = destination.file;
  RemoveStaleTemporaries(target);
  if (!OpenTemporary(Directory(target), error, temporary)) return false;
  if (destination.exists) (void)fchmod(fd, destination.mode & 07777);
  return true;
}

bool OutputFile::OpenInPlace(const std::string& path, std::string& error) {
  fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return Fail(errno, error);
  inPlace = true;
  return true;
}

bool OutputFile::OpenTemporary(const std::string& directory, std::string& error, Temporary temporary) {
  // The unnamed file is put in place by linking /proc/self/fd/N, so it needs /proc.
  if (temporary == Temporary::kUnnamed && access("/proc/self/fd", X_OK) == 0) {
    fd = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Locked before it has a name, so that no other writer ever finds it unlocked.
    if (fd >= 0 && LockTemporary(fd, "")) return true;
    if (fd >= 0) {
      close(fd);
      fd = -1;
      errno = EOPNOTSUPP;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Fail(errno, error);
  }
  InstallCleanup();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = TemporaryName(target);
    SignalsHeld held;
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 && LockTemporary(fd, name)) {
      named = std::move(name);
      AddPending(named.c_str());
      return true;
    }
    if (fd >= 0) {
      close(fd);
      fd = -1;
      continue;
    }
    if (errno != EEXIST) return Fail(errno, error);
  }
  return Fail(EEXIST, error);
}

std::FILE* OutputFile::Stream() {
  if (!stream && fd >= 0) stream = fdopen(fd, "wb");
  return stream;
}

bool OutputFile::Write(const void* data, std::size_t size, std::string& error) {
  if (fd < 0) return Fail(EBADF, error);
  if (writeErrno) return Fail(writeErrno, error);
  if (stream) {
    errno = 0;
    if (std::fwrite(data, 1, size, stream) != size) writeErrno = errno ? errno : EIO;
    return writeErrno ? Fail(writeErrno, error) : true;
  }
  const char* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      writeErrno = written < 0 ? errno : EIO;
      return Fail(writeErrno, error);
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

void OutputFile::Truncate() {
  if (fd < 0) return;
  if (stream) __fpurge(stream);
  if (ftruncate(fd, 0) == 0) (void)lseek(fd, 0, SEEK_SET);
  if (stream) std::rewind(stream);
  writeErrno = 0;
}

bool OutputFile::Commit(std::string& error) {
  if (fd < 0) return Fail(EBADF, error);
  if (stream) {
    errno = 0;
    if (std::fflush(stream) != 0 && !writeErrno) writeErrno = errno ? errno : EIO;
    if (std::ferror(stream) && !writeErrno) writeErrno = EIO;
  }
  if (writeErrno) {
    const int failed = writeErrno;
    Discard();
    return Fail(failed, error);
  }
  if (inPlace) return Close(error);
  if (!PutInPlace(error)) {
    const int failed = errno;
    Discard();
    return Fail(failed, error);
  }
  // Every byte reached the system before the rename; closing a local file cannot lose them now.
  std::string ignored;
  Close(ignored);
  return true;
}

bool OutputFile::PutInPlace(std::string& error) {
  SignalsHeld held;
  if (named.empty()) {
    // The unnamed file gets a temporary name first: linking fails over an existing name, renaming does not.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; named.empty(); ++attempt) {
      std::string name = TemporaryName(target);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        named = std::move(name);
        AddPending(named.c_str());
      } else if (errno != EEXIST || attempt == 100) {
        return Fail(errno, error);
      }
    }
  }
  if (std::rename(named.c_str(), target.c_str()) != 0) return Fail(errno, error);
  DropPending(named.c_str());
  named.clear();
  return true;
}

bool OutputFile::Close(std::string& error) {
  errno = 0;
  const bool closed = stream ? std::fclose(stream) == 0 : close(fd) == 0;
  const int failed = errno ? errno : EIO;
  stream = nullptr;
  fd = -1;
  inPlace = false;
  return closed || Fail(failed, error);
}

void OutputFile::Discard() {
  if (fd >= 0) {
    std::string ignored;
    Close(ignored);
  }
  if (!named.empty()) {
    SignalsHeld held;
    unlink(named.c_str());
    DropPending(named.c_str());
    named.clear();
  }
  inPlace = false;
  writeErrno = 0;
  target.clear();
}

bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error) {
  OutputFile output;
  return output.Open(path, error) && output.Write(data, size, error) && output.Commit(error);
}

}  // namespace delvora
