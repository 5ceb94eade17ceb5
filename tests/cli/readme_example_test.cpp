// The README's examples of the batch commands, run as printed in one folder each: the files
// each `cat` shows and the output each `dialgp` command shows, byte for byte.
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

// One line of a block: "$ cat NAME" and the file's lines, or "$ dialgp ARGS" and the output's
// lines.
struct Step {
  std::string fileName;             // a file the block shows, written before the next step
  std::vector<std::string> arguments;  // or a command it runs, in the same folder
  std::string text;                 // the file's text or the command's output
};
using Example = std::vector<Step>;

// Each block after a marker, up to the closing fence.
std::vector<Example> ReadExamples() {
  std::ifstream readme(fs::path(DIALGP_SOURCE_DIR) / "README.md");
  std::vector<Example> examples;
  std::string line;
  while (std::getline(readme, line)) {
    if (line.rfind(kMarker, 0) != 0) continue;
    std::getline(readme, line);  // the opening fence
    Example& example = examples.emplace_back();
    while (std::getline(readme, line) && line != "```") {
      if (line.rfind("$ cat ", 0) == 0) {
        example.push_back({line.substr(6), {}, {}});
      } else if (line.rfind("$ dialgp ", 0) == 0) {
        Step& step = example.emplace_back();
        std::istringstream words(line.substr(9));
        for (std::string word; words >> word;) step.arguments.push_back(word);
      } else if (!example.empty()) {
        example.back().text += line + "\n";
      }
    }
  }
  return examples;
}

TEST(ReadmeExample, RunsAsPrinted) {
  const std::vector<Example> examples = ReadExamples();
  ASSERT_GE(examples.size(), 3u) << "the README's marked examples are missing";
  for (const Example& example : examples) {
    ASSERT_FALSE(example.empty());
    SCOPED_TRACE(example.front().fileName);
    const ScratchFolder folder(fs::path(DIALGP_SOURCE_DIR) / "data");
    for (const Step& step : example) {
      if (!step.fileName.empty()) {
        folder.Write(step.fileName, step.text);
        continue;
      }
      SCOPED_TRACE(step.arguments.front());
      const CommandRun run = RunDialgpCommand(step.arguments, "", folder.path());
      EXPECT_EQ(run.exitStatus, 0) << run.errors;
      EXPECT_EQ(run.output, step.text);
      EXPECT_EQ(run.errors, "");
    }
  }
}

}  // namespace
}  // namespace dialgp::testing
