// The platform beneath the record facility: the console device, the file system of the
// current directory and the end of the process. The program connects the real ones at start;
// tests connect fakes.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace dialgp {

// The console as the operating system presents it: typed lines in, screen bytes out.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Reads one typed line without its terminator (LF, or CR LF). Returns false at the end of
  // console input. Output still buffered is shown before the user is asked to type, and the
  // line typed appears on the screen followed by CR LF.
  virtual bool ReadLine(std::string& line) = 0;
  // Reads one typed line as ReadLine does, into `line`, which stays valid until the next read:
  // a view of the device's own input block where it has the line whole there, else of
  // `storage`, which then holds it.
  virtual bool ReadLineInPlace(std::string_view& line, std::string& storage) {
    if (!ReadLine(storage)) return false;
    line = storage;
    return true;
  }
  // Writes bytes to the screen (buffered).
  virtual void Write(std::string_view bytes) = 0;
  // Writes `first` and then `second` (a record's carriage control and its text) in one call.
  virtual void WritePair(std::string_view first, std::string_view second) {
    Write(first);
    Write(second);
  }
  // Shows everything written so far.
  virtual void Flush() = 0;

  // Writes bytes to the screen: straight into the device's output block while they fit,
  // through Write otherwise, so the common short write costs no call.
  void Put(std::string_view bytes) {
    if (bytes.size() < Room()) {
      std::memcpy(roomNext_, bytes.data(), bytes.size());
      roomNext_ += bytes.size();
      return;
    }
    Write(bytes);
  }
  // Puts `first` and then `second`, through WritePair when they do not fit together.
  void PutPair(std::string_view first, std::string_view second) {
    if (first.size() + second.size() < Room()) {
      std::memcpy(roomNext_, first.data(), first.size());
      roomNext_ += first.size();
      std::memcpy(roomNext_, second.data(), second.size());
      roomNext_ += second.size();
      return;
    }
    WritePair(first, second);
  }

 protected:
  // The free part of a device's output block, [roomNext_, roomEnd_), which Put fills and the
  // device empties at its flush. A device without such a block leaves both null, and every
  // write goes through its Write.
  char* roomNext_ = nullptr;
  char* roomEnd_ = nullptr;

 private:
  std::size_t Room() const { return static_cast<std::size_t>(roomEnd_ - roomNext_); }
};

// One text file opened for sequential reading, line by line.
class TextFileSource {
 public:
  virtual ~TextFileSource() = default;
  // Reads the next line without its terminator (CR LF or LF); false at end of file.
  virtual bool ReadLine(std::string& line) = 0;
  // Reads one typed line as ReadLine does, into `line`, which stays valid until the next read:
  // a view of the device's own input block where it has the line whole there, else of
  // `storage`, which then holds it.
  virtual bool ReadLineInPlace(std::string_view& line, std::string& storage) {
    if (!ReadLine(storage)) return false;
    line = storage;
    return true;
  }
  // The next ReadLine returns the first line again.
  virtual void Rewind() = 0;
};

// The files of the current directory, found by exact name.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing text file; nullptr if there is none of that name.
  virtual std::unique_ptr<TextFileSource> Open(std::string_view name) = 0;
};

// Ends the process (or, under test, the run) with exit status 0. Must not return.
using EndRunHandler = void (*)();

struct Platform {
  ConsoleDevice* console = nullptr;
  FileSystem* files = nullptr;
  EndRunHandler endRun = nullptr;
};

// Connects the console units to the platform, disconnects every file unit and resets the
// console state: the start of a run.
void ConnectPlatform(const Platform& platform);

// The platform of the real machine: standard input and output, the current directory and
// process exit. Lives for the whole process.
Platform SystemPlatform();

}  // namespace dialgp
