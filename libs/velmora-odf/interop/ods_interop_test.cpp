// LibreOffice opens what the ods writer writes and shows the same values, also for a file first
// read from LibreOffice and saved again with its preserved parts. Needs soffice (label interop).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ods/ods_csv_compare.h"
#include "velmora/formula/engine.h"
#include "velmora/odf/ods.h"

namespace velmora_odf::ods {
namespace {

namespace fs = std::filesystem;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellValue;

const fs::path kFixtures = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/tests/ods/fixtures";

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

CellEntry cell(std::uint32_t row, std::uint32_t col, CellValue v, std::string raw) {
  CellEntry e;
  e.row = row;
  e.col = col;
  e.value = std::move(v);
  e.raw = std::move(raw);
  if (e.raw.starts_with("=")) e.formula = e.raw;
  return e;
}

TEST(OdsInterop, LibreOfficeReadsBackOurValues) {
  if (std::system("command -v soffice >/dev/null 2>&1") != 0) GTEST_SKIP() << "soffice is not installed";
  const fs::path dir = fs::temp_directory_path() / ("velmora-ods-interop-" + std::to_string(::getpid()));
  fs::create_directories(dir / "out");

  Workbook ours;
  Sheet a = Sheet::blank("sheet-1", "Values");
  a.cells.push_back(cell(0, 0, CellValue::from_number(1.5), "1.5"));
  a.cells.push_back(cell(0, 1, CellValue::from_text("a \"quoted\" <text> & more"), "a \"quoted\" <text> & more"));
  a.cells.push_back(cell(0, 2, CellValue::from_bool(true), "TRUE"));
  a.cells.push_back(cell(0, 3, CellValue{}, "=A1*4+Other!A1"));
  a.cells.push_back(cell(1, 0, CellValue::from_number(0.1), "0.1"));
  a.cells.push_back(cell(1, 1, CellValue::from_number(-123456789.25), "-123456789.25"));
  a.cells.push_back(cell(1, 2, CellValue{}, "=SUM(A1:A2)"));
  a.cells.push_back(cell(1, 3, CellValue{}, "=IF(A1>1,\"big\",\"small\")"));
  a.cells.push_back(cell(1500, 0, CellValue::from_number(7), "7"));        // past 1,000 rows
  a.cells.push_back(cell(1500, 300, CellValue::from_text("far"), "far"));  // past 256 columns
  a.merges.push_back({0, 0, 0, 1});
  a.comments["1:0"] = "note";
  a.freeze_rows = 1;
  Sheet b = Sheet::blank("sheet-2", "Other");
  b.cells.push_back(cell(0, 0, CellValue::from_number(10), "10"));
  ours.sheets = {a, b};
  auto written = write_ods(ours);
  ASSERT_TRUE(written.ok());
  spit(dir / "ours.ods", *written);

  auto lo = read_ods(slurp(kFixtures / "lo_mixed.ods"));
  ASSERT_TRUE(lo.ok());
  ASSERT_FALSE(lo->passthrough.empty());
  auto resaved = write_ods(*lo);
  ASSERT_TRUE(resaved.ok());
  spit(dir / "resaved.ods", *resaved);

  const std::string command = "cd '" + dir.string() + "' && timeout 300 soffice --headless -env:UserInstallation=file://" +
                              (dir / "profile").string() +
                              " --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1'"
                              " --outdir out ours.ods resaved.ods >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);

  auto check = [&](const std::string& file, const Workbook& wb) {
    Workbook expected = wb;
    velmora_formula::engine::recalculate_workbook(expected);
    for (const auto& sheet : expected.sheets) {
      fs::path csv = dir / "out" / (file + "-" + sheet.name + ".csv");
      ASSERT_TRUE(fs::exists(csv)) << csv;
      auto diffs = testing::compare_with_csv(sheet, slurp(csv));
      EXPECT_TRUE(diffs.empty()) << file << "/" << sheet.name << ": " << ::testing::PrintToString(diffs);
    }
  };
  check("ours", ours);
  check("resaved", *lo);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::ods
