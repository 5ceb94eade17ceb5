// The dialogue on the shipped transmitter files: station setup finds every two neighbouring
// secondaries of every chain asked in letter order, on every datum whose file holds the
// chain, and command 3 there gives the readings that `dialgp readings` gives for the same
// chain and pairs. The search runs forward from the master, so a file whose secondaries stood
// out of letter order would answer " SLAVE NOT FOUND".
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_binary.h"
#include "tests/support/scratch_folder.h"

namespace dialgp::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kShippedData = fs::path(DIALGP_SOURCE_DIR) / "data";

struct DatumFile {
  const char* file;
  const char* answer;  // the dialogue's datum number
  const char* option;  // the batch commands' --datum
};
constexpr DatumFile kDatumFiles[] = {
    {"FWGS72.", "1", "wgs72"}, {"FNAD.", "2", "nad"}, {"FWGS84.", "3", "wgs84"}};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A chain of a file as its records stand: the GRI, the master's whole degrees (north and
// east positive) and the secondaries' letters in file order.
struct FileChain {
  std::string gri;
  int latitude = 0;
  int longitude = 0;
  std::string letters;
};

std::vector<FileChain> ChainsOf(const std::string& text) {
  std::vector<FileChain> chains;
  for (const std::string& line : Lines(text)) {
    const std::string gri = line.substr(1, 4);
    if (chains.empty() || chains.back().gri != gri) {
      FileChain& chain = chains.emplace_back();
      chain.gri = gri;
      chain.latitude = std::atoi(line.substr(6, 3).c_str()) * (line[17] == 'S' ? -1 : 1);
      chain.longitude = std::atoi(line.substr(19, 3).c_str()) * (line[30] == 'E' ? 1 : -1);
    } else {
      chains.back().letters += line[5];
    }
  }
  return chains;
}

TEST(ShippedChainsDialogue, FindsEveryTwoNeighbouringSecondariesAskedInLetterOrder) {
  const ScratchFolder folder(kShippedData);
  for (const DatumFile& datum : kDatumFiles) {
    SCOPED_TRACE(datum.file);
    // One session per datum: each pair choice set up, command 3 a degree south of its
    // master, then the next setup.
    std::string session;
    std::string positions = "lat,lon,gri,pair1,pair2\n";
    std::vector<std::string> asked;
    for (const FileChain& chain : ChainsOf(folder.Read(datum.file))) {
      for (std::size_t i = 0; i + 1 < chain.letters.size(); ++i) {
        const char first = chain.letters[i];
        const char second = chain.letters[i + 1];
        EXPECT_LT(first, second) << chain.gri;
        const int latitude = chain.latitude - 1;
        char position[96];
        std::snprintf(position, sizeof position, "%02d\n00\n0000\n%c\n%03d\n00\n0000\n%c\n",
                      std::abs(latitude), latitude < 0 ? 'S' : 'N', std::abs(chain.longitude),
                      chain.longitude < 0 ? 'W' : 'E');
        session += std::string(session.empty() ? "" : "1\n") + datum.answer + "\n1\n" +
                   chain.gri + first + "\n" + chain.gri + second + "\n3\n" + position;
        positions += std::to_string(latitude) + "," + std::to_string(chain.longitude) + "," +
                     chain.gri + "," + first + "," + second + "\n";
        asked.push_back(chain.gri + " " + first + second);
      }
    }
    ASSERT_FALSE(asked.empty());
    session += "4\n";

    const BinaryRun dialogue = RunDialgp(session, folder.path());
    EXPECT_EQ(dialogue.exitStatus, 0);
    EXPECT_EQ(dialogue.output.find("NOT FOUND"), std::string::npos) << dialogue.output;
    EXPECT_EQ(dialogue.output.find("ERROR"), std::string::npos);
    // Each command 3's answer line: the position, then the two readings.
    const std::vector<std::string> lines = Lines(dialogue.output);
    std::vector<std::vector<double>> shown;
    for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
      if (lines[i].find("ENTER E=EAST") == std::string::npos) continue;
      std::istringstream words(lines[i + 2]);
      std::vector<double> numbers;
      for (std::string word; words >> word;) {
        if (word.find('.') != std::string::npos && word.find_first_of("NSEW") == word.npos) {
          numbers.push_back(std::stod(word));
        }
      }
      shown.push_back(numbers);
    }
    ASSERT_EQ(shown.size(), asked.size()) << dialogue.output;

    // The widest reception, so that a position beyond 2000 km of a station still reads.
    const CommandRun batch = RunDialgpCommand(
        {"readings", "--datum", datum.option, "--range", "10000", "-"}, positions, folder.path());
    ASSERT_EQ(batch.exitStatus, 0) << batch.errors;
    const std::vector<std::string> rows = Lines(batch.output);
    ASSERT_EQ(rows.size(), asked.size() + 1);
    for (std::size_t i = 0; i < asked.size(); ++i) {
      SCOPED_TRACE(asked[i]);
      double td1 = 0.0;
      double td2 = 0.0;
      ASSERT_EQ(std::sscanf(rows[i + 1].c_str(), "%*[^,],%*[^,],%*[^,],%*[^,],%*[^,],%lf,%lf",
                            &td1, &td2),
                2)
          << rows[i + 1];
      ASSERT_EQ(shown[i].size(), 2u) << lines.size();
      EXPECT_NEAR(shown[i][0], td1, 0.0101);
      EXPECT_NEAR(shown[i][1], td2, 0.0101);
    }
  }
}

}  // namespace
}  // namespace dialgp::testing
