// A folder of a test's or a benchmark's own under the temporary folder, removed with the
// object, to run the program in: files written and read by name, and copies of the
// transmitter files of a data folder.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace dialgp::testing {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dialgp_XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    path_ = pattern;
  }
  // A folder holding copies of the three datums' transmitter files of `dataFolder`.
  explicit ScratchFolder(const std::filesystem::path& dataFolder) : ScratchFolder() {
    CopyTransmitterFiles(dataFolder);
  }
  ~ScratchFolder() { std::filesystem::remove_all(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  std::filesystem::path Write(const std::string& name, const std::string& text) const {
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Copies the three datums' transmitter files of `dataFolder` here.
  void CopyTransmitterFiles(const std::filesystem::path& dataFolder) const {
    for (const char* name : {"FWGS72.", "FNAD.", "FWGS84."}) {
      std::filesystem::copy_file(dataFolder / name, path_ / name);
    }
  }

 private:
  std::filesystem::path path_;
};

}  // namespace dialgp::testing
