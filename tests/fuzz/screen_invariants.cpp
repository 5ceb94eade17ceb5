// The properties every screen of a fuzzed run must have.
#include "tests/fuzz/screen_invariants.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace dialgp::fuzz {
namespace {

// This text carries its own CR LF, so a match at the end of the screen also covers the final line
// end.
constexpr std::string_view kStopText = "Stop - Program terminated.\r\n";
constexpr std::string_view kReportStart = "\r\n? Error: ";
constexpr std::string_view kLocationLineStart = "PC =";

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char LowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `word` is folded, so `lower` must already be in lower case.
bool EqualsIgnoringCase(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (LowerCase(word[i]) != lower[i]) return false;
  }
  return true;
}

// Shows control bytes of the screen as escapes, so a broken line structure can be read.
std::string Printable(std::string_view screen) {
  std::string text;
  for (char c : screen) {
    switch (c) {
      case '\r':
        text += "\\r";
        break;
      case '\n':
        // The real line break after the escape keeps the dump split into the screen's own lines.
        text += "\\n\n";
        break;
      case '\f':
        text += "\\f";
        break;
      case '\b':
        text += "\\b";
        break;
      default:
        text += c;
    }
  }
  return text;
}

}  // namespace

void Require(bool holds, std::string_view property, std::string_view screen) {
  if (holds) return;
  // A string_view need not end in a null, so its length is passed as the precision.
  std::fprintf(stderr, "fuzz property broken: %.*s\n--- screen ---\n%s\n--- end ---\n",
               static_cast<int>(property.size()), property.data(), Printable(screen).c_str());
  std::abort();
}

void CheckLineStructure(std::string_view screen, std::size_t lineLimit) {
  for (std::size_t i = 0; i < screen.size(); ++i) {
    if (screen[i] != '\n') continue;
    const bool afterCr = i >= 1 && screen[i - 1] == '\r';
    // In CR LF LF the second LF has LF one back and CR two back, and passes; a third LF has LF in
    // both places and fails.
    const bool emptyLine = i >= 2 && screen[i - 1] == '\n' && screen[i - 2] == '\r';
    Require(afterCr || emptyLine, "every LF follows a CR (or CR LF, for an empty line)", screen);
  }
  // The size test comes first because on a shorter screen the subtraction would wrap and substr
  // would throw.
  Require(screen.size() >= 2 && screen.substr(screen.size() - 2) == "\r\n",
          "the screen ends with CR LF", screen);
  std::size_t stretch = 0;
  for (char c : screen) {
    // Every byte except CR and LF counts as one column, form feeds and backspaces included.
    stretch = (c == '\r' || c == '\n') ? 0 : stretch + 1;
    Require(stretch <= lineLimit, "no screen line is wider than its record allows", screen);
  }
}

void CheckRunEnd(const FuzzRun& run, int inputLines) {
  const std::string_view screen = run.output;
  Require(run.ended, "the run ends through the stop or the report", screen);
  const bool stopped = screen.ends_with(kStopText);
  bool reported = false;
  if (!stopped) {
    const std::size_t report = screen.rfind(kReportStart);
    // Starting three from the end skips the closing CR LF: on a 20-character screen that pair is
    // at 18 and the search begins at 17, so it finds the break before the last line.
    const std::size_t lastLine = screen.rfind("\r\n", screen.size() - 3);
    reported = report != std::string_view::npos && lastLine != std::string_view::npos &&
               screen.substr(lastLine + 2).starts_with(kLocationLineStart);
  }
  Require(stopped || reported, "the stop text or the report is the last thing shown", screen);
  Require(run.reads <= inputLines + 1, "no more console reads than input lines plus one", screen);
}

void CheckNoNonNumberText(std::string_view screen) {
  std::size_t start = 0;
  while (start < screen.size()) {
    while (start < screen.size() && !IsLetter(screen[start])) ++start;
    std::size_t end = start;
    while (end < screen.size() && IsLetter(screen[end])) ++end;
    // Whole runs of letters are compared, so "-nan(" yields "nan" while "information" stays one
    // word. After trailing non-letters the word is empty, matches nothing, and the loop ends.
    const std::string_view word = screen.substr(start, end - start);
    Require(!EqualsIgnoringCase(word, "nan") && !EqualsIgnoringCase(word, "inf") &&
                !EqualsIgnoringCase(word, "infinity"),
            "no NaN or infinity text on the screen", screen);
    start = end;
  }
}

}  // namespace dialgp::fuzz
