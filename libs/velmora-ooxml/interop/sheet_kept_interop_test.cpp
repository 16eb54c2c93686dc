// How a sheet looks and prints survives an untouched save, as xlsx and as ods: a print area of
// two ranges, page breaks set by hand, links with tips, the workbook's structure locked, double
// underlines, superscript and subscript cells, a conditional format with its own font size and
// theme colours, and the sort last applied under the filter buttons. openpyxl makes the workbook (sheet_kept_make.py); LibreOffice makes its own xlsx
// and ods of it and a flat ods by hand. openpyxl reads the same facts (sheet_kept_dump.py) from our
// save as from the original, LibreOffice's xlsx of our ods equals its xlsx of the original ods,
// and LibreOffice prints our save on as many pages with the same text. Needs soffice, pdftotext
// and /usr/bin/python3 with openpyxl (label interop).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/ods.h"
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
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / "sheet-kept-interop" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string python(const std::string& script, const fs::path& file) {
  int status = -1;
  const std::string out = run(std::string(velmora_test::kPython) + " " + quote(kScripts / script) + " " + quote(file), &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

// LibreOffice's conversion of `file` to `ext`, in the folder `out` beside it.
fs::path convert(const fs::path& file, const std::string& ext, const std::string& out) {
  const fs::path dir = file.parent_path() / out;
  fs::create_directories(dir);
  int status = -1;
  const std::string log = run("soffice -env:UserInstallation=file://" + (file.parent_path().parent_path() / "profile").string() +
                                  " --headless --convert-to " + ext + " --outdir " + quote(dir) + " " + quote(file),
                              &status);
  EXPECT_EQ(status, 0) << log;
  const fs::path made = dir / (file.stem().string() + "." + ext.substr(0, ext.find(':')));
  EXPECT_TRUE(fs::exists(made)) << made << "\n" << log;
  return made;
}

// Our open and save of `from`, untouched, in the same format, as `to`.
void save_untouched(const fs::path& from, const fs::path& to) {
  const std::string bytes = read_file(from);
  fs::create_directories(to.parent_path());
  if (from.extension() == ".ods") {
    auto book = velmora_odf::ods::read_ods(bytes);
    ASSERT_TRUE(book.ok()) << book.error().message();
    auto saved = velmora_odf::ods::write_ods(book.value());
    ASSERT_TRUE(saved.ok()) << saved.error().message();
    write_file(to, saved.value());
    return;
  }
  auto book = read_xlsx(bytes);
  ASSERT_TRUE(book.ok()) << book.error().message();
  auto saved = write_xlsx(book.value());
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  write_file(to, saved.value());
}

// What openpyxl reads of an xlsx, or of LibreOffice's xlsx of an ods.
std::string facts(const fs::path& file, const std::string& out) {
  return python("sheet_kept_dump.py", file.extension() == ".ods" ? convert(file, "xlsx", out) : file);
}

// LibreOffice's PDF of `file`: its page count and text, without blank lines (a raised word
// leaves one above its line).
std::string printed(const fs::path& file, const std::string& out) {
  const fs::path pdf = convert(file, "pdf", out);
  const std::string pages = run("pdfinfo " + quote(pdf) + " | grep '^Pages:'");
  return pages + run("pdftotext -layout " + quote(pdf) + " - | grep -v '^ *$'");
}

struct Case {
  const char* name;
  const char* made_as;  // "openpyxl", or LibreOffice's conversion to "xlsx" or "ods"
  // Lines the original's facts hold, so that the comparison covers them.
  std::vector<std::string> holds;
  // Lines of the original the save does not keep yet, left out of the comparison.
  std::vector<std::string> not_kept = {};
};

// The facts without the lines that begin with one of `lines`.
std::string without(std::string facts, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    for (std::size_t at; (at = facts.find(line)) != std::string::npos;) facts.erase(at, facts.find('\n', at) + 1 - at);
  }
  return facts;
}

class SheetKeptInterop : public ::testing::TestWithParam<Case> {};

TEST_P(SheetKeptInterop, OpenpyxlAndLibreOfficeReadAndPrintOurSaveAsTheOriginal) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "pdfinfo"}, {"openpyxl"}));
  const Case& c = GetParam();
  const fs::path dir = scratch(c.name);
  fs::create_directories(dir / "made");
  python("sheet_kept_make.py", dir / "made" / "book.xlsx");
  fs::path original = dir / "made" / "book.xlsx";
  if (std::string(c.made_as) != "openpyxl") original = convert(original, c.made_as, "lo");
  const fs::path ours = dir / "ours" / original.filename();
  save_untouched(original, ours);
  const std::string expected = facts(original, "facts");
  for (const std::string& line : c.holds) ASSERT_NE(expected.find(line), std::string::npos) << line << "\n" << expected;
  EXPECT_EQ(without(facts(ours, "facts"), c.not_kept), without(expected, c.not_kept));
  const std::string pages = printed(original, "pdf");
  ASSERT_NE(pages.find("Pages:"), std::string::npos) << pages;
  EXPECT_EQ(printed(ours, "pdf"), pages);
}

const std::vector<std::string> kLook = {
    "print area ['$A$1:$B$20', '$D$1:$E$30']", "row breaks [15, 40]", "col breaks [3]",
    "font A1 double None",  "font B1 None superscript", "font C1 None subscript"};

std::vector<std::string> with(std::vector<std::string> lines, const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SheetKeptInterop,
    ::testing::Values(
        Case{"openpyxl", "openpyxl",
             with(kLook, {"structure True password True", "link A2 https://example.com/report Open the yearly report",
                          "link A3 Data!E5 Jump to the total", "size 14.0 colour theme 5 tint 0 fill theme 4 tint 0.4",
                          "filter A1:E60 sort C2:C60 [('C2:C60', True)]"})},
        // LibreOffice keeps neither the tips nor the lock in its xlsx, and gives the rule's
        // colours as plain ones.
        Case{"libreoffice_xlsx", "xlsx", with(kLook, {"size 14.0 colour FFC0504D fill FF95B3D7"})},
        // LibreOffice's ods raises and lowers the text of a cell in a span of its own, which the
        // ods reader does not read yet.
        Case{"libreoffice_ods", "ods", with(kLook, {"size 14.0 colour FFC0504D fill FF95B3D7"}),
             {"font B1", "font C1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Made by hand: the structure locked by LibreOffice's key, a print area of two ranges, a page
// break before a row and before a column, and a double underline.
constexpr const char* kGuarded = R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
 <style:style style:name="ro1" style:family="table-row"><style:table-row-properties fo:break-before="page" style:use-optimal-row-height="true"/></style:style>
 <style:style style:name="co1" style:family="table-column"><style:table-column-properties fo:break-before="page" style:column-width="1in"/></style:style>
 <style:style style:name="ce1" style:family="table-cell"><style:text-properties style:text-underline-style="solid" style:text-underline-type="double" style:text-underline-width="auto" style:text-underline-color="font-color"/></style:style>
</office:automatic-styles>
<office:body><office:spreadsheet table:structure-protected="true" table:protection-key="K6dAe0ZYN2WvJ6R0dCt/pLHmTPU=" table:protection-key-digest-algorithm="http://www.w3.org/2000/09/xmldsig#sha1">
<table:table table:name="Guarded" table:print-ranges="Guarded.A1:Guarded.B4 Guarded.D1:Guarded.E6">
<table:table-column table:number-columns-repeated="2"/><table:table-column table:style-name="co1"/><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell table:style-name="ce1" office:value-type="string"><text:p>Total</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="3"><text:p>3</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="4"><text:p>4</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="5"><text:p>5</text:p></table:table-cell></table:table-row>
<table:table-row table:number-rows-repeated="4"><table:table-cell office:value-type="float" office:value="1"><text:p>1</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="2"><text:p>2</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="3"><text:p>3</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="4"><text:p>4</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="5"><text:p>5</text:p></table:table-cell></table:table-row>
<table:table-row table:style-name="ro1"><table:table-cell office:value-type="string"><text:p>after break</text:p></table:table-cell></table:table-row>
</table:table></office:spreadsheet></office:body></office:document>
)";

// LibreOffice's flat ods of our ods save keeps the lock, its key, the ranges and the breaks as
// its flat ods of the original does.
TEST(SheetKeptInterop, AnOdsKeepsItsLockedStructureRangesAndBreaks) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {}));
  const fs::path dir = scratch("guarded");
  fs::create_directories(dir / "made");
  write_file(dir / "made" / "guarded.fods", kGuarded);
  const fs::path original = convert(dir / "made" / "guarded.fods", "ods", "lo");
  const fs::path ours = dir / "ours" / "guarded.ods";
  save_untouched(original, ours);
  const auto kept = [](const fs::path& flat) {
    const std::string xml = read_file(flat);
    std::string out;
    for (const char* pattern : {"<office:spreadsheet[^>]*>", "table:print-ranges=\"[^\"]*\"", "fo:break-before=\"page\"",
                                "style:text-underline-type=\"double\""}) {
      std::smatch m;
      out += std::regex_search(xml, m, std::regex(pattern)) ? m.str() : std::string("none: ") + pattern;
      out += "\n";
    }
    // A row and a column begin pages: two styles say so.
    const std::string breaks = "fo:break-before=\"page\"";
    std::size_t n = 0;
    for (std::size_t at = xml.find(breaks); at != std::string::npos; at = xml.find(breaks, at + 1)) ++n;
    return out + "breaks " + std::to_string(n);
  };
  const std::string expected = kept(convert(original, "fods", "flat"));
  ASSERT_NE(expected.find("table:structure-protected=\"true\""), std::string::npos) << expected;
  ASSERT_NE(expected.find("breaks 2"), std::string::npos) << expected;
  EXPECT_EQ(kept(convert(ours, "fods", "flat")), expected);
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
