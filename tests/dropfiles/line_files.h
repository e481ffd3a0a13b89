/*
 * Loads drop files as lists of lines, gathers real samples by walking a fixture folder, and
 * compares two lists with all differences in one failure message. A test reads the file it wrote
 * back through these and sets the result against an edited copy of the input.
 */
#pragma once
// Line-by-line views of drop files for the reader and writer tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/line_text.h"
#include "support/temp_dir.h"

namespace linefiles {

using vt::LinesOf;

inline std::vector<std::string> FileLines(const std::string& path) { return LinesOf(vt::ReadFile(path)); }

// The real samples of one format folder, by path.
inline std::vector<std::filesystem::path> Samples(const std::string& folder) {
  std::vector<std::filesystem::path> out;
  // The walk goes into subfolders and gives no fixed order; a missing folder throws.
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(std::string(FIXTURES_DIR) + "/realworld/" + folder)) {
    if (e.is_regular_file()) out.push_back(e.path());
  }
  return out;
}

inline ::testing::AssertionResult SameLines(const std::vector<std::string>& actual,
                                            const std::vector<std::string>& expected) {
  bool ok = actual.size() == expected.size();
  std::string why =
      ok ? "" : "\n" + std::to_string(actual.size()) + " lines, expected " + std::to_string(expected.size());
  for (size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
    const std::string a = i < actual.size() ? actual[i] : "<none>";
    const std::string x = i < expected.size() ? expected[i] : "<none>";
    if (a != x) {
      ok = false;
      why += "\nline " + std::to_string(i + 1) + ": \"" + a + "\", expected \"" + x + "\"";
    }
  }
  return ok ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << why;
}

}  // namespace linefiles
