// A workbook's print settings decide what its PDF holds: workbooks made by openpyxl with a print
// area, repeated title rows, hidden lines, headers and footers and a page setup, exported through
// velmora-cli and by LibreOffice, each PDF's pages read back by pdftotext and pdfinfo. The paper,
// the cells printed and the pages they fall on, the titles and the bands over every page, the
// page numbers in them, and where manual breaks, print area blocks and the page order start
// pages must be the same.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <set>
#include <vector>

#include "interop/interop_test.h"

namespace velmora_pdf::exports {
namespace {

namespace fs = std::filesystem;
using namespace velmora_pdf::testing;

class CalcPrintInterop : public InteropTest {
 protected:
  CalcPrintInterop() : InteropTest("velmora-calc-print-") {}


  // The workbook opened and exported by velmora-cli, as the app does.
  fs::path ours(const fs::path& xlsx) { return checked(xlsx.filename().string() + ".ours.pdf", exported_pdf(xlsx)); }

  // The workbook converted by LibreOffice: "pdf" its print, "ods" its own save of it.
  fs::path libreoffice(const fs::path& xlsx, const std::string& format = "pdf") {
    const auto converted = run_tool("soffice -env:UserInstallation=file://" + (dir_ / "lo").string() +
                                        " --headless --convert-to " + format + " --outdir '" + (dir_ / "lo-out").string() +
                                        "' '" + xlsx.string() + "'",
                                    dir_);
    EXPECT_EQ(converted.exit_code, 0) << "soffice: " << read_file(dir_ / "tool.err");
    return dir_ / "lo-out" / (xlsx.stem().string() + "." + format);
  }

  // Each page's text, as pdftotext lays it out.
  std::vector<std::string> page_texts(const fs::path& pdf) {
    const std::string text = run_tool("pdftotext -layout -enc UTF-8 '" + pdf.string() + "' -", dir_).out;
    std::vector<std::string> out;
    for (std::size_t from = 0; from < text.size();) {
      std::size_t end = text.find('\f', from);
      if (end == std::string::npos) end = text.size();
      out.push_back(text.substr(from, end - from));
      from = end + 1;
    }
    return out;
  }

  // The cell texts ("Head2", "R7C3") on each page.
  std::vector<std::set<std::string>> pages(const fs::path& pdf) {
    std::vector<std::set<std::string>> out;
    const std::regex cell("Head\\d+|R\\d+C\\d+");
    for (const std::string& page : page_texts(pdf)) {
      std::set<std::string> cells;
      for (std::sregex_iterator it(page.begin(), page.end(), cell), stop; it != stop; ++it) cells.insert(it->str());
      out.push_back(std::move(cells));
    }
    return out;
  }

  // Each page's paper, in whole points.
  std::vector<std::pair<long, long>> papers(const fs::path& pdf) {
    const std::string info = run_tool("pdfinfo -f 1 -l 9999 '" + pdf.string() + "'", dir_).out;
    std::vector<std::pair<long, long>> out;
    const std::regex size("Page +\\d+ size: +([0-9.]+) x ([0-9.]+)");
    for (std::sregex_iterator it(info.begin(), info.end(), size), stop; it != stop; ++it) {
      out.emplace_back(std::lround(std::stod((*it)[1].str())), std::lround(std::stod((*it)[2].str())));
    }
    return out;
  }

  // The box around the words matching `word` on the first page: left, top, right, bottom.
  std::array<double, 4> words_box(const fs::path& pdf, const std::string& word) {
    const std::string html = run_tool("pdftotext -f 1 -l 1 -bbox '" + pdf.string() + "' -", dir_).out;
    std::array<double, 4> box{1e9, 1e9, -1e9, -1e9};
    const std::regex entry("xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)<");
    const std::regex wanted(word);
    for (std::sregex_iterator it(html.begin(), html.end(), entry), stop; it != stop; ++it) {
      if (!std::regex_match((*it)[5].str(), wanted)) continue;
      box = {std::min(box[0], std::stod((*it)[1].str())), std::min(box[1], std::stod((*it)[2].str())),
             std::max(box[2], std::stod((*it)[3].str())), std::max(box[3], std::stod((*it)[4].str()))};
    }
    return box;
  }

  // A workbook made by openpyxl of one sheet "Sheet", `rows` by `cols` cells "R1C1".., then
  // `setup` run on it as `ws`.
  fs::path sheet(const std::string& name, int rows, int cols, const std::string& setup) {
    const fs::path xlsx = dir_ / (name + ".xlsx");
    const std::string script =
        "import openpyxl\nfrom openpyxl.worksheet.pagebreak import Break\n"
        "wb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Sheet'\n"
        "for r in range(1, " + std::to_string(rows + 1) + "):\n"
        "    for k in range(1, " + std::to_string(cols + 1) + "):\n"
        "        ws.cell(r, k, f'R{r}C{k}')\n" +
        setup + "\nwb.save('" + xlsx.string() + "')\n";
    write_file(dir_ / "make.py", script);
    EXPECT_EQ(run_tool("/usr/bin/python3 '" + (dir_ / "make.py").string() + "'", dir_).exit_code, 0)
        << "openpyxl: " << read_file(dir_ / "tool.err");
    return xlsx;
  }

  // A workbook made by openpyxl: sheets "One" and "Two" of `rows` rows "R1C1".."R{rows}C3", then
  // `setup` run on them.
  fs::path made(const std::string& name, int rows, const std::string& setup) {
    const fs::path xlsx = dir_ / (name + ".xlsx");
    const std::string script =
        "import openpyxl\nwb = openpyxl.Workbook(); one = wb.active; one.title = 'One'; two = wb.create_sheet('Two')\n"
        "for ws in (one, two):\n"
        "    for r in range(1, " + std::to_string(rows + 1) + "):\n"
        "        for k in range(1, 4):\n"
        "            ws.cell(r, k, f'R{r}C{k}')\n" +
        setup + "\nwb.save('" + xlsx.string() + "')\n";
    write_file(dir_ / "make.py", script);
    EXPECT_EQ(run_tool("/usr/bin/python3 '" + (dir_ / "make.py").string() + "'", dir_).exit_code, 0)
        << "openpyxl: " << read_file(dir_ / "tool.err");
    return xlsx;
  }
};

std::set<std::string> all_of(const std::vector<std::set<std::string>>& pages) {
  std::set<std::string> all;
  for (const auto& p : pages) all.insert(p.begin(), p.end());
  return all;
}

struct PrintCase {
  const char* name;
  int rows, cols;
  // openpyxl statements on the sheet `ws`.
  const char* setup;
  // A cell every page shows, or none.
  const char* on_every_page;
};

TEST_F(CalcPrintInterop, PrintSettingsDecideWhatThePagesHold) {
  const PrintCase cases[] = {
      {"area", 30, 6, "ws.print_area = 'B3:D10'", nullptr},
      {"area_of_columns", 30, 6, "ws.print_area = 'B:C'", nullptr},
      {"area_of_rows", 30, 6, "ws.print_area = '4:9'", nullptr},
      {"title_rows", 120, 3, "ws.print_title_rows = '$1:$1'", "Head1"},
      {"area_below_titles", 120, 3, "ws.print_title_rows = '$1:$1'; ws.print_area = 'A5:C100'", "Head1"},
      {"hidden_in_area", 12, 5,
       "ws.print_area = 'A2:D9'; ws.row_dimensions[4].hidden = True; ws.column_dimensions['B'].hidden = True", nullptr},
      {"hidden_title_row", 120, 3,
       "ws.print_title_rows = '$1:$2'; ws.row_dimensions[2].hidden = True", "Head1"},
      {"title_cols", 8, 30, "ws.print_title_cols = '$A:$A'", "R5C1"},
      {"title_cols_and_area", 8, 30, "ws.print_title_cols = '$A:$B'; ws.print_area = 'D1:AD8'", "R5C2"},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path xlsx = dir_ / (std::string(c.name) + ".xlsx");
    const std::string script =
        "import openpyxl\nwb = openpyxl.Workbook(); ws = wb.active; ws.title = 'Sheet'\n"
        "for r in range(1, " + std::to_string(c.rows + 1) + "):\n"
        "    for k in range(1, " + std::to_string(c.cols + 1) + "):\n"
        "        ws.cell(r, k, f'R{r}C{k}' if r > 1 else f'Head{k}')\n" +
        std::string(c.setup) + "\nwb.save('" + xlsx.string() + "')\n";
    write_file(dir_ / "make.py", script);
    ASSERT_EQ(run_tool("/usr/bin/python3 '" + (dir_ / "make.py").string() + "'", dir_).exit_code, 0)
        << "openpyxl: " << read_file(dir_ / "tool.err");
    const auto lo_pages = pages(libreoffice(xlsx));
    ASSERT_FALSE(lo_pages.empty());
    if (c.on_every_page) {
      for (std::size_t i = 0; i < lo_pages.size(); ++i) EXPECT_TRUE(lo_pages[i].count(c.on_every_page)) << "LibreOffice page " << i + 1;
    }
    // The settings as the xlsx holds them and as LibreOffice saves them in an ods.
    for (const fs::path& file : {xlsx, libreoffice(xlsx, "ods")}) {
      SCOPED_TRACE(file.filename().string());
      const auto our_pages = pages(ours(file));
      ASSERT_FALSE(our_pages.empty());
      EXPECT_EQ(all_of(our_pages), all_of(lo_pages));
      if (c.on_every_page) {
        for (std::size_t i = 0; i < our_pages.size(); ++i) EXPECT_TRUE(our_pages[i].count(c.on_every_page)) << "our page " << i + 1;
      }
    }
  }
}

}  // namespace
}  // namespace velmora_pdf::exports

namespace velmora_pdf::exports {
namespace {

struct BandCase {
  const char* name;
  const char* setup;  // openpyxl statements on the sheets `one` and `two`
  bool even_footer;   // even pages show "Even {page}" in place of "Page {page} of {pages}"
};

// Headers and footers print on every page, page numbers running through the whole workbook.
TEST_F(CalcPrintInterop, HeadersAndFootersShowTheSheetAndThePageNumbers) {
  const BandCase cases[] = {
      {"page_numbers",
       "for ws in (one, two):\n    ws.oddHeader.left.text = '&A &&'\n"
       "    ws.oddFooter.right.text = '&\"Arial,Bold\"&10Page &P of &N'",
       false},
      {"even_pages",
       "for ws in (one, two):\n    ws.oddFooter.right.text = 'Page &P of &N'\n"
       "    ws.HeaderFooter.differentOddEven = True; ws.evenFooter.left.text = 'Even &P'",
       true},
  };
  for (const BandCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path xlsx = made(c.name, 80, c.setup);
    const fs::path ods = libreoffice(xlsx, "ods");
    for (const fs::path& pdf : {libreoffice(xlsx), ours(xlsx), ours(ods)}) {
      SCOPED_TRACE(pdf.filename().string());
      const auto pages = page_texts(pdf);
      ASSERT_GE(pages.size(), 2U);
      const std::string n = std::to_string(pages.size());
      std::string headers;
      for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string p = std::to_string(i + 1);
        const std::string footer = c.even_footer && (i + 1) % 2 == 0 ? "Even " + p : "Page " + p + " of " + n;
        EXPECT_NE(pages[i].find(footer), std::string::npos) << "page " << p << ":\n" << pages[i];
        if (pages[i].find("One &") != std::string::npos) headers += '1';
        if (pages[i].find("Two &") != std::string::npos) headers += '2';
      }
      // Each page heads the name of its own sheet.
      if (!c.even_footer) EXPECT_EQ(headers, std::string(pages.size() / 2, '1') + std::string(pages.size() / 2, '2'));
    }
  }
}

}  // namespace
}  // namespace velmora_pdf::exports

namespace velmora_pdf::exports {
namespace {

struct SetupCase {
  const char* name;
  int rows, cols;
  const char* setup;  // openpyxl statements on `ws`
  // The cells of each page are LibreOffice's; else the pages may differ in number, but each
  // holds every printed column where `all_columns`, and all hold the same cells.
  bool same_pages;
  bool all_columns;
};

// The paper of every page, and the cells on each: the page setup as the xlsx holds it and as
// LibreOffice saves it in an ods.
TEST_F(CalcPrintInterop, PagesFollowThePageSetup) {
  const SetupCase cases[] = {
      {"letter_landscape", 20, 4, "ws.page_setup.orientation = 'landscape'; ws.page_setup.paperSize = ws.PAPERSIZE_LETTER", true, false},
      {"legal", 20, 4, "ws.page_setup.paperSize = ws.PAPERSIZE_LEGAL", true, false},
      {"a3_landscape", 20, 4, "ws.page_setup.paperSize = ws.PAPERSIZE_A3; ws.page_setup.orientation = 'landscape'", true, false},
      {"a5", 20, 3, "ws.page_setup.paperSize = ws.PAPERSIZE_A5", true, false},
      {"no_paper_named", 20, 4, "ws.page_setup.orientation = 'portrait'", true, false},
      {"margins_only", 20, 4, "ws.page_margins.left = 1.5", true, false},
      {"manual_breaks", 20, 4, "ws.row_breaks.append(Break(id=10)); ws.col_breaks.append(Break(id=2))", true, false},
      {"across_then_down", 20, 4,
       "ws.row_breaks.append(Break(id=10)); ws.col_breaks.append(Break(id=2)); ws.page_setup.pageOrder = 'overThenDown'", true, false},
      {"area_of_blocks", 20, 4, "ws.print_area = ['A1:B5', 'C8:D12']", true, false},
      {"blocks_and_break", 20, 4, "ws.print_area = ['A1:D12', 'B15:C18']; ws.row_breaks.append(Break(id=6))", true, false},
      {"fit_one_page", 100, 12,
       "ws.sheet_properties.pageSetUpPr.fitToPage = True; ws.page_setup.fitToWidth = 1; ws.page_setup.fitToHeight = 1", true, false},
      {"fit_two_pages_down", 100, 4,
       "ws.sheet_properties.pageSetUpPr.fitToPage = True; ws.page_setup.fitToWidth = 1; ws.page_setup.fitToHeight = 2", false, true},
      {"fit_one_page_wide", 60, 24,
       "ws.sheet_properties.pageSetUpPr.fitToPage = True; ws.page_setup.fitToWidth = 1; ws.page_setup.fitToHeight = 0", false, true},
      {"scale_40", 60, 8, "ws.page_setup.scale = 40", true, false},
      {"scale_50", 400, 8, "ws.page_setup.scale = 50", true, false},
      // A face LibreOffice has at hand, so that its columns are the default font's.
      {"many_rows_and_columns", 130, 14,
       "from openpyxl.styles import Font\nfrom openpyxl.utils.indexed_list import IndexedList\n"
       "wb._fonts = IndexedList([Font(name='Liberation Sans', sz=11)])\n"
       "ws.page_setup.paperSize = ws.PAPERSIZE_A4",
       true, false},
      {"own_sizes", 90, 10,
       "from openpyxl.styles import Font\nfrom openpyxl.utils.indexed_list import IndexedList\n"
       "wb._fonts = IndexedList([Font(name='Liberation Sans', sz=11)])\n"
       "ws.sheet_format.defaultRowHeight = 24; ws.sheet_format.customHeight = True; ws.row_dimensions[5].height = 60",
       true, false},
      {"headings", 90, 10, "ws.print_options.headings = True", false, false},
  };
  for (const SetupCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path xlsx = sheet(c.name, c.rows, c.cols, c.setup);
    const fs::path lo = libreoffice(xlsx);
    const auto lo_pages = pages(lo);
    const auto lo_papers = papers(lo);
    ASSERT_FALSE(lo_papers.empty());
    for (const fs::path& file : {xlsx, libreoffice(xlsx, "ods")}) {
      SCOPED_TRACE(file.filename().string());
      const fs::path pdf = ours(file);
      const auto our_pages = pages(pdf);
      const auto our_papers = papers(pdf);
      ASSERT_FALSE(our_papers.empty());
      for (const auto& paper : our_papers) {
        EXPECT_NEAR(paper.first, lo_papers.front().first, 1);
        EXPECT_NEAR(paper.second, lo_papers.front().second, 1);
      }
      if (c.same_pages) {
        EXPECT_EQ(our_pages, lo_pages);
        continue;
      }
      EXPECT_EQ(all_of(our_pages), all_of(lo_pages));
      if (c.name == std::string("fit_two_pages_down")) {
        EXPECT_LE(our_pages.size(), 2U);
      }
      for (const auto* side : {&lo_pages, &our_pages}) {
        for (const auto& page : *side) {
          std::set<std::string> cols;
          for (const std::string& cell : page) cols.insert(cell.substr(cell.find('C')));
          if (c.all_columns) {
            EXPECT_EQ(cols.size(), static_cast<std::size_t>(c.cols)) << (side == &lo_pages ? "LibreOffice" : "ours");
          }
        }
      }
    }
  }
}

// The grid stands inside the margins, centred across and down where the setup says so.
TEST_F(CalcPrintInterop, GridStandsWhereTheMarginsAndCentringPutIt) {
  struct Place {
    const char* name;
    const char* setup;
    double left, top;  // the first cell's text starts right of these by less than 40 points, below by less than 60
    bool centred;      // the cells' middle is the page's middle
  };
  const Place cases[] = {
      {"wide_margins", "ws.page_margins.left = 2; ws.page_margins.top = 3", 144, 216, false},
      {"centred", "ws.print_options.horizontalCentered = True; ws.print_options.verticalCentered = True", 0, 0, true},
  };
  for (const Place& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path xlsx = sheet(c.name, 3, 2, c.setup);
    const fs::path ods = libreoffice(xlsx, "ods");
    for (const fs::path& pdf : {libreoffice(xlsx), ours(xlsx), ours(ods)}) {
      SCOPED_TRACE(pdf.filename().string());
      const auto paper = papers(pdf);
      ASSERT_FALSE(paper.empty());
      if (c.centred) {
        const auto box = words_box(pdf, "R\\d+C\\d+");
        EXPECT_NEAR((box[0] + box[2]) / 2, paper.front().first / 2.0, 40);
        EXPECT_NEAR((box[1] + box[3]) / 2, paper.front().second / 2.0, 40);
      } else {
        const auto box = words_box(pdf, "R1C1");
        EXPECT_GE(box[0], c.left);
        EXPECT_LT(box[0], c.left + 40);
        EXPECT_GE(box[1], c.top);
        EXPECT_LT(box[1], c.top + 60);
      }
    }
  }
}

// Row numbers and column letters print only where the file asks for them, and no title over
// the cells: the page holds the sheet's cells and its own header and footer.
TEST_F(CalcPrintInterop, HeadingsPrintOnlyWhereTheFileAsks) {
  for (const bool headings : {false, true}) {
    SCOPED_TRACE(headings ? "headings" : "none");
    const fs::path xlsx = sheet(headings ? "with_headings" : "no_headings", 3, 2, headings ? "ws.print_options.headings = True" : "");
    const fs::path ods = libreoffice(xlsx, "ods");
    for (const fs::path& pdf : {libreoffice(xlsx), ours(xlsx), ours(ods)}) {
      SCOPED_TRACE(pdf.filename().string());
      const auto shown = [&](const std::string& word) { return words_box(pdf, word)[0] < 1e9; };
      EXPECT_TRUE(shown("R3C2"));
      EXPECT_EQ(shown("B"), headings);
      EXPECT_EQ(shown("3"), headings);
      EXPECT_FALSE(shown("Sheet"));
    }
  }
}

// A sheet's own first page number starts its footers' count.
TEST_F(CalcPrintInterop, FooterCountsFromTheFirstPageNumber) {
  const fs::path xlsx = sheet("first_number", 120, 3,
                              "ws.page_setup.firstPageNumber = 5; ws.page_setup.useFirstPageNumber = True\n"
                              "ws.oddFooter.center.text = 'Page &P'");
  const fs::path ods = libreoffice(xlsx, "ods");
  const std::size_t lo_count = page_texts(libreoffice(xlsx)).size();
  for (const fs::path& pdf : {libreoffice(xlsx), ours(xlsx), ours(ods)}) {
    SCOPED_TRACE(pdf.filename().string());
    const auto texts = page_texts(pdf);
    ASSERT_GE(texts.size(), 2U);
    EXPECT_EQ(texts.size(), lo_count);
    for (std::size_t i = 0; i < texts.size(); ++i) {
      if (texts[i].find_first_not_of(" \n") == std::string::npos) continue;
      EXPECT_NE(texts[i].find("Page " + std::to_string(i + 5)), std::string::npos) << texts[i];
    }
  }
}

// Columns without a width of their own print as wide as the file's default font makes them,
// as LibreOffice prints them with the same face at hand: each cell's text starts that far right
// of the one before. A width the file gives the columns stands instead.
TEST_F(CalcPrintInterop, DefaultColumnsPrintAsWideAsTheDefaultFontMakesThem) {
  struct Width {
    const char* name;
    const char* font;   // the workbook's default font, as openpyxl names it
    const char* width;  // openpyxl statements giving the sheet's default width, or none
    double step;        // points from one column's text to the next
  };
  const Width cases[] = {
      {"sans_10", "name='Liberation Sans', sz=10", "", 48},
      {"sans_14", "name='Liberation Sans', sz=14", "", 66},
      {"serif_12", "name='Liberation Serif', sz=12", "", 51.75},
      {"sans_10_wide", "name='Liberation Sans', sz=10", "ws.sheet_format.defaultColWidth = 15", 83},
  };
  for (const Width& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path xlsx = sheet(c.name, 1, 4,
                                std::string("from openpyxl.styles import Font\nfrom openpyxl.utils.indexed_list import IndexedList\n") +
                                    "wb._fonts = IndexedList([Font(" + c.font + ")])\n" + c.width);
    for (const fs::path& pdf : {libreoffice(xlsx), ours(xlsx)}) {
      SCOPED_TRACE(pdf.filename().string());
      for (int k = 1; k < 4; ++k) {
        const double step = words_box(pdf, "R1C" + std::to_string(k + 1))[0] - words_box(pdf, "R1C" + std::to_string(k))[0];
        EXPECT_NEAR(step, c.step, 1.5) << "column " << k;
      }
    }
  }
}


}  // namespace
}  // namespace velmora_pdf::exports
