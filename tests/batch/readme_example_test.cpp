// The README's example of the batch commands, run as printed: the file its `cat` shows and
// the output its `dialgp` command shows, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/scratch_folder.h"

namespace dialgp::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarker = "<!-- batch example:";

struct Example {
  std::string fileName;
  std::string fileText;
  std::vector<std::string> arguments;
  std::string output;
};

// The block after the marker: "$ cat NAME" and the file's lines, then "$ dialgp ARGS" and the
// output's lines, up to the closing fence.
Example ReadExample() {
  std::ifstream readme(fs::path(DIALGP_SOURCE_DIR) / "README.md");
  Example example;
  std::string line;
  while (std::getline(readme, line) && line.rfind(kMarker, 0) != 0) {
  }
  std::getline(readme, line);  // the opening fence
  std::string* into = nullptr;
  while (std::getline(readme, line) && line != "```") {
    if (line.rfind("$ cat ", 0) == 0) {
      example.fileName = line.substr(6);
      into = &example.fileText;
    } else if (line.rfind("$ dialgp ", 0) == 0) {
      std::istringstream words(line.substr(9));
      for (std::string word; words >> word;) example.arguments.push_back(word);
      into = &example.output;
    } else if (into != nullptr) {
      *into += line + "\n";
    }
  }
  return example;
}

TEST(ReadmeExample, RunsAsPrinted) {
  const Example example = ReadExample();
  ASSERT_FALSE(example.fileName.empty()) << "no example found after the marker";
  ASSERT_FALSE(example.arguments.empty());
  const ScratchFolder folder(fs::path(DIALGP_SOURCE_DIR) / "data");
  folder.Write(example.fileName, example.fileText);
  const CommandRun run = RunDialgpCommand(example.arguments, "", folder.path());
  EXPECT_EQ(run.exitStatus, 0) << run.errors;
  EXPECT_EQ(run.output, example.output);
  EXPECT_EQ(run.errors, "");
}

}  // namespace
}  // namespace dialgp::testing
