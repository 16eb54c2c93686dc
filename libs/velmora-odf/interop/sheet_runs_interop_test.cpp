// Texts of several looks in one cell (raised, lowered, bold, coloured, larger), as LibreOffice
// writes them in an ods and an xlsx, through our untouched ods and xlsx saves: LibreOffice reads
// every run back with its look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interop_util.h"
#include "sheet_saves.h"
#include "test_needs.h"

namespace {

using namespace velmora_odf::interop;
using velmora_model::calc::Workbook;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

// The text cells of LibreOffice's xlsx of the file, with their runs' looks.
std::string runs_seen(const fs::path& dir, const std::string& file) {
  if (!convert(dir, "xlsx", {file})) return "soffice failed";
  const fs::path xlsx = dir / "out" / (fs::path(file).stem().string() + ".xlsx");
  return run(std::string(velmora_test::kPython) + " " + (kHere / "sheet_runs_dump.py").string() + " '" + xlsx.string() +
             "' 2>&1");
}

TEST(SheetRunsInterop, RunsOfACellKeepTheirLooksThroughOdsAndXlsxSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {}));
  const fs::path dir = scratch("sheet-runs");
  ASSERT_FALSE(libreoffice_made(dir, kHere / "sheet_runs.fods", "lo", "ods").empty());
  ASSERT_FALSE(libreoffice_made(dir, kHere / "sheet_runs.fods", "lo", "xlsx").empty());

  const std::string expected =
      "A1 x|2[sup]\n"
      "A2 H|2[sub]|O\n"
      "A3 bold[b]| and |red[#FF0000]\n"
      "A4 whole[sup]\n"
      "A5 one |two/[i][u][14pt]|three\n"
      "A6 plain\n";
  ASSERT_EQ(runs_seen(dir, "lo.ods"), expected);

  const struct {
    const char* from;
    std::vector<const char*> saves;
  } cases[] = {
      {"lo.ods", {"a.ods"}},
      {"lo.ods", {"b.xlsx"}},
      {"lo.xlsx", {"c.ods"}},
      {"lo.ods", {"d.xlsx", "d.ods"}},
      {"lo.ods", {"e.ods", "e.xlsx"}},
  };
  for (const auto& c : cases) {
    fs::path file = dir / c.from;
    std::string way = c.from;
    for (const char* save : c.saves) {
      const Workbook wb = read_either(file);
      file = dir / save;
      save_as(wb, file);
      way += std::string(" -> ") + save;
    }
    fs::create_directories(dir / "again");
    fs::copy_file(file, dir / "again" / file.filename(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(runs_seen(dir / "again", file.filename().string()), expected) << way;
  }
}

}  // namespace
