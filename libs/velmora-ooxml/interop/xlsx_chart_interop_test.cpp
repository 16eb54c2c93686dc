// A two-series bar chart python3-openpyxl writes over a table, anchored beside it: opened by us it
// keeps its range and place, our xlsx save has both series at the same cell for openpyxl and for
// LibreOffice, and the same chart in an ods LibreOffice converts from it goes through our ods
// reader and writer with both series and its cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "interop_util.h"
#include "velmora/json/base64.h"
#include "velmora/model/workbook/cell_value.h"
#include "velmora/model/workbook/chart_data.h"
#include "velmora/odf/ods.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/ooxml/xlsx_writer.h"

namespace velmora_ooxml::xlsx {
namespace {

namespace fs = std::filesystem;

using interop::quote;
using velmora_model::calc::CellValue;
using velmora_model::calc::ChartKind;
using interop::read_file;
using interop::run;
using interop::write_file;

const std::string kPython = "/usr/bin/python3";

const char* kMake = R"(import openpyxl, sys
from openpyxl.chart import BarChart, Reference
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Sales"
ws.append(["Month", "North", "South"])
for i, m in enumerate(["Jan", "Feb", "Mar", "Apr", "May"]):
    ws.append([m, 10 + i, 20 + 2 * i])
c = BarChart()
c.title = "By region"
c.add_data(Reference(ws, min_col=2, min_row=1, max_col=3, max_row=6), titles_from_data=True)
c.set_categories(Reference(ws, min_col=1, min_row=2, max_row=6))
ws.add_chart(c, "E2")
if len(sys.argv) > 2:
    # Series one range cannot hold: values on another sheet, and two columns apart.
    data = wb.create_sheet("Data")
    for r in range(1, 7):
        data.append([r, r * 3, 0, r * 5])
    far = BarChart()
    far.title = "Elsewhere"
    far.add_data(Reference(data, min_col=2, min_row=1, max_row=6), titles_from_data=True)
    ws.add_chart(far, "E20")
    gap = BarChart()
    gap.title = "Gap"
    gap.add_data(Reference(ws, min_col=2, min_row=1, max_row=6), titles_from_data=True)
    gap.add_data(Reference(data, min_col=4, min_row=1, max_row=6), titles_from_data=True)
    ws.add_chart(gap, "E40")
wb.save(sys.argv[1])
)";

// Each chart as openpyxl reads it: its anchor cell, then each series' name, category and value
// references, without '$' or quotes.
const char* kDump = R"(import openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb:
    for ch in ws._charts:
        a = ch.anchor._from
        print("chart", ws.title, type(ch).__name__, a.col, a.row)
        for s in ch.series:
            name = s.tx.strRef.f if s.tx is not None and s.tx.strRef is not None else "-"
            cat = s.cat.strRef.f if s.cat is not None and s.cat.strRef is not None else (s.cat.numRef.f if s.cat is not None else "-")
            print("series", *(f.replace("$", "").replace("'", "") for f in (name, cat, s.val.numRef.f)))
)";

// The series elements of every chart object LibreOffice wrote into an ods.
const char* kOdsSeries = R"py(import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
for n in sorted(z.namelist()):
    if n.endswith("/content.xml"):
        for s in re.findall(r"<chart:series [^>]*>", z.read(n).decode()):
            print(re.search(r'values-cell-range-address="([^"]*)"', s).group(1))
)py";

fs::path fresh_dir(const std::string& name) {
  const fs::path dir = fs::path(VELMORA_BINARY_DIR) / "test-artifacts" / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

std::string python(const fs::path& dir, const std::string& name, const char* script, const fs::path& arg,
                   const std::string& more = {}) {
  write_file(dir / name, script);
  int status = -1;
  const std::string out = run(kPython + " " + quote(dir / name) + " " + quote(arg) + more, &status);
  EXPECT_EQ(status, 0) << out;
  return out;
}

// LibreOffice's conversion of `file` to `format`, with a fresh profile.
fs::path converted(const fs::path& file, const std::string& format, const fs::path& dir) {
  const fs::path out = dir / ("lo-" + format);
  fs::create_directories(out);
  int status = -1;
  const std::string log = run("soffice -env:UserInstallation=file://" + (dir / "profile").string() +
                                  " --headless --convert-to " + format + " --outdir " + quote(out) + " " + quote(file),
                              &status);
  EXPECT_EQ(status, 0) << log;
  return out / (file.stem().string() + "." + format);
}

void require_programs() {
  ASSERT_FALSE(run("command -v soffice").empty()) << "soffice (LibreOffice) is missing";
  int status = -1;
  run(kPython + " -c 'import openpyxl'", &status);
  ASSERT_EQ(status, 0) << "python3-openpyxl is missing";
}

const std::string kBothSeries =
    "chart Sales BarChart 4 1\n"
    "series Sales!B1 Sales!A2:A6 Sales!B2:B6\n"
    "series Sales!C1 Sales!A2:A6 Sales!C2:C6\n";

TEST(XlsxChartInterop, AnOpenpyxlBarChartKeepsBothSeriesAndItsCell) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-chart-interop");
  const fs::path original = dir / "chart.xlsx";
  python(dir, "make.py", kMake, original);

  auto book = read_xlsx(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  const Sheet& sheet = book->sheets.at(0);
  ASSERT_EQ(sheet.charts.size(), 1u);
  const ChartSpec& chart = sheet.charts[0];
  EXPECT_EQ(chart.data_range, "A1:C6");
  EXPECT_EQ(chart.title, "By region");
  EXPECT_NEAR(chart.x_px, velmora_model::calc::column_left_px(sheet, 4), 0.05);
  EXPECT_NEAR(chart.y_px, velmora_model::calc::row_top_px(sheet, 1), 0.05);
  EXPECT_GT(chart.width_px, 100);
  EXPECT_GT(chart.height_px, 100);

  auto bytes = write_xlsx(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path saved = dir / "saved" / "chart.xlsx";
  fs::create_directories(saved.parent_path());
  write_file(saved, *bytes);
  EXPECT_EQ(python(dir, "dump.py", kDump, saved), kBothSeries);

  const fs::path ods = converted(saved, "ods", dir);
  EXPECT_EQ(python(dir, "ods_series.py", kOdsSeries, ods), "Sales.B2:Sales.B6\nSales.C2:Sales.C6\n");
}

TEST(XlsxChartInterop, TheSameChartInAnOdsLibreOfficeWroteGoesThroughOurOds) {
  require_programs();
  const fs::path dir = fresh_dir("ods-chart-interop");
  const fs::path original = dir / "chart.xlsx";
  python(dir, "make.py", kMake, original);
  const fs::path theirs = converted(original, "ods", dir / "theirs");

  auto book = velmora_odf::ods::read_ods(read_file(theirs));
  ASSERT_TRUE(book.ok());
  ASSERT_EQ(book->sheets.at(0).charts.size(), 1u);
  EXPECT_EQ(book->sheets[0].charts[0].data_range, "A1:C6");
  auto bytes = velmora_odf::ods::write_ods(*book);
  ASSERT_TRUE(bytes.ok());
  const fs::path ours = dir / "saved" / "chart.ods";
  fs::create_directories(ours.parent_path());
  write_file(ours, *bytes);

  // LibreOffice reads both series from our save and keeps the chart at its cell.
  EXPECT_EQ(python(dir, "dump.py", kDump, converted(ours, "xlsx", dir / "back")), kBothSeries);
}

TEST(XlsxChartInterop, ChartsTheModelHoldsInPartAreSavedAsTheyWereUntilChanged) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-kept-chart-interop");
  const fs::path original = dir / "charts.xlsx";
  python(dir, "make.py", kMake, original, " more");

  auto book = read_xlsx(read_file(original));
  ASSERT_TRUE(book.ok()) << book.error().message();
  ASSERT_EQ(book->sheets.at(0).charts.size(), 3u);
  auto save = [&](const Workbook& wb, const std::string& name) {
    auto bytes = write_xlsx(wb);
    EXPECT_TRUE(bytes.ok());
    const fs::path saved = dir / name / "charts.xlsx";
    fs::create_directories(saved.parent_path());
    write_file(saved, bytes.ok() ? *bytes : std::string());
    return python(dir, "dump.py", kDump, saved);
  };
  const std::string theirs = python(dir, "dump.py", kDump, original);
  ASSERT_NE(theirs.find("series Data!B1 - Data!B2:B6"), std::string::npos) << theirs;
  EXPECT_EQ(save(*book, "saved"), theirs);

  // A changed chart is written from the model: the first series only.
  Workbook changed = *book;
  changed.sheets[0].charts[2].title = "Renamed";
  const std::string ours = save(changed, "changed");
  EXPECT_TRUE(ours.ends_with("chart Sales BarChart 4 39\nseries Sales!B1 - Sales!B2:B6\n")) << ours;
  EXPECT_NE(ours.find("series Data!B1 - Data!B2:B6"), std::string::npos) << ours;
}

// The colours LibreOffice gives each chart's series as it saves it again: a series' fill, or its
// line where it has no fill; each slice's fill for a pie; "-" for none.
const char* kColours = R"py(import openpyxl, sys
def colour(sp):
    if sp is None:
        return "-"
    for fill in (sp.solidFill, sp.line.solidFill if sp.line is not None else None):
        if fill is not None and fill.srgbClr is not None:
            return str(fill.srgbClr.val if hasattr(fill.srgbClr, "val") else fill.srgbClr).upper()
    return "-"
wb = openpyxl.load_workbook(sys.argv[1])
for ch in wb.active._charts:
    for s in ch.series:
        print(type(ch).__name__, *([colour(p.spPr) for p in s.dPt] if type(ch).__name__ == "PieChart" else [colour(s.spPr)]))
)py";

// Charts we write anew, of every kind, show each series (each slice of a pie) in a colour of
// its own in LibreOffice, though the workbook has no theme to take colours from.
TEST(XlsxChartInterop, AChartWrittenAnewShowsEachSeriesInItsOwnColour) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-new-chart-colours");
  Workbook wb;
  Sheet sheet = Sheet::blank("sheet-1", "Sales");
  const char* names[] = {"Month", "North", "South", "East"};
  for (std::uint32_t c = 0; c < 4; ++c) sheet.cells.push_back({.row = 0, .col = c, .value = CellValue::from_text(names[c])});
  for (std::uint32_t r = 1; r <= 3; ++r) {
    sheet.cells.push_back({.row = r, .col = 0, .value = CellValue::from_number(r)});
    for (std::uint32_t c = 1; c < 4; ++c) sheet.cells.push_back({.row = r, .col = c, .value = CellValue::from_number(r * c + 1)});
  }
  const ChartKind kinds[] = {ChartKind::Bar, ChartKind::Line, ChartKind::Area, ChartKind::Scatter,
                                                  ChartKind::Pie};
  for (std::size_t k = 0; k < std::size(kinds); ++k) {
    // A pie shows its first series, a slice for each month.
    const char* range = kinds[k] == ChartKind::Pie ? "A1:B4" : "A1:D4";
    sheet.charts.push_back(ChartSpec{"chart-" + std::to_string(k + 1), "Chart", kinds[k], range, 300.0, 240.0 * k, 420, 220});
  }
  wb.sheets.push_back(std::move(sheet));
  auto bytes = write_xlsx(wb);
  ASSERT_TRUE(bytes.ok());
  write_file(dir / "new.xlsx", *bytes);

  const std::string shown = python(dir, "colours.py", kColours, converted(dir / "new.xlsx", "xlsx", dir));
  std::istringstream lines(shown);
  std::map<std::string, std::vector<std::string>> by_kind;
  for (std::string kind, line; std::getline(lines, line);) {
    std::istringstream words(line);
    words >> kind;
    for (std::string colour; words >> colour;) by_kind[kind].push_back(colour);
  }
  for (const char* kind : {"BarChart", "LineChart", "AreaChart", "ScatterChart", "PieChart"}) {
    const auto& colours = by_kind[kind];
    ASSERT_EQ(colours.size(), 3u) << kind << "\n" << shown;
    EXPECT_EQ(std::set<std::string>(colours.begin(), colours.end()).size(), 3u) << kind << "\n" << shown;
    EXPECT_EQ(std::count(colours.begin(), colours.end(), "-"), 0) << kind << "\n" << shown;
  }
}

// The points each series caches beside its references, as openpyxl reads them: its name's, its
// categories' and its values'.
const char* kCaches = R"(import openpyxl, sys
wb = openpyxl.load_workbook(sys.argv[1])
def points(ref):
    if ref is None:
        return "-"
    cache = ref.numCache if hasattr(ref, "numCache") else ref.strCache
    return ",".join("%d=%s" % (p.idx, ("%g" % p.v) if isinstance(p.v, float) else p.v) for p in cache.pt) if cache is not None else "none"
for ws in wb:
    for ch in ws._charts:
        for s in ch.series:
            cat = None if s.cat is None else (s.cat.strRef or s.cat.numRef)
            print(points(s.tx.strRef if s.tx is not None else None), points(cat), points(s.val.numRef))
)";

// A chart LibreOffice wrote keeps its look in our saves; the points it caches beside its series
// follow the cells, so that a program drawing the chart from its caches shows the cells as they are.
TEST(XlsxChartInterop, AKeptChartCachesThePointsItsCellsHoldWhenSaved) {
  require_programs();
  const fs::path dir = fresh_dir("xlsx-chart-caches-interop");
  const fs::path made = dir / "made.xlsx";
  python(dir, "make.py", kMake, made);
  const fs::path theirs = converted(made, "xlsx", dir / "theirs");
  auto book = read_xlsx(read_file(theirs));
  ASSERT_TRUE(book.ok()) << book.error().message();
  ASSERT_EQ(book->sheets.at(0).charts.size(), 1u);
  ASSERT_TRUE(book->sheets[0].charts[0].id.starts_with("kept:"));

  const auto set = [](Sheet& sheet, std::uint32_t row, std::uint32_t col, double v) {
    for (auto& c : sheet.cells) {
      if (c.row == row && c.col == col) {
        c.raw = velmora_model::calc::number_text(v);
        c.value = CellValue::from_number(v);
      }
    }
  };
  // A row inserted inside the data, as the editor inserts it: cells below move down, the chart's
  // references and range take the new row in.
  const auto insert_row = [](Workbook& wb, std::uint32_t at, const std::string& month, double north, double south) {
    Sheet& sheet = wb.sheets[0];
    for (auto& c : sheet.cells) {
      if (c.row >= at) ++c.row;
    }
    const auto add = [&](std::uint32_t col, std::string raw, CellValue value) {
      velmora_model::calc::CellEntry c;
      c.row = at;
      c.col = col;
      c.raw = std::move(raw);
      c.value = std::move(value);
      sheet.cells.push_back(std::move(c));
    };
    add(0, month, CellValue::from_text(month));
    add(1, velmora_model::calc::number_text(north), CellValue::from_number(north));
    add(2, velmora_model::calc::number_text(south), CellValue::from_number(south));
    sheet.charts[0].data_range = "A1:C7";
    const std::string path = sheet.charts[0].id.substr(5);
    for (auto& part : wb.passthrough) {
      if (part.path != path) continue;
      std::string xml = *velmora_json::base64_decode(part.content_base64);
      for (const auto& [from, to] : {std::pair<std::string, std::string>{"$6<", "$7<"}}) {
        for (std::size_t i = xml.find(from); i != std::string::npos; i = xml.find(from, i + 1)) xml.replace(i, from.size(), to);
      }
      part.content_base64 = velmora_json::base64_encode(xml);
    }
  };
  const std::string north = "0=North 0=Jan,1=Feb,2=Mar,3=Apr,4=May ";
  const std::string south = "0=South 0=Jan,1=Feb,2=Mar,3=Apr,4=May ";
  struct Case {
    const char* name;
    std::function<void(Workbook&)> edit;
    std::string caches;
  };
  const Case cases[] = {
      {"untouched", [](Workbook&) {}, north + "0=10,1=11,2=12,3=13,4=14\n" + south + "0=20,1=22,2=24,3=26,4=28\n"},
      {"cells changed", [&](Workbook& wb) { set(wb.sheets[0], 2, 1, 99.5); set(wb.sheets[0], 5, 2, -3); },
       north + "0=10,1=99.5,2=12,3=13,4=14\n" + south + "0=20,1=22,2=24,3=26,4=-3\n"},
      {"row inserted", [&](Workbook& wb) { insert_row(wb, 3, "Feb2", 7, 8); },
       "0=North 0=Jan,1=Feb,2=Feb2,3=Mar,4=Apr,5=May 0=10,1=11,2=7,3=12,4=13,5=14\n"
       "0=South 0=Jan,1=Feb,2=Feb2,3=Mar,4=Apr,5=May 0=20,1=22,2=8,3=24,4=26,5=28\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Workbook wb = *book;
    c.edit(wb);
    auto bytes = write_xlsx(wb);
    ASSERT_TRUE(bytes.ok());
    const fs::path saved = dir / c.name / "chart.xlsx";
    fs::create_directories(saved.parent_path());
    write_file(saved, *bytes);
    EXPECT_EQ(python(dir, "caches.py", kCaches, saved), c.caches);
    // LibreOffice opens the save and caches the same points in its own.
    EXPECT_EQ(python(dir, "caches.py", kCaches, converted(saved, "xlsx", dir / c.name)), c.caches);
  }
}

}  // namespace
}  // namespace velmora_ooxml::xlsx
