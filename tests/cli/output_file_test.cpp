// The output file: a target replaced only whole by Commit, left as it was by a failed run,
// no temporary file left behind, and the failures that can be seen told in one line.
#include "cli/output_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace dialgp {
namespace {

namespace fs = std::filesystem;

// A fresh folder for each test, removed at its end.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "dialgp-output-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // The names in the folder, the temporary files' included.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST_F(OutputFileTest, CommitReplacesTheTargetWhole) {
  const fs::path target = folder_ / "fixes.csv";
  Write(target, "old\n");
  {
    OutputFile output(target.string());
    ASSERT_TRUE(output.ok()) << output.message();
    output.stream() << "new\n";
    // Until the commit the target is as it was.
    EXPECT_EQ(Read(target), "old\n");
    EXPECT_EQ(Names().size(), 2u);
    EXPECT_TRUE(output.Commit()) << output.message();
  }
  EXPECT_EQ(Read(target), "new\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"fixes.csv"});
}

TEST_F(OutputFileTest, RunWithoutCommitLeavesTheTargetAsItWas) {
  const fs::path target = folder_ / "fixes.csv";
  Write(target, "old\n");
  {
    OutputFile output(target.string());
    ASSERT_TRUE(output.ok()) << output.message();
    output.stream() << std::string(200000, 'x');  // more than one buffer's worth
  }
  EXPECT_EQ(Read(target), "old\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"fixes.csv"});

  // And a new target is not created at all.
  { OutputFile output((folder_ / "new.csv").string()); }
  EXPECT_EQ(Names(), std::vector<std::string>{"fixes.csv"});
}

TEST_F(OutputFileTest, Permissions) {
  const mode_t previous = ::umask(027);
  const fs::path created = folder_ / "created.gpx";
  const fs::path replaced = folder_ / "replaced.gpx";
  Write(replaced, "old\n");
  ASSERT_EQ(::chmod(replaced.c_str(), 0604), 0);
  for (const fs::path& target : {created, replaced}) {
    OutputFile output(target.string());
    output.stream() << "new\n";
    EXPECT_TRUE(output.Commit()) << output.message();
  }
  ::umask(previous);
  struct stat info {};
  // A new file as open(2) would create it (0666 less the umask), not mkstemp's 0600.
  ASSERT_EQ(::stat(created.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // A replaced file keeps its permissions.
  ASSERT_EQ(::stat(replaced.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0604u);
}

TEST_F(OutputFileTest, LinkStaysLinkToTheReplacedFile) {
  const fs::path file = folder_ / "file.json";
  const fs::path link = folder_ / "link.json";
  Write(file, "old\n");
  fs::create_symlink(file.filename(), link);
  OutputFile output(link.string());
  output.stream() << "new\n";
  ASSERT_TRUE(output.Commit()) << output.message();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(file), "new\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"file.json", "link.json"}));
}

TEST_F(OutputFileTest, TargetThatCannotBeWritten) {
  Write(folder_ / "plain", "a file\n");
  fs::create_directory(folder_ / "folder");
  struct Case {
    const char* name;
    fs::path target;
    int error;
  };
  const Case cases[] = {
      {"a folder that does not exist", folder_ / "missing" / "out.csv", ENOENT},
      {"a file where a folder should be", folder_ / "plain" / "out.csv", ENOTDIR},
      {"a folder", folder_ / "folder", EISDIR},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    OutputFile output(row.target.string());
    EXPECT_FALSE(output.ok());
    EXPECT_EQ(output.message(),
              "cannot write " + row.target.string() + ": " + std::strerror(row.error));
    // Writes go nowhere, and the commit fails with the same message.
    output.stream() << "text\n";
    EXPECT_FALSE(output.Commit());
    EXPECT_EQ(output.message().find('\n'), std::string::npos);
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "plain"}));
}

// A device is written in place: /dev/full fails each write as a full disk would, and is still
// the device afterwards, not a plain file renamed over it.
TEST_F(OutputFileTest, FullDevice) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  {
    OutputFile output("/dev/full");
    ASSERT_TRUE(output.ok()) << output.message();
    output.stream() << std::string(100000, 'x');
    EXPECT_FALSE(output.Commit());
    EXPECT_EQ(output.message(), std::string("cannot write /dev/full: ") + std::strerror(ENOSPC));
  }
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

TEST_F(OutputFileTest, DashIsStandardOutput) {
  for (const char* path : {"-", ""}) {
    OutputFile output(path);
    EXPECT_TRUE(output.ok());
    EXPECT_EQ(&output.stream(), &std::cout);
    EXPECT_TRUE(output.Commit()) << output.message();
  }
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace dialgp
