// The README's examples of the batch commands, run as printed: the file each `cat` shows and
// the output each `dialgp` command shows, byte for byte.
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

// Each block after a marker: "$ cat NAME" and the file's lines, then "$ dialgp ARGS" and the
// output's lines, up to the closing fence.
std::vector<Example> ReadExamples() {
  std::ifstream readme(fs::path(DIALGP_SOURCE_DIR) / "README.md");
  std::vector<Example> examples;
  std::string line;
  while (std::getline(readme, line)) {
    if (line.rfind(kMarker, 0) != 0) continue;
    std::getline(readme, line);  // the opening fence
    Example& example = examples.emplace_back();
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
  }
  return examples;
}

TEST(ReadmeExample, RunsAsPrinted) {
  const std::vector<Example> examples = ReadExamples();
  ASSERT_GE(examples.size(), 2u) << "the README's marked examples are missing";
  for (const Example& example : examples) {
    SCOPED_TRACE(example.fileName);
    ASSERT_FALSE(example.fileName.empty()) << "no file in a marked example";
    ASSERT_FALSE(example.arguments.empty());
    const ScratchFolder folder(fs::path(DIALGP_SOURCE_DIR) / "data");
    folder.Write(example.fileName, example.fileText);
    const CommandRun run = RunDialgpCommand(example.arguments, "", folder.path());
    EXPECT_EQ(run.exitStatus, 0) << run.errors;
    EXPECT_EQ(run.output, example.output);
    EXPECT_EQ(run.errors, "");
  }
}

}  // namespace
}  // namespace dialgp::testing
