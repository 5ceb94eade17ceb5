// The platform beneath the record facility: the console device, the file system of the
// current directory and the end of the process. The program connects the real ones at start;
// tests connect fakes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace dialgp {

// How the read of a line ended: the whole line taken, only its first characters (the rest
// still unread), or no line because the input has ended.
enum class LineRead { Whole, Cut, EndOfInput };

// The console as the operating system presents it: typed lines in, screen bytes out.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;
  // Reads the next typed line without its terminator (LF, or CR LF) into `line`, keeping at
  // most `limit` characters: Whole when the line has no more, Cut when it has (then `line`
  // holds the first `limit` and the rest waits for SkipRestOfLine), EndOfInput at the end of
  // console input. Output still buffered is shown before the user is asked to type; the
  // characters taken appear on the screen, followed by CR LF when the line was whole.
  virtual LineRead ReadLine(std::string& line, std::size_t limit) = 0;
  // Passes over the rest of a cut line and its end, holding none of it: the rest appears on
  // the screen, then CR LF.
  virtual void SkipRestOfLine() = 0;
  // Writes bytes to the screen (buffered).
  virtual void Write(std::string_view bytes) = 0;
  // Shows everything written so far.
  virtual void Flush() = 0;
};

// One text file opened for sequential reading, line by line.
class TextFileSource {
 public:
  virtual ~TextFileSource() = default;
  // Reads the next line without its terminator (CR LF or LF) into `line`, keeping at most its
  // first `limit` characters; the rest of a longer line is passed over. False at end of file.
  virtual bool ReadLine(std::string& line, std::size_t limit) = 0;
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

// The files of one folder of the real machine, found by exact name as in the current
// directory: a name holding a "/" names no file.
std::unique_ptr<FileSystem> FolderFileSystem(const std::string& folder);

}  // namespace dialgp
