// The csv-spectrum cases (frontend/node_modules/csv-spectrum, a dev dependency of the front
// end) read through the CSV reader: the first record is the header, every later record must
// give the texts the case's JSON lists under those headers. Skipped when the package is not
// installed.
//
// Where our rules and the cases differ:
//
// | case                  | field                | why it is not compared                          |
// |-----------------------|----------------------|-------------------------------------------------|
// | location_coordinates  | Contact Phone Number | the case's JSON disagrees with its own CSV      |
// |                       |                      | (1234567890 against 2095257564)                 |
//
// Everything else agrees: quoted delimiters and line breaks, doubled quotes, CRLF kept inside
// quoted fields, a quote inside an unquoted field taken as a character, and "" read as an
// empty field (which makes no cell, so it compares as empty text).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "temp_dir.h"
#include "velmora/core/csv_io.h"
#include "velmora/json/tree.h"

namespace velmora_core::csv_io {
namespace {

namespace fs = std::filesystem;
using velmora_json::Content;

const std::set<std::pair<std::string, std::string>> kNotCompared = {
    {"location_coordinates", "Contact Phone Number"},
};

fs::path spectrum_dir() { return fs::path(VELMORA_SOURCE_DIR) / "frontend/node_modules/csv-spectrum"; }

TEST(CsvSpectrum, CasesReadAsListed) {
  const fs::path root = spectrum_dir();
  ASSERT_TRUE(fs::is_directory(root / "csvs")) << "csv-spectrum is not installed under " << root
                                               << ": scripts/setup installs it";
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(root / "csvs")) {
    const std::string name = entry.path().stem().string();
    SCOPED_TRACE(name);
    auto parsed = velmora_json::parse_content(testing::read_file(root / "json" / (name + ".json")));
    ASSERT_TRUE(parsed.ok()) << parsed.message();
    std::vector<Content> records;
    if (parsed.value().is_array()) {
      records = parsed.value().as_array();
    } else {
      records.push_back(parsed.value());
    }

    auto read = read_csv_workbook(testing::read_file(entry.path()), name + ".csv", false);
    ASSERT_TRUE(read.ok());
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> grid;
    std::uint32_t last_row = 0;
    for (const auto& cell : read.value().workbook.sheets.at(0).cells) {
      grid[{cell.row, cell.col}] = cell.raw;
      last_row = std::max(last_row, cell.row);
    }
    EXPECT_EQ(last_row, records.size()) << "one header record and one record per JSON entry";
    std::vector<std::string> headers;
    for (std::uint32_t col = 0; grid.count({0, col}) != 0; ++col) headers.push_back(grid[{0, col}]);

    for (std::size_t i = 0; i < records.size(); ++i) {
      for (const auto& [key, value] : records[i].as_object()) {
        if (kNotCompared.count({name, key}) != 0) continue;
        auto at = std::find(headers.begin(), headers.end(), key);
        ASSERT_NE(at, headers.end()) << key;
        const auto col = static_cast<std::uint32_t>(at - headers.begin());
        const std::pair<std::uint32_t, std::uint32_t> at_cell{static_cast<std::uint32_t>(i + 1), col};
        EXPECT_EQ(grid[at_cell], value.as_string()) << key;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 0);
}

// Open, save, open, save: the second save must equal the first for every case, in both
// dialects, so an untouched file never drifts.
TEST(CsvSpectrum, SavingTwiceIsByteStable) {
  const fs::path root = spectrum_dir();
  ASSERT_TRUE(fs::is_directory(root / "csvs")) << "csv-spectrum is not installed under " << root
                                               << ": scripts/setup installs it";
  for (const auto& entry : fs::directory_iterator(root / "csvs")) {
    const std::string bytes = testing::read_file(entry.path());
    for (const bool tab : {false, true}) {
      SCOPED_TRACE(entry.path().filename().string() + (tab ? " as tsv" : " as csv"));
      auto first = read_csv_workbook(bytes, "in.csv", tab);
      ASSERT_TRUE(first.ok());
      const char delimiter = tab ? '\t' : ',';
      auto saved = write_csv_bytes(first.value().workbook, delimiter);
      ASSERT_TRUE(saved.ok());
      auto second = read_csv_workbook(saved.value(), "in.csv", tab);
      ASSERT_TRUE(second.ok());
      auto saved_again = write_csv_bytes(second.value().workbook, delimiter);
      ASSERT_TRUE(saved_again.ok());
      EXPECT_EQ(saved_again.value(), saved.value());
    }
  }
}

}  // namespace
}  // namespace velmora_core::csv_io
