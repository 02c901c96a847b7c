// output_file.h -- writing an output file so that its name never holds a partly written file
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace delvora {

// One output file being written.
//
// A regular file, or a name that does not exist yet, is written to a temporary file in the same directory
// (unnamed where the file system allows) that takes the name's place only in Commit: the name holds the old
// file or the whole new one, never a part, even when the program is killed or another one writes the same
// name. A symbolic link is followed, and its target is what gets replaced. The new file keeps the mode of
// the file it replaces, or gets the one a newly created file would get.
//
// Anything else (a device, a pipe, a terminal, /dev/stdout) is written in place, and never replaced.
//
// What is not committed is thrown away when the object goes, when the program exits, and on SIGHUP, SIGINT,
// SIGQUIT and SIGTERM.
class OutputFile {
 public:
  // How the temporary file is made. kNamed skips the unnamed file, as on a file system without one.
  enum class Temporary { kUnnamed, kNamed };

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens path for writing. An existing file that may not be written, a directory that does not exist or
  // cannot be written are errors found here, before anything is written. False with the reason in error.
  bool Open(const std::string& path, std::string& error, Temporary temporary = Temporary::kUnnamed);

  bool IsOpen() const { return fd >= 0; }
  // True when the bytes go straight to the named file (a device, a pipe), so nothing can be taken back.
  bool InPlace() const { return inPlace; }
  int Descriptor() const { return fd; }
  // A buffered stream over the file, made on first use and closed here. Use it or Write, not both.
  std::FILE* Stream();

  // Writes size bytes. False with the reason in error; Commit then fails too.
  bool Write(const void* data, std::size_t size, std::string& error);

  // Throws away every byte written so far, so that what follows starts an empty file. Written in place,
  // only a regular file can be emptied; other outputs keep what they received.
  void Truncate();

  // Sends every byte and puts the file in place. False with the reason in error when any byte could not
  // be written or the file could not be put in place; the name then holds what it held before (written in
  // place: whatever reached it). Either way the file is closed.
  bool Commit(std::string& error);

  // Closes the file and throws away a temporary; the name keeps what it held.
  void Discard();

 private:
  bool OpenInPlace(const std::string& path, std::string& error);
  bool OpenTemporary(const std::string& directory, std::string& error, Temporary temporary);
  bool PutInPlace(std::string& error);
  bool Close(std::string& error);

  int fd = -1;
  std::FILE* stream = nullptr;
  bool inPlace = false;
  int writeErrno = 0;     // the first failed write's error
  std::string target;     // the file the temporary replaces
  std::string named;      // the temporary's name, when it has one
};

// True when entry, a name in path's directory, is one of the temporary names an OutputFile makes for path:
// ".NAME.PROGRAM-PID-XXXXXXXX.tmp". Only such names are ever cleaned up as a killed writer's leftovers.
bool IsTemporaryNameOf(const std::string& entry, const std::string& path);

// Writes size bytes to path through an OutputFile. False with the reason in error.
bool WriteWholeFile(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace delvora
