// Files replaced together: all of them with their previous texts kept as NAME~, or, with a
// fault at any step for any file, none, every file and every NAME~ as it was and no
// temporary file left behind.
#include "stations/file_set_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace dialgp {
namespace {

namespace fs = std::filesystem;
using testing::ScratchFolder;

// The names in the folder, hidden temporary files included.
std::set<std::string> Names(const ScratchFolder& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder.path())) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Three files as an import meets them: one with an older NAME~ beside it, one without, and
// one that does not exist yet.
struct Folder {
  ScratchFolder scratch;
  std::vector<FileReplacement> files;

  Folder() {
    scratch.Write("FWGS84.", "wgs84 before\r\n");
    scratch.Write("FWGS84.~", "wgs84 older\r\n");
    scratch.Write("FWGS72.", "wgs72 before\r\n");
    files = {{scratch.path() / "FWGS84.", "wgs84 before\r\n", "wgs84 after\r\n"},
             {scratch.path() / "FWGS72.", "wgs72 before\r\n", "wgs72 after\r\n"},
             {scratch.path() / "FNAD.", std::nullopt, "nad after\r\n"}};
  }

  void ExpectUnchanged() const {
    EXPECT_EQ(Names(scratch), (std::set<std::string>{"FWGS84.", "FWGS84.~", "FWGS72."}));
    EXPECT_EQ(scratch.Read("FWGS84."), "wgs84 before\r\n");
    EXPECT_EQ(scratch.Read("FWGS84.~"), "wgs84 older\r\n");
    EXPECT_EQ(scratch.Read("FWGS72."), "wgs72 before\r\n");
  }
};

TEST(FileSetReplacement, ReplacesEveryFileAndKeepsEachPreviousOne) {
  const Folder folder;
  std::string message;
  ASSERT_TRUE(ReplaceFilesTogether(folder.files, message)) << message;
  EXPECT_EQ(Names(folder.scratch),
            (std::set<std::string>{"FWGS84.", "FWGS84.~", "FWGS72.", "FWGS72.~", "FNAD."}));
  EXPECT_EQ(folder.scratch.Read("FWGS84."), "wgs84 after\r\n");
  EXPECT_EQ(folder.scratch.Read("FWGS84.~"), "wgs84 before\r\n");
  EXPECT_EQ(folder.scratch.Read("FWGS72."), "wgs72 after\r\n");
  EXPECT_EQ(folder.scratch.Read("FWGS72.~"), "wgs72 before\r\n");
  EXPECT_EQ(folder.scratch.Read("FNAD."), "nad after\r\n");
}

// A replaced file keeps its permissions, and one that is a symbolic link stays a link to the
// file it names, which takes the new text.
TEST(FileSetReplacement, KeepsPermissionsAndLinks) {
  const ScratchFolder folder;
  const ScratchFolder elsewhere;
  folder.Write("FWGS84.", "wgs84 before\r\n");
  fs::permissions(folder.path() / "FWGS84.", fs::perms::owner_read | fs::perms::owner_write);
  elsewhere.Write("FWGS72.", "wgs72 before\r\n");
  fs::create_symlink(elsewhere.path() / "FWGS72.", folder.path() / "FWGS72.");
  const std::vector<FileReplacement> files{
      {folder.path() / "FWGS84.", "wgs84 before\r\n", "wgs84 after\r\n"},
      {folder.path() / "FWGS72.", "wgs72 before\r\n", "wgs72 after\r\n"}};
  std::string message;
  ASSERT_TRUE(ReplaceFilesTogether(files, message)) << message;
  EXPECT_EQ(fs::status(folder.path() / "FWGS84.").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_symlink(folder.path() / "FWGS72."));
  EXPECT_EQ(elsewhere.Read("FWGS72."), "wgs72 after\r\n");
  EXPECT_EQ(folder.Read("FWGS72.~"), "wgs72 before\r\n");
}

TEST(FileSetReplacement, AFaultAtAnyStepLeavesEveryFileAsItWas) {
  struct Step {
    ReplacementStep step;
    const char* name;
    const char* message;  // what the message ends with
  };
  const Step steps[] = {
      {ReplacementStep::WriteNew, "writing a new file", "; no file was changed"},
      {ReplacementStep::WriteKept, "writing a previous file", "; no file was changed"},
      {ReplacementStep::KeepPrevious, "keeping a previous file",
       "; every file was put back as it was"},
      {ReplacementStep::PutInPlace, "putting a new file in place",
       "; every file was put back as it was"},
  };
  for (const Step& step : steps) {
    for (std::size_t file = 0; file < 3; ++file) {
      // FNAD. did not exist: it has no previous file to keep.
      const bool kept = step.step == ReplacementStep::WriteKept ||
                        step.step == ReplacementStep::KeepPrevious;
      if (kept && file == 2) continue;
      SCOPED_TRACE(std::string(step.name) + ", file " + std::to_string(file));
      const Folder folder;
      std::string message;
      EXPECT_FALSE(ReplaceFilesTogether(
          folder.files, message,
          [&](ReplacementStep at, std::size_t index) { return at == step.step && index == file; }));
      EXPECT_TRUE(message.ends_with(step.message)) << message;
      folder.ExpectUnchanged();
    }
  }
}

// Found by trying it: a folder where a previous file is to be kept was met only after the
// first file had been replaced.
TEST(FileSetReplacement, AFolderInTheWayOfAKeptFileChangesNothing) {
  const Folder folder;
  fs::create_directory(folder.scratch.path() / "FWGS72.~");
  std::string message;
  EXPECT_FALSE(ReplaceFilesTogether(folder.files, message));
  EXPECT_NE(message.find("FWGS72.~: is in the way"), std::string::npos) << message;
  fs::remove(folder.scratch.path() / "FWGS72.~");
  folder.ExpectUnchanged();
}

}  // namespace
}  // namespace dialgp
