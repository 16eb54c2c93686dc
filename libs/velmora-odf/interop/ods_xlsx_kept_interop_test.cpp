// A sheet's password and its frozen panes' scroll position between ods and xlsx: what a file of
// one kind gave comes out of a save in the other, as openpyxl and LibreOffice read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interop_util.h"
#include "sheet_saves.h"
#include "test_needs.h"

namespace {

using namespace velmora_odf::interop;
using velmora_model::calc::Workbook;

const fs::path kScripts = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";

// What openpyxl reads of the sheets' panes and passwords (xlsx_kept_dump.py), notes left out.
std::string facts(const fs::path& xlsx) {
  const std::string out = run(std::string(velmora_test::kPython) + " " + (kScripts / "xlsx_kept_dump.py").string() + " '" +
                              xlsx.string() + "'");
  std::string kept;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = std::min(out.find('\n', at), out.size());
    const std::string line = out.substr(at, end - at + 1);
    if (line.starts_with("pane ") || line.starts_with("protected ")) kept += line;
    at = end + 1;
  }
  return kept;
}


// The password's hash LibreOffice keeps in an ods for the other program's "secret".
constexpr const char* kKey = "table:protection-key=\"BMfVQ/9GAnqCB7e3XfaI6KERwLc=\"";

// Each way: the file (openpyxl's xlsx, or LibreOffice's ods of it), then the saves of ours it goes
// through, the last one an xlsx; and what openpyxl reads of that.
TEST(OdsXlsxKeptInterop, PasswordAndPaneScrollSurviveSavesBetweenOdsAndXlsx) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("ods-xlsx-kept");
  run(std::string(velmora_test::kPython) + " " + (kScripts / "xlsx_kept_make.py").string() + " '" + (dir / "made.xlsx").string() + "'");
  ASSERT_TRUE(convert(dir, "ods", {"made.xlsx"}));
  fs::rename(dir / "out" / "made.ods", dir / "made.ods");
  ASSERT_NE(slurp(dir / "made.ods").size(), 0u);
  const std::string both = "pane Data frozen 1.0 2.0 C20\nprotected Data True DAA7\n";
  ASSERT_EQ(facts(dir / "made.xlsx"), both);
  const struct {
    const char* from;
    std::vector<const char*> saves;
    std::string expected;
  } cases[] = {
      {"made.xlsx", {"a.ods", "a.xlsx"}, both},
      // LibreOffice keeps no panes in an ods it makes without a window.
      {"made.ods", {"b.xlsx"}, "protected Data True DAA7\n"},
      {"made.ods", {"c.ods", "c.xlsx"}, "protected Data True DAA7\n"},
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
    EXPECT_EQ(facts(file), c.expected) << way;
  }
  // LibreOffice reads the password of our ods as the one it keeps itself.
  ASSERT_TRUE(convert(dir, "fods", {"a.ods"}));
  EXPECT_NE(slurp(dir / "out" / "a.fods").find(kKey), std::string::npos);
}

// The links of an xlsx's cells, which LibreOffice keeps in the cells' styles of the ods it makes
// where the cell holds a number: our read of that ods keeps them, an xlsx save of ours holds them
// for openpyxl, as does LibreOffice's own xlsx of the ods, and LibreOffice finds them in our ods.
TEST(OdsXlsxKeptInterop, CellLinksAnOdsKeepsInStylesSurviveAnXlsxSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("ods-style-links");
  const std::string python = velmora_test::kPython;
  run(python + " -c \"import sys, openpyxl\nwb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Data'\n"
               "ws['A1'] = 12; ws['A1'].hyperlink = 'https://example.com/number'\n"
               "ws['B2'] = 'words'; ws['B2'].hyperlink = 'https://example.com/words'\nws['C3'] = 'plain'\n"
               "wb.save(sys.argv[1])\" '" + (dir / "made.xlsx").string() + "'");
  ASSERT_TRUE(convert(dir, "ods", {"made.xlsx"}));
  fs::rename(dir / "out" / "made.ods", dir / "made.ods");
  ASSERT_NE(run("unzip -p '" + (dir / "made.ods").string() + "' content.xml").find("<style:hyperlink"), std::string::npos);
  const auto links = [&](const fs::path& xlsx) {
    return run(python + " -c \"import sys, openpyxl\nws = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "print(sorted((c.coordinate, c.hyperlink.target) for r in ws.iter_rows() for c in r if c.hyperlink))\" '" +
               xlsx.string() + "'");
  };
  const std::string both = "[('A1', 'https://example.com/number'), ('B2', 'https://example.com/words')]\n";
  ASSERT_TRUE(convert(dir, "xlsx", {"made.ods"}));
  ASSERT_EQ(links(dir / "out" / "made.xlsx"), both);
  save_as(read_either(dir / "made.ods"), dir / "ours.xlsx");
  EXPECT_EQ(links(dir / "ours.xlsx"), both);
  // Our ods saves of the ods and of the xlsx: LibreOffice finds both links there, the number's too.
  for (const char* from : {"made.ods", "made.xlsx"}) {
    SCOPED_TRACE(from);
    const fs::path again = dir / (std::string("again-") + from);
    fs::create_directories(again / "out");
    save_as(read_either(dir / from), again / "ours.ods");
    ASSERT_TRUE(convert(again, "xlsx", {"ours.ods"}));
    EXPECT_EQ(links(again / "out" / "ours.xlsx"), both);
  }
}

}  // namespace
