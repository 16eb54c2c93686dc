// Tables through our open and save as LibreOffice reads them: a table repeats the header rows it
// had, and none when it had none, saved as odt or as docx; a docx whose body ends in a table is
// saved as odt ending in that table, as LibreOffice's own conversion of it is; and docx tables
// for Word 2010, Word 2013 and no named version, set in or not and with cell margins of their own,
// stand where LibreOffice's own conversion sets them and leave the room it leaves in their cells
// when saved as odt; a table whose columns give only their shares of it keeps them; cell lines a
// docx draws cell by cell, in a table with no lines of its own, stay in the odt.
// Needs soffice and /usr/bin/python3 with python3-docx (label interop).
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/odf/odt.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/pdf/export/exports.h"

namespace {

using namespace velmora_odf::interop;

const fs::path kHere = fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop";

std::string script(const std::string& mode, const fs::path& file) {
  return run(std::string(velmora_test::kPython) + " '" + (fs::path(VELMORA_SOURCE_DIR) / "tests/interop/text/table_rows.py").string() +
             "' " + mode + " '" + file.string() + "' 2>&1");
}

TEST(OdtTablesInterop, TablesRepeatTheHeaderRowsTheyHad) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("odt-header-rows");
  fs::copy_file(kHere / "header_rows.fodt", dir / "header_rows.fodt");
  ASSERT_TRUE(convert(dir, "odt", {"header_rows.fodt"}));
  fs::rename(dir / "out" / "header_rows.odt", dir / "header_rows.odt");
  ASSERT_EQ(script("header_rows", dir / "header_rows.odt"), "0\n1\n");

  auto doc = velmora_odf::odt::read_odt(slurp(dir / "header_rows.odt"));
  ASSERT_TRUE(doc.ok());
  std::vector<std::vector<bool>> headers;
  for (const auto& block : doc->blocks) {
    if (const auto* t = std::get_if<velmora_model::writer::WriterBlock::Table>(&block.value)) {
      headers.emplace_back();
      for (const auto& row : t->rows) headers.back().push_back(row.is_header);
    }
  }
  EXPECT_EQ(headers, (std::vector<std::vector<bool>>{{false, false}, {true, false, false}}));

  auto odt = velmora_odf::odt::write_odt(doc.value());
  auto docx = velmora_ooxml::docx::write_docx(doc.value());
  ASSERT_TRUE(odt.ok() && docx.ok());
  spit(dir / "saved.odt", odt.value());
  spit(dir / "saved_docx.docx", docx.value());
  ASSERT_TRUE(convert(dir, "fodt", {"saved.odt", "saved_docx.docx"}));
  for (const std::string name : {"saved", "saved_docx"}) {
    EXPECT_EQ(script("header_rows", dir / "out" / (name + ".fodt")), "0\n1\n") << name;
  }
  fs::remove_all(dir);
}

TEST(OdtTablesInterop, ADocxEndingInATableEndsInItAsOdt) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"docx"}));
  const fs::path dir = scratch("odt-last-table");
  ASSERT_EQ(script("ends_in_table", dir / "last.docx"), "");
  ASSERT_TRUE(convert(dir, "odt", {"last.docx"}));
  const std::string theirs = script("last_block", dir / "out" / "last.odt");
  ASSERT_EQ(theirs, "table\n");

  auto doc = velmora_ooxml::docx::read_docx(slurp(dir / "last.docx"));
  ASSERT_TRUE(doc.ok());
  auto odt = velmora_odf::odt::write_odt(doc.value());
  ASSERT_TRUE(odt.ok());
  spit(dir / "ours.odt", odt.value());
  EXPECT_EQ(script("last_block", dir / "ours.odt"), theirs);
  fs::remove_all(dir);
}

// Each table's left border place and its first cell's room (left, top, bottom), in points.
std::vector<std::vector<double>> places(const fs::path& file) {
  std::istringstream lines(script("places", file));
  std::vector<std::vector<double>> out;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<double> row;
    for (std::string word; words >> word;) {
      if (word != "|") row.push_back(std::atof(word.c_str()));
    }
    out.push_back(row);
  }
  return out;
}

TEST(OdtTablesInterop, DocxTablesStandWhereTheirWordVersionSetsThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}, {"docx"}));
  const fs::path dir = scratch("odt-table-indents");
  ASSERT_EQ(script("indents", dir), "");
  const std::vector<std::string> files = {"mode14.docx", "mode15.docx", "nomode.docx"};
  ASSERT_TRUE(convert(dir, "odt", files));
  for (const std::string& name : files) {
    auto doc = velmora_ooxml::docx::read_docx(slurp(dir / name));
    ASSERT_TRUE(doc.ok()) << name;
    auto odt = velmora_odf::odt::write_odt(doc.value());
    ASSERT_TRUE(odt.ok()) << name;
    spit(dir / ("ours-" + fs::path(name).stem().string() + ".odt"), odt.value());
  }
  ASSERT_TRUE(convert(dir, "fodt", {"ours-mode14.odt", "ours-mode15.odt", "ours-nomode.odt"}));
  for (const std::string& name : files) {
    const std::string stem = fs::path(name).stem().string();
    const auto theirs = places(dir / "out" / (stem + ".odt"));
    // Set in by nothing, by an indent, with a wider margin of its own, centred.
    ASSERT_EQ(theirs.size(), 4u) << stem;
    if (stem != "mode15") ASSERT_NE(theirs[1][0], theirs[2][0]) << stem << ": the wider margin moves the table in LibreOffice";
    const auto ours = places(dir / "out" / ("ours-" + stem + ".fodt"));
    ASSERT_EQ(ours.size(), theirs.size()) << stem;
    for (std::size_t t = 0; t < theirs.size(); ++t) {
      ASSERT_EQ(ours[t].size(), theirs[t].size()) << stem << " table " << t + 1;
      // LibreOffice sets a 2013 table in by half its border's width more.
      for (std::size_t k = 0; k < theirs[t].size(); ++k) EXPECT_NEAR(ours[t][k], theirs[t][k], 0.5) << stem << " table " << t + 1 << " value " << k;
    }
  }
  fs::remove_all(dir);
}


// A table whose columns give only their shares of its width (style:rel-column-width) keeps them
// through our odt and docx saves and in our PDF export, as LibreOffice lays the file out.
TEST(OdtTablesInterop, ColumnsGivingOnlyTheirSharesKeepThem) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("odt-relative-columns");
  fs::copy_file(kHere / "relative_columns.fodt", dir / "relative_columns.fodt");
  // LibreOffice's own save would add each column's width: the package holds the flat file's content as it is.
  run(std::string(velmora_test::kPython) +
      " -c \"import sys, zipfile; s = open(sys.argv[1]).read().replace('<office:document ', '<office:document-content ', 1)"
      ".replace('</office:document>', '</office:document-content>'); z = zipfile.ZipFile(sys.argv[2], 'w'); "
      "z.writestr('mimetype', 'application/vnd.oasis.opendocument.text'); z.writestr('content.xml', s); z.close()\" '" +
      (dir / "relative_columns.fodt").string() + "' '" + (dir / "relative_columns.odt").string() + "'");
  auto doc = velmora_odf::odt::read_odt(slurp(dir / "relative_columns.odt"));
  ASSERT_TRUE(doc.ok());
  auto odt = velmora_odf::odt::write_odt(doc.value());
  auto docx = velmora_ooxml::docx::write_docx(doc.value());
  ASSERT_TRUE(odt.ok() && docx.ok());
  spit(dir / "saved.odt", odt.value());
  spit(dir / "saved_docx.docx", docx.value());
  spit(dir / "ours.pdf", velmora_pdf::exports::export_writer_to_pdf(doc.value()));
  ASSERT_TRUE(convert(dir, "pdf", {"relative_columns.fodt", "saved.odt", "saved_docx.docx"}));
  // Where the second column starts between the first's and the third's, and how far those lie apart
  // (LibreOffice takes the table's share of the text's width over its width in centimetres: the
  // spans differ).
  auto shares = [](const fs::path& pdf) {
    const auto w = words(pdf);
    for (const char* c : {"cell00", "cell01", "cell02"}) EXPECT_TRUE(w.contains(c)) << c;
    if (!w.contains("cell00") || !w.contains("cell01") || !w.contains("cell02")) return std::pair{0.0, 0.0};
    const double span = w.at("cell02").x - w.at("cell00").x;
    return std::pair{(w.at("cell01").x - w.at("cell00").x) / span, span};
  };
  const double share = shares(dir / "out/relative_columns.pdf").first;
  // The fixture shows what is compared: the first two columns are 2 and 9 shares wide, not alike.
  ASSERT_NEAR(share, 2.0 / 11.0, 0.01);
  for (const fs::path pdf : {dir / "out/saved.pdf", dir / "out/saved_docx.pdf", dir / "ours.pdf"}) {
    SCOPED_TRACE(pdf.filename().string());
    EXPECT_NEAR(shares(pdf).first, share, 0.01);
  }
  fs::remove_all(dir);
}

// The lines of each cell's four sides as LibreOffice reads a flat file, cell by cell in order
// ("none" for a side without one).
std::vector<std::string> cell_lines(const fs::path& fodt) {
  const std::string text = slurp(fodt);
  std::map<std::string, std::string> looks;
  const std::regex style(R"re(<style:style style:name="([^"]+)" style:family="table-cell"[^>]*>\s*<style:table-cell-properties([^>]*)>)re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), style); it != std::sregex_iterator(); ++it) {
    const std::string props = (*it)[2].str();
    std::string sides;
    for (const char* side : {"top", "bottom", "left", "right"}) {
      std::smatch m;
      const std::regex own(std::string("fo:border-") + side + R"re(="([^"]*)")re");
      const std::regex all(R"re(fo:border="([^"]*)")re");
      std::string line = std::regex_search(props, m, own) || std::regex_search(props, m, all) ? m[1].str() : "none";
      sides += (sides.empty() ? "" : "|") + std::string(line.find("#c00000") != std::string::npos ? "red" : line == "none" ? "none" : line);
    }
    looks[(*it)[1].str()] = sides;
  }
  std::vector<std::string> out;
  const std::regex cell(R"re(<table:table-cell table:style-name="([^"]+)")re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), cell); it != std::sregex_iterator(); ++it) {
    out.push_back(looks.count((*it)[1].str()) ? looks[(*it)[1].str()] : "unstyled");
  }
  return out;
}

TEST(OdtTablesInterop, CellLinesOfATableWithoutLinesStayInTheOdt) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("odt-cell-lines");
  // LibreOffice's docx gives each cell its own lines and the table none.
  const fs::path made = libreoffice_made(dir, kHere / "cell_lines.fodt", "cell_lines", "docx");
  ASSERT_FALSE(made.empty());
  auto doc = velmora_ooxml::docx::read_docx(slurp(made));
  ASSERT_TRUE(doc.ok());
  auto odt = velmora_odf::odt::write_odt(doc.value());
  ASSERT_TRUE(odt.ok());
  spit(dir / "saved.odt", odt.value());
  ASSERT_TRUE(convert(dir, "fodt", {"saved.odt"}));
  const std::string boxed = "red|red|red|red", topped = "red|none|none|none";
  EXPECT_EQ(cell_lines(dir / "out" / "saved.fodt"), (std::vector<std::string>{boxed, topped, boxed, topped}));
  fs::remove_all(dir);
}

}  // namespace
