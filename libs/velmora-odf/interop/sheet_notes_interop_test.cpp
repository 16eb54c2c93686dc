// Comments LibreOffice shows at all times and ones it shows under the pointer, with their
// authors, through our untouched ods and xlsx saves and between the two: LibreOffice shows each
// as it did.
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

// The comments of LibreOffice's xlsx of the file.
std::string notes_seen(const fs::path& dir, const std::string& file) {
  if (!convert(dir, "xlsx", {file})) return "soffice failed";
  const fs::path xlsx = dir / "out" / (fs::path(file).stem().string() + ".xlsx");
  return run(std::string(velmora_test::kPython) + " " + (kHere / "sheet_notes_dump.py").string() + " '" + xlsx.string() +
             "' 2>&1");
}

TEST(SheetNotesInterop, ShownCommentsStayShownThroughOdsAndXlsxSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("sheet-notes");
  ASSERT_FALSE(libreoffice_made(dir, kHere / "sheet_notes.fods", "lo", "ods").empty());

  const std::string expected =
      "A1 'Ayla' 'Shown note' shown\n"
      "C1 'Bo' 'Hidden note' hidden\n"
      "B2 '' 'Shown on an empty cell' shown\n";
  ASSERT_EQ(notes_seen(dir, "lo.ods"), expected);

  // LibreOffice reads no author from an xlsx, its own neither; openpyxl reads ours.
  const std::string unnamed =
      "A1 '' 'Shown note' shown\n"
      "C1 '' 'Hidden note' hidden\n"
      "B2 '' 'Shown on an empty cell' shown\n";
  // A note nobody named is the program's in an xlsx.
  const std::string ours =
      "A1 'Ayla' 'Shown note' shown\n"
      "C1 'Bo' 'Hidden note' hidden\n"
      "B2 'Velmora' 'Shown on an empty cell' shown\n";
  const struct {
    std::vector<const char*> saves;
    std::string seen;   // LibreOffice's reading of the last save
    std::string xlsx;   // openpyxl's of the last save, an xlsx; empty for an ods
  } cases[] = {
      {{"a.ods"}, expected, ""},
      {{"c.ods", "c2.ods"}, expected, ""},
      {{"b.xlsx"}, unnamed, ours},
      {{"d.xlsx", "d.ods"}, ours, ""},
      {{"e.xlsx", "e2.xlsx"}, unnamed, ours},
  };
  for (const auto& c : cases) {
    fs::path file = dir / "lo.ods";
    std::string way = "lo.ods";
    for (const char* save : c.saves) {
      const Workbook wb = read_either(file);
      file = dir / save;
      save_as(wb, file);
      way += std::string(" -> ") + save;
    }
    if (!c.xlsx.empty()) {
      EXPECT_EQ(run(std::string(velmora_test::kPython) + " " + (kHere / "sheet_notes_dump.py").string() + " '" + file.string() +
                    "' 2>&1"),
                c.xlsx)
          << way;
    }
    fs::create_directories(dir / "again");
    fs::copy_file(file, dir / "again" / file.filename(), fs::copy_options::overwrite_existing);
    EXPECT_EQ(notes_seen(dir / "again", file.filename().string()), c.seen) << way;
  }
}

}  // namespace
