// A worksheet's rows read in slices on several threads give the sheet, the budget and the
// stopping point that one pass gives, whatever the rows hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "test_needs.h"
#include "xlsx/xlsx_read_package.h"

namespace velmora_ooxml::xlsx {
namespace {

using detail::parse_worksheet_in_slices;

// Rows `from`..`to` of every cell kind: styled numbers, shared and inline texts, a cell placed
// by the running column, a formula, an error, a text that reads as a number, an ISO date; every fifth row
// hidden; rows from 10 on styled as a whole, but for every thirteenth. `p` is the namespace
// prefix ("x:" or "").
std::string rows(int from, int to, const std::string& p = "") {
  std::string out;
  for (int r = from; r <= to; ++r) {
    const std::string n = std::to_string(r);
    out += "<" + p + "row r=\"" + n + "\" ht=\"" + std::to_string(12 + r % 7) + "\"" + (r % 5 == 0 ? " hidden=\"1\"" : "") +
           (r >= 10 && r % 13 != 0 ? " s=\"1\" customFormat=\"1\"" : "") + ">" + "<" + p + "c r=\"A" + n + "\" s=\"1\"><" + p + "v>" + n + ".5</" + p + "v></" + p + "c>" + "<" + p +
           "c r=\"B" + n + "\" t=\"s\"><" + p + "v>" + std::to_string(r % 2) + "</" + p + "v></" + p + "c>" + "<" + p +
           "c t=\"b\"><" + p + "v>1</" + p + "v></" + p + "c>" + "<" + p + "c r=\"D" + n + "\"><" + p + "f>A" + n +
           "*2</" + p + "f><" + p + "v>0</" + p + "v></" + p + "c>" + "<" + p + "c r=\"E" + n + "\" t=\"inlineStr\"><" +
           p + "is><" + p + "t>x_x000D_" + n + "</" + p + "t></" + p + "is></" + p + "c>" + "<" + p + "c r=\"F" + n +
           "\" t=\"e\"><" + p + "v>#N/A</" + p + "v></" + p + "c>" + "<" + p + "c r=\"G" + n + "\"><" + p +
           "v>00123</" + p + "v></" + p + "c>" + "<" + p + "c r=\"H" + n + "\" s=\"0\"/>" + "<" + p + "c r=\"I" + n +
           "\" t=\"d\"><" + p + "v>2024-03-" + std::to_string(10 + r % 9) + "T12:00:00</" + p + "v></" + p + "c></" + p + "row>";
  }
  return out;
}

std::string worksheet(const std::string& sheet_data, const std::string& p = "") {
  return "<" + p + "worksheet xmlns" + (p.empty() ? "" : ":" + p.substr(0, p.size() - 1)) + "=\"s\"><" + p + "sheetPr><" +
         p + "tabColor rgb=\"FF112233\"/></" + p + "sheetPr><" + p + "cols><" + p +
         "col min=\"1\" max=\"2\" width=\"20\"/></" + p + "cols><" + p + "sheetData>" + sheet_data + "</" + p +
         "sheetData><" + p + "mergeCells><" + p + "mergeCell ref=\"A1:B2\"/></" + p + "mergeCells><" + p +
         "conditionalFormatting sqref=\"A1:A9\"><" + p +
         "cfRule type=\"cellIs\" operator=\"greaterThan\" dxfId=\"0\"><" + p + "formula>5</" + p + "formula></" + p +
         "cfRule></" + p + "conditionalFormatting></" + p + "worksheet>";
}

const std::vector<std::string> kStrings = {"even", "odd"};

ParsedStyles styles() {
  ParsedStyles s;
  s.cell_xfs.resize(2);
  s.cell_xfs[1].format_code = "0.00";
  s.cell_xfs[1].font_family = "Arial";
  s.dxfs.resize(1);
  return s;
}

// The part with `text` just after the end of its rows.
std::string after_rows(std::string xml, std::string_view text) {
  const std::size_t end = xml.find("</sheetData>");
  return xml.insert(end + std::string_view("</sheetData>").size(), text);
}

TEST(XlsxRowSlices, SameSheetAsOnePass) {
  const std::string shared_later = "<row r=\"41\"><c r=\"A41\"><f t=\"shared\" ref=\"A41:A60\" si=\"0\">B41+1</f></c></row>" +
                                   rows(42, 59) + "<row r=\"60\"><c r=\"A60\"><f t=\"shared\" si=\"0\"/></c></row>";
  struct Case {
    const char* what;
    std::string xml;
    std::optional<bool> sliced;  // nullopt: depends on where the slices fall
  };
  const Case cases[] = {
      {"plain rows", worksheet(rows(1, 60)), true},
      {"prefixed names", worksheet(rows(1, 60, "x:"), "x:"), true},
      {"shared formula whose master is in an earlier slice", worksheet(rows(1, 40) + shared_later), false},
      {"array formula", worksheet(rows(1, 30) + "<row r=\"31\"><c r=\"A31\"><f t=\"array\" ref=\"A31:A33\">B1:B3</f></c></row>" +
                                  rows(32, 60)),
       false},
      {"a cell repeated in a later slice", worksheet(rows(1, 60) + rows(3, 3)), false},
      {"rows out of order", worksheet(rows(30, 60) + rows(1, 29)), false},
      {"rows without numbers", worksheet(rows(1, 20) + "<row><c><v>7</v></c></row><row><c t=\"s\"><v>1</v></c></row>" +
                                         rows(23, 60)),
       std::nullopt},
      {"a row inside a comment", worksheet(rows(1, 20) + "<!-- <row r=\"99\"><c r=\"A99\"><v>9</v></c></row> -->" +
                                           rows(21, 60)),
       std::nullopt},
      {"a syntax error halfway", worksheet(rows(1, 30) + "<row r=\"31\"><c r=\"A31\"><v>1</c></row>" + rows(32, 60)),
       false},
      {"an unclosed row at the end", worksheet(rows(1, 60) + "<row r=\"61\"><c r=\"A61\"><v>1</v></c>"), false},
      {"a setting among the rows", worksheet(rows(1, 30) + "<tabColor rgb=\"FF445566\"/>" + rows(31, 60)), false},
      {"a rule among the rows", worksheet(rows(1, 30) +
                                          "<conditionalFormatting sqref=\"B1\"><cfRule type=\"cellIs\" operator=\"equal\">"
                                          "<formula>1</formula></cfRule></conditionalFormatting>" +
                                          rows(31, 60)), false},
      {"no rows", worksheet(""), false},
      {"a sheetData end tag in a comment",
       worksheet(rows(1, 30) + "<!-- </sheetData> -->" + rows(31, 60)), true},
      {"a sheetData end tag in a comment after the rows", after_rows(worksheet(rows(1, 60)), "<!-- </sheetData> -->"),
       false},
      {"a stray sheetData end tag after the rows", after_rows(worksheet(rows(1, 60)), "</sheetData>"), false},
  };
  const ParsedStyles st = styles();
  for (const Case& c : cases) {
    TextBudget one_budget;
    const Sheet one = parse_worksheet_in_slices(c.xml, kStrings, st, one_budget, 1);
    for (const std::size_t slices : {2, 3, 7}) {
      SCOPED_TRACE(std::string(c.what) + ", slices " + std::to_string(slices));
      TextBudget budget;
      bool sliced = false;
      const Sheet sheet = parse_worksheet_in_slices(c.xml, kStrings, st, budget, slices, &sliced);
      EXPECT_EQ(sheet, one);
      EXPECT_EQ(budget.used, one_budget.used);
      if (c.sliced) {
        EXPECT_EQ(sliced, *c.sliced);
      }
    }
  }
}

// The budget spent across slices, though within each, stops the read where one pass stops.
TEST(XlsxRowSlices, BudgetAsOnePass) {
  const std::string xml = worksheet(rows(1, 60));
  const ParsedStyles st = styles();
  TextBudget whole;
  parse_worksheet_in_slices(xml, kStrings, st, whole, 1);
  for (const std::uint64_t room : {whole.used, whole.used - 1, whole.used / 2}) {
    SCOPED_TRACE(room);
    TextBudget one_budget{TextBudget::kLimit - room};
    const Sheet one = parse_worksheet_in_slices(xml, kStrings, st, one_budget, 1);
    TextBudget budget{TextBudget::kLimit - room};
    bool sliced = false;
    const Sheet sheet = parse_worksheet_in_slices(xml, kStrings, st, budget, 4, &sliced);
    EXPECT_EQ(sheet, one);
    EXPECT_EQ(budget.used, one_budget.used);
    EXPECT_EQ(budget.spent(), room < whole.used);
    EXPECT_EQ(sliced, !budget.spent());
  }
}

// Damaged parts: digits changed (rows and cells out of order or repeated, other values),
// bytes changed, cut out or repeated anywhere (tags, values, across rows).
TEST(XlsxRowSlices, MutatedPartsAsOnePass) {
  const std::string clean = worksheet(rows(1, 60));
  const ParsedStyles st = styles();
  std::mt19937 random(19);
  static constexpr char kBytes[] = "<>/\"=& rcvf0A";
  for (int round = 0; round < 400; ++round) {
    std::string xml = clean;
    for (int edit = 0, edits = 1 + static_cast<int>(random() % 3); edit < edits; ++edit) {
      const std::size_t at = random() % xml.size();
      const std::size_t span = 1 + random() % 120;
      switch (random() % 4) {
        case 0: {
          const std::size_t digit = xml.find_first_of("0123456789", at);
          if (digit != std::string::npos) xml[digit] = static_cast<char>('0' + random() % 10);
          break;
        }
        case 1:
          xml[at] = kBytes[random() % (sizeof kBytes - 1)];
          break;
        case 2:
          xml.erase(at, span);
          break;
        default:
          xml.insert(at, xml.substr(random() % xml.size(), span));
          break;
      }
      if (xml.empty()) xml = clean;
    }
    SCOPED_TRACE(xml);
    TextBudget one_budget, budget;
    const Sheet one = parse_worksheet_in_slices(xml, kStrings, st, one_budget, 1);
    const Sheet sheet = parse_worksheet_in_slices(xml, kStrings, st, budget, 3);
    ASSERT_EQ(sheet, one);
    ASSERT_EQ(budget.used, one_budget.used);
  }
}

// Files from other producers: shared formulas, array ranges, rich texts and rows the slices
// must hand back to one pass.
TEST(XlsxRowSlices, CorpusSheetsAsOnePass) {
  namespace fs = std::filesystem;
  VELMORA_SKIP_WITHOUT_CORPUS();
  const std::vector<fs::path> files = velmora_test::corpus_xlsx_files(velmora_test::corpus_dir());
  for (const fs::path& f : files) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(data, velmora_zipxml::ZipLimits{});
    ASSERT_TRUE(archive.ok()) << f;
    const auto strings_xml = archive->get_utf8_view("xl/sharedStrings.xml");
    const auto styles_xml = archive->get_utf8_view("xl/styles.xml");
    const auto strings = strings_xml.ok() && *strings_xml ? parse_shared_strings(**strings_xml) : std::vector<std::string>();
    const auto st = styles_xml.ok() && *styles_xml ? parse_styles(**styles_xml) : ParsedStyles();
    for (const auto& [name, entry] : archive->entries()) {
      if (!name.starts_with("xl/worksheets/") || !name.ends_with(".xml")) continue;
      const auto xml = archive->get_utf8_view(name);
      ASSERT_TRUE(xml.ok() && *xml) << f << " " << name;
      SCOPED_TRACE(f.string() + " " + name);
      TextBudget one_budget, budget;
      const Sheet one = parse_worksheet_in_slices(**xml, strings, st, one_budget, 1);
      const Sheet sheet = parse_worksheet_in_slices(**xml, strings, st, budget, 3);
      EXPECT_EQ(sheet, one);
      EXPECT_EQ(budget.used, one_budget.used);
    }
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
