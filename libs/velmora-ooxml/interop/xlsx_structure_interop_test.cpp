// An xlsx saved untouched keeps the structure its cells do not show: filters, outline groups,
// empty comments, hidden sheets, column widths and the formatting runs inside cells. openpyxl
// reads the same from our save as from the original, and so does LibreOffice (its re-save of
// ours equals its re-save of the original).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;
using interop::quote;
using interop::read_file;
using interop::run;
using interop::write_file;

const fs::path kScripts = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-ooxml/interop";

fs::path scratch(const std::string& name) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "xlsx-structure-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// What openpyxl reads of the file's structure (xlsx_structure_dump.py).
std::string dump(const fs::path& file) {
  int status = -1;
  const std::string out =
      run(std::string(velmora_test::kPython) + " " + quote(kScripts / "xlsx_structure_dump.py") + " " + quote(file), &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

// LibreOffice's xlsx re-save of `file`, in a folder of its own.
fs::path libreoffice_resave(const fs::path& file, const std::string& name) {
  const fs::path out = file.parent_path() / ("lo-" + name);
  fs::create_directories(out);
  int status = -1;
  const std::string log = run("soffice -env:UserInstallation=file://" + (file.parent_path() / "profile").string() +
                                  " --headless --convert-to xlsx --outdir " + quote(out) + " " + quote(file),
                              &status);
  EXPECT_EQ(status, 0) << log;
  return out / file.filename();
}

// Our save of `from` without edits, as `to`.
void save_untouched(const fs::path& from, const fs::path& to) {
  auto read = read_xlsx(read_file(from));
  ASSERT_TRUE(read.ok()) << read.error().message();
  auto bytes = write_xlsx(read.value());
  ASSERT_TRUE(bytes.ok()) << bytes.error().message();
  fs::create_directories(to.parent_path());
  write_file(to, bytes.value());
}

// The original and our untouched save read alike in openpyxl and in LibreOffice.
void expect_kept(const fs::path& original) {
  const fs::path ours = original.parent_path() / "ours" / original.filename();
  save_untouched(original, ours);
  const std::string expected = dump(original);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(dump(ours), expected);
  EXPECT_EQ(dump(libreoffice_resave(ours, "ours")), dump(libreoffice_resave(original, "original")));
}

TEST(XlsxStructureInterop, FiltersOutlinesCommentsAndSheetStatesSurviveAnUntouchedSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("structure");
  int status = -1;
  const std::string log = run(std::string(velmora_test::kPython) + " " + quote(kScripts / "xlsx_structure_make.py") + " " +
                                  quote(dir / "book.xlsx"),
                              &status);
  ASSERT_EQ(status, 0) << log;
  expect_kept(dir / "book.xlsx");
}

// Made by hand with three column widths; LibreOffice saves it as xlsx with its own default font
// of 10 points, which the widths count the digits of.
constexpr const char* kWidths = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="co1" style:family="table-column"><style:table-column-properties style:column-width="1.5in"/></style:style>
 <style:style style:name="co2" style:family="table-column"><style:table-column-properties style:column-width="0.6in"/></style:style>
 <style:style style:name="co3" style:family="table-column"><style:table-column-properties style:column-width="3in"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Widths">
<table:table-column table:style-name="co1"/><table:table-column table:style-name="co2"/><table:table-column table:style-name="co3"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>wide</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>widest</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// LibreOffice's xlsx of a flat file `text`, as dir/name.xlsx.
fs::path made_by_libreoffice(const fs::path& dir, const std::string& name, const char* text) {
  fs::create_directories(dir / "made");
  write_file(dir / "made" / (name + ".fods"), text);
  const fs::path made = libreoffice_resave(dir / "made" / (name + ".fods"), "xlsx").parent_path() / (name + ".xlsx");
  EXPECT_TRUE(fs::exists(made)) << made;
  fs::rename(made, dir / (name + ".xlsx"));
  return dir / (name + ".xlsx");
}

// Two saves of ours give the widths the file had, in our model, in openpyxl and in LibreOffice.
TEST(XlsxStructureInterop, ColumnWidthsStayOverTwoSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("widths");
  const fs::path original = made_by_libreoffice(dir, "widths", kWidths);
  const fs::path once = dir / "once" / "widths.xlsx";
  const fs::path twice = dir / "twice" / "widths.xlsx";
  save_untouched(original, once);
  save_untouched(once, twice);
  auto first = read_xlsx(read_file(original));
  auto last = read_xlsx(read_file(twice));
  ASSERT_TRUE(first.ok() && last.ok());
  EXPECT_EQ(last->sheets.at(0).col_widths, first->sheets.at(0).col_widths);
  const std::string expected = dump(original);
  ASSERT_NE(expected.find("width Widths A"), std::string::npos) << expected;
  EXPECT_EQ(dump(once), expected);
  EXPECT_EQ(dump(twice), expected);
  EXPECT_EQ(dump(libreoffice_resave(twice, "twice")), dump(libreoffice_resave(original, "again")));
}

// Made by hand, saved as xlsx by LibreOffice: bold, coloured italic, superscript and subscript
// runs, and a plain cell with the same text as a cell of runs.
constexpr const char* kRuns = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 <style:style style:name="T2" style:family="text"><style:text-properties fo:font-style="italic" fo:color="#c00000"/></style:style>
 <style:style style:name="T3" style:family="text"><style:text-properties style:text-position="super 58%"/></style:style>
 <style:style style:name="T4" style:family="text"><style:text-properties style:text-position="sub 58%"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="Runs">
<table:table-row><table:table-cell office:value-type="string"><text:p>Plain and <text:span text:style-name="T1">bold</text:span> words</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p><text:span text:style-name="T2">Red italic</text:span> then plain</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>E = mc<text:span text:style-name="T3">2</text:span></text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>H<text:span text:style-name="T4">2</text:span>O</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>Plain and bold words</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

TEST(XlsxStructureInterop, FormattingRunsSurviveAnUntouchedSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path file = made_by_libreoffice(scratch("runs"), "runs", kRuns);
  const std::string runs = dump(file);
  ASSERT_NE(runs.find("run b  'bold'"), std::string::npos) << runs;
  expect_kept(file);
}

// What xlsx_kept_dump.py reads of `file`: one fact a line, the notes apart.
struct Kept {
  std::string facts, notes;
};
Kept kept_dump(const fs::path& file) {
  int status = -1;
  const std::string out =
      run(std::string(velmora_test::kPython) + " " + quote(kScripts / "xlsx_kept_dump.py") + " " + quote(file), &status);
  EXPECT_EQ(status, 0) << out;
  Kept kept;
  std::size_t at = 0;
  while (at < out.size()) {
    const std::size_t end = std::min(out.find('\n', at), out.size());
    const std::string line = out.substr(at, end - at + 1);
    (line.starts_with("note ") ? kept.notes : kept.facts) += line;
    at = end + 1;
  }
  return kept;
}

// A sheet's own hidden name, a column and a row sized to nothing, panes scrolled past their frozen
// lines, a LAMBDA's optional parameter and the sheet's password read alike after our save, in
// openpyxl and in LibreOffice; a threaded comment's text and reply stand in its note.
TEST(XlsxStructureInterop, NamesHiddenLinesPanesLambdasPasswordsAndThreadsSurviveAnUntouchedSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"openpyxl"}));
  const fs::path dir = scratch("kept");
  const fs::path original = dir / "kept.xlsx";
  int status = -1;
  const std::string log = run(std::string(velmora_test::kPython) + " " + quote(kScripts / "xlsx_kept_make.py") + " " +
                                  quote(original),
                              &status);
  ASSERT_EQ(status, 0) << log;
  const fs::path ours = dir / "ours" / "kept.xlsx";
  save_untouched(original, ours);
  const Kept before = kept_dump(original);
  for (const char* fact : {"name Tucked Data hidden", "pane Data frozen 1.0 2.0 C20", "hidden col Data B\n",
                           "hidden row Data 5\n", "protected Data True DAA7", "_xlop.b"}) {
    ASSERT_NE(before.facts.find(fact), std::string::npos) << fact << "\n" << before.facts;
  }
  const Kept after = kept_dump(ours);
  EXPECT_EQ(after.facts, before.facts);
  const std::string thread = "note Data D4 'Is this total right?\\nBo Checker: Yes'\n";
  EXPECT_EQ(after.notes, thread);
  // LibreOffice reads our save as it reads the original, but for the lines sized to nothing: it
  // shows them at their default size, ours it reads as hidden as the other program shows them.
  const auto shown = [](std::string facts) {
    for (const char* line : {"hidden col Data B\n", "hidden row Data 5\n"}) {
      if (const auto at = facts.find(line); at != std::string::npos) facts.erase(at, std::string(line).size());
    }
    return facts;
  };
  const Kept lo_ours = kept_dump(libreoffice_resave(ours, "ours"));
  const Kept lo_original = kept_dump(libreoffice_resave(original, "original"));
  EXPECT_EQ(shown(lo_ours.facts), shown(lo_original.facts));
  EXPECT_EQ(lo_ours.notes, thread);
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
