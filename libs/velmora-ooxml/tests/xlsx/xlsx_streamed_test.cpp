// XlsxStreamWriter: a workbook saved while its JSON text is read gives write_xlsx's bytes, and
// a workbook that needs the whole model is left to write_xlsx.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <vector>

#include "velmora/json/base64.h"
#include "velmora/model/workbook/cell_list_visitor.h"
#include "velmora/model/workbook/workbook_codecs.h"
#include "velmora/ooxml/xlsx_stream_writer.h"
#include "velmora/ooxml/xlsx_writer.h"
#include "xlsx_write_check.h"

namespace velmora_ooxml::xlsx {
namespace {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellError;
using velmora_model::calc::CellListVisitor;
using velmora_model::calc::CellStyle;
using velmora_model::calc::CellValue;
using velmora_model::calc::ConditionalOp;
using velmora_model::calc::Sheet;
using velmora_model::calc::Workbook;

// A cell as typed: its raw text the value's own unless given.
CellEntry cell(std::uint32_t row, std::uint32_t col, CellValue value, std::optional<std::string> raw = {}) {
  CellEntry c;
  c.row = row;
  c.col = col;
  if (raw) {
    c.raw = *raw;
  } else if (value.is_number()) {
    char buf[64];
    c.raw.assign(buf, std::to_chars(buf, buf + sizeof buf, value.number()).ptr);
  } else {
    c.raw = value.as_display_string();
  }
  c.value = std::move(value);
  return c;
}

CellStyle style(bool bold, std::optional<std::string> code, std::optional<std::string> fill = {}) {
  CellStyle s;
  s.bold = bold;
  s.format_code = std::move(code);
  s.fill_color = std::move(fill);
  return s;
}

// What write_xlsx gives for the workbook the text holds.
std::string written_whole(const std::string& text) {
  auto wb = velmora_json::parse_json<Workbook>(text);
  EXPECT_TRUE(wb.ok()) << wb.error().message();
  auto bytes = write_xlsx(std::move(wb).value());
  EXPECT_TRUE(bytes.ok()) << bytes.error().message();
  return bytes.ok() ? std::move(bytes).value() : std::string();
}

struct Streamed {
  bool taken = false;
  std::string bytes;
  std::uint64_t reported = 0;
};

// Saved by XlsxStreamWriter from `text`, its cell lists read from the text itself or, with
// `from_file`, through windows on a file holding it.
Streamed written_streamed(const std::string& text,
                          velmora_model::calc::FormulaLocale locale = velmora_model::calc::FormulaLocale::En,
                          bool from_file = false) {
  Streamed out;
  XlsxStreamWriter writer;
  const int arg = from_file ? ::memfd_create("args.json", MFD_CLOEXEC) : -1;
  if (from_file) EXPECT_EQ(::pwrite(arg, text.data(), text.size(), 0), static_cast<ssize_t>(text.size()));
  writer.read_from(text, nullptr, arg);
  writer.assume_locale(locale);
  velmora_json::Result<Workbook> wb = [&] {
    const CellListVisitor::Scope watching(&writer);
    return velmora_json::parse_json<Workbook>(text);
  }();
  if (!wb.ok() || !writer.takes(wb.value())) {
    if (arg >= 0) ::close(arg);
    return out;
  }
  out.taken = true;
  const int fd = ::memfd_create("streamed.xlsx", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  auto written = writer.write(std::move(wb).value(), fd, nullptr);
  EXPECT_TRUE(written.ok()) << written.error().message();
  if (written.ok()) {
    out.reported = written.value();
    out.bytes.resize(static_cast<std::size_t>(::lseek(fd, 0, SEEK_END)));
    EXPECT_EQ(::pread(fd, out.bytes.data(), out.bytes.size(), 0), static_cast<ssize_t>(out.bytes.size()));
  }
  ::close(fd);
  if (arg >= 0) ::close(arg);
  return out;
}

Sheet sheet(std::string name, std::vector<CellEntry> cells) {
  Sheet s;
  s.id = "id-" + name;
  s.name = std::move(name);
  s.cells = std::move(cells);
  return s;
}

// A sheet of `rows` x `cols` cells, texts among numbers, three styles; its part is about
// 45 bytes a cell.
Sheet grid(std::string name, std::uint32_t rows, std::uint32_t cols) {
  static const std::vector<std::string> kWords = {"Ankara", "İzmir", "çalışma", "a<b & \"c\"", "Ödeme", "_x0041_"};
  std::vector<CellEntry> cells;
  cells.reserve(std::size_t{rows} * cols);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      const std::uint64_t k = std::uint64_t{r} * cols + c;
      CellEntry e = k % 4 == 1 ? cell(r, c, CellValue::from_text(kWords[k % kWords.size()] + std::to_string(k % 97)))
                               : cell(r, c, CellValue::from_number(static_cast<double>((k * 37) % 1000003) / 100));
      if (k % 3 == 1) e.style = style(true, std::nullopt);
      if (k % 3 == 2) e.style = style(false, "0.00");
      cells.push_back(std::move(e));
    }
  }
  return sheet(std::move(name), std::move(cells));
}

struct Case {
  std::string name;
  Workbook book;
};

std::vector<Case> cases() {
  std::vector<Case> out;
  {
    Workbook wb;
    CellEntry blank_styled = cell(2, 0, CellValue(), "");
    blank_styled.style = style(false, std::nullopt, "#FFEE00");
    CellEntry blank_spaces = cell(2, 2, CellValue(), "  ");
    CellEntry blank_valued = cell(2, 3, CellValue::from_number(4), "");
    wb.sheets.push_back(sheet("Değerler", {
        cell(0, 0, CellValue::from_text("düz")),
        cell(0, 1, CellValue::from_text("a<b>&\"'\r\n\t\x01 _x0041_ \xef\xbf\xbe")),
        cell(0, 2, CellValue::from_text("")),
        cell(0, 3, CellValue::from_text("#NULL!")),
        cell(0, 5, CellValue::from_text("düz")),
        cell(1, 0, CellValue::from_number(-0.0000001)),
        cell(1, 1, CellValue::from_number(1e300)),
        cell(1, 2, CellValue::from_bool(true)),
        cell(1, 3, CellValue::from_error(CellError::Div0)),
        cell(1, 4, CellValue::from_error(CellError::Circ)),
        blank_styled,
        cell(2, 1, CellValue(), ""),
        blank_spaces,
        blank_valued,
        cell(1048575, 16383, CellValue::from_text("köşe")),
    }));
    out.push_back({"every kind of value, blank cells", std::move(wb)});
  }
  for (const auto locale : {velmora_model::calc::FormulaLocale::En, velmora_model::calc::FormulaLocale::Tr}) {
    // The recalculation reads a cell's value from its raw text in the workbook's locale.
    Workbook wb;
    wb.formula_locale = locale;
    const std::vector<std::pair<std::string, CellValue>> typed = {
        {"1,5", CellValue::from_text("1,5")},       {"1.234", CellValue::from_number(1.234)},
        {"1.234,5", CellValue::from_text("x")},     {"'00123", CellValue::from_text("'00123")},
        {"%15", CellValue::from_text("%15")},       {"15%", CellValue::from_number(0.15)},
        {"DOĞRU", CellValue::from_text("DOĞRU")},   {"true", CellValue::from_bool(true)},
        {"15.01.2025", CellValue::from_text("")},   {"1/15/2025", CellValue::from_number(45672)},
        {"#N/A", CellValue::from_error(CellError::Na)}, {"#N/A", CellValue::from_text("#N/A")},
        {"₺4,25", CellValue::from_number(4.25)},    {" 12 ", CellValue::from_number(12)},
        {"x", CellValue::from_number(3)},           {"metin", CellValue::from_text("metin")},
        {"007", CellValue::from_number(7)},         {"007", CellValue::from_number(8)},
        {"1.50", CellValue::from_number(1.5)},      {"1.2.3", CellValue::from_number(1.2)},
        {"0.1", CellValue::from_number(0.1000000001)}, {"123456789012345678901234", CellValue::from_number(1.2345678901234568e23)},
        {"1e3", CellValue::from_number(1000)},      {"Ankara", CellValue::from_text("Ankara")},
        {"Ankara", CellValue::from_text("İzmir")},  {"Ankara", CellValue::from_number(3)},
        {"yes", CellValue::from_text("yes")},       {"False", CellValue::from_text("False")},
    };
    std::vector<CellEntry> cells;
    for (std::uint32_t i = 0; i < typed.size(); ++i) cells.push_back(cell(i / 4, i % 4, typed[i].second, typed[i].first));
    wb.sheets.push_back(sheet("Yazılan", std::move(cells)));
    out.push_back({std::string("typed texts in ") + (locale == velmora_model::calc::FormulaLocale::Tr ? "tr" : "en"),
                   std::move(wb)});
  }
  {
    Workbook wb;
    Sheet s = grid("Biçim", 30, 7);
    s.cells[3].style = CellStyle{};
    s.cells[4].style = style(true, "#,##0.00 \"₺\"", "#112233");
    s.col_widths = {{0, 120}, {3, 44.5}};
    s.hidden_cols = {2, 9};
    s.col_outline = {{4, 1}};
    s.row_heights = {{0, 30}, {40, 18}};
    s.hidden_rows = {5, 35, 36};
    s.row_outline = {{6, 2}, {31, 1}};
    s.row_collapsed = {7, 50};
    s.col_collapsed = {5};
    s.freeze_rows = 1;
    s.freeze_cols = 2;
    s.tab_color = "#FF0000";
    s.is_protected = true;
    s.auto_filter = velmora_model::calc::MergedRange{0, 0, 29, 6};
    s.merges = {{0, 0, 0, 1}, {10, 2, 12, 4}};
    wb.sheets.push_back(std::move(s));
    wb.default_font_pt = 10;
    out.push_back({"rows, columns, views, merges", std::move(wb)});
  }
  {
    // Sheet 10 and 11 come before sheet 2 in the package; the rules' formats and the texts
    // still count in sheet order.
    Workbook wb;
    for (int k = 0; k < 12; ++k) {
      Sheet s = grid(k == 3 ? "a/b:c" : k == 4 ? "Sayfa" : k == 5 ? "SAYFA" : "S" + std::to_string(k), 6, 3);
      s.cells.push_back(cell(7, 0, CellValue::from_text("only in sheet " + std::to_string(k))));
      velmora_model::calc::ConditionalRule rule;
      rule.id = "r" + std::to_string(k);
      rule.range = {0, 0, 5, 2};
      rule.op = k % 2 ? ConditionalOp::Contains : ConditionalOp::Between;
      rule.threshold = "5";
      rule.threshold2 = "'a/b:c'!A1";
      rule.fill_color = "#00" + std::to_string(10 + k) + "00";
      s.conditional_rules.push_back(rule);
      velmora_model::calc::DataValidationRule list;
      list.id = "v";
      list.range = {1, 1, 2, 2};
      list.options = {"evet", "hayır"};
      s.data_validations.push_back(list);
      if (k == 1) s.comments = {{"0:0", "not"}, {"3:2", "ikinci"}};
      if (k == 2) s.defined_names = {{"Oran", "S2!$B$2"}, {"Yerel", "S2!$A$1:$A$3"}};
      if (k == 6) s.state = "hidden";
      wb.sheets.push_back(std::move(s));
    }
    wb.sheets.push_back(sheet("Boş", {}));
    wb.active_sheet = 2;
    wb.defined_names = {{"Oran", "'a/b:c'!$A$1"}, {"Toplam", "=SUM(S0!A1:A3)"}};
    wb.metadata.title = "Başlık";
    wb.passthrough.push_back({"xl/custom/extra.bin", velmora_json::base64_encode("kept bytes")});
    out.push_back({"thirteen sheets, rules, comments, names (one sheet's own too), a kept part", std::move(wb)});
  }
  {
    // Parts of about 2 MiB (whole) and 9 MiB (deflated in pieces).
    Workbook wb;
    wb.sheets.push_back(grid("Orta", 6000, 8));
    wb.sheets.push_back(grid("Büyük", 20000, 10));
    // Cells whose value the format cannot hold and that have no style write nothing: many of
    // them still make a small part.
    std::vector<CellEntry> unwritten;
    for (std::uint32_t k = 0; k < 270000; ++k) {
      unwritten.push_back(cell(k / 16384, k % 16384, CellValue::from_error(CellError::Circ)));
    }
    wb.sheets.push_back(sheet("Döngü", std::move(unwritten)));
    out.push_back({"large sheets", std::move(wb)});
  }
  return out;
}

TEST(XlsxStreamWriter, GivesTheBytesOfTheWholeModel) {
  for (const Case& c : cases()) {
    const std::string text = velmora_json::to_json(c.book);
    const std::string whole = written_whole(text);
    for (bool from_file : {false, true}) {
      const std::string name = c.name + (from_file ? " (from a file)" : "");
      const Streamed streamed = written_streamed(text, c.book.formula_locale, from_file);
      ASSERT_TRUE(streamed.taken) << name;
      EXPECT_EQ(streamed.reported, streamed.bytes.size()) << name;
      EXPECT_TRUE(streamed.bytes == whole) << name << ": " << streamed.bytes.size() << " bytes against " << whole.size();
      testing::check_package(streamed.bytes);
    }
  }
}

// What needs the whole model, or the cells in another order than the part's, is left to write_xlsx.
TEST(XlsxStreamWriter, LeavesWhatNeedsTheWholeModel) {
  CellEntry formula = cell(0, 1, CellValue(), "=A1*2");
  formula.formula = "=A1*2";
  Sheet rich = sheet("R", {cell(0, 0, CellValue::from_text("ab"))});
  rich.rich_text = {{"0:0", "<r><t>a</t></r><r><rPr><b/></rPr><t>b</t></r>"}};
  const std::vector<std::pair<std::string, Sheet>> refused = {
      {"a formula", sheet("F", {cell(0, 0, CellValue::from_number(1)), formula})},
      {"cells out of order", sheet("O", {cell(1, 0, CellValue::from_number(1)), cell(0, 0, CellValue::from_number(2))})},
      {"two cells at one place", sheet("T", {cell(0, 0, CellValue::from_number(1)), cell(0, 0, CellValue::from_number(2))})},
      {"a cell past the grid", sheet("G", {cell(1048576, 0, CellValue::from_number(1))})},
      {"a formula typed as raw text", sheet("R", {cell(0, 0, CellValue::from_number(2), " =1+1")})},
      {"kept formatting runs", rich},
  };
  Sheet charted = grid("C", 5, 2);
  charted.charts.push_back({"c", "Grafik", velmora_model::calc::ChartKind::Bar, "A1:B5"});
  {
    Workbook wb;
    wb.sheets.push_back(charted);
    EXPECT_FALSE(written_streamed(velmora_json::to_json(wb)).taken) << "a chart";
  }
  Workbook turkish;
  turkish.formula_locale = velmora_model::calc::FormulaLocale::Tr;
  turkish.sheets.push_back(grid("T", 2, 2));
  EXPECT_FALSE(written_streamed(velmora_json::to_json(turkish)).taken) << "another locale";
  for (const auto& [name, s] : refused) {
    Workbook wb;
    wb.sheets.push_back(grid("Önce", 2, 2));
    wb.sheets.push_back(s);
    EXPECT_FALSE(written_streamed(velmora_json::to_json(wb)).taken) << name;
    EXPECT_FALSE(written_streamed(velmora_json::to_json(wb), velmora_model::calc::FormulaLocale::En, true).taken) << name;
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
