// A table LibreOffice makes on a slide, with a head cell across two columns, a cell down two rows,
// cells in fills of their own and words in a colour, weight or slant of their own, and gold cells
// with wide margins of their own: read so from LibreOffice's pptx and odp, and LibreOffice reads
// our saves alike, untouched, moved and across formats (its flat file gives each cell's reach,
// fill, words' look and margins; its PDF shows the fills where the original does and the words
// where it puts them). Our PDF export sets the gold cells' words in by their margins too. Needs
// soffice, pdftotext and pdftoppm (label interop).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>

#include "deck_saves.h"
#include "slides/ppm.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;
namespace sl = velmora_model::slides;

// Each cell as the fixture shows it, row by row: "covered", or its columns x rows, fill, words'
// colour, weight and slant, and text.
const std::vector<std::string> kCells = {
    "2x1 #1f4e79 #ffffff bold Wide head", "covered",                          "1x1 #ffd966 #000000 Gold",
    "1x2 #c6e0b4 #c00000 italic Tall",    "1x1 #ffffff #000000 b1",           "1x1 #ffffff #000000 c1",
    "covered",                            "1x1 #ffffff #000000 b2",           "1x1 #ffd966 #000000 c2",
};

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const sl::SlideElement* table_of(const sl::Presentation& deck) {
  for (const auto& e : deck.slides.at(0).elements) {
    if (e.kind == sl::SlideElementKind::table) return &e;
  }
  return nullptr;
}

// How our reading shows each cell, in the form of kCells.
std::vector<std::string> our_cells(const sl::SlideElement& e) {
  std::vector<std::string> out;
  const auto& rows = *e.table;
  std::size_t columns = 1;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  const auto under = sl::merged_cells(e, rows.size(), columns);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (under[r][c]) {
        out.push_back("covered");
        continue;
      }
      const sl::SlideTableCell* p = sl::table_cell(e, r, c);
      const sl::SlideTableCell own = p ? *p : sl::SlideTableCell{};
      std::string fill = own.fill ? *own.fill : e.style.fill.value_or("");
      std::string text = own.text_color ? *own.text_color : e.style.text_color.value_or("");
      std::string line = std::to_string(own.col_span) + "x" + std::to_string(own.row_span) + " " + lower(fill) + " " + lower(text);
      if (own.bold.value_or(e.style.bold)) line += " bold";
      if (own.italic.value_or(e.style.italic)) line += " italic";
      out.push_back(line + " " + rows[r][c]);
    }
  }
  return out;
}

// The gold cells' margins in the fixture, in points: 1.5 cm at the left, 0.2 cm at the right (the
// only sides LibreOffice's pptx keeps).
constexpr double kGoldLeft = 1.5 / 2.54 * 72, kGoldRight = 0.2 / 2.54 * 72;

// The own margins of the cell holding `word`; nothing where it has none.
std::optional<sl::TextInsets> margins_of(const sl::SlideElement& e, const std::string& word) {
  for (std::size_t r = 0; r < e.table->size(); ++r) {
    for (std::size_t c = 0; c < (*e.table)[r].size(); ++c) {
      if ((*e.table)[r][c] != word) continue;
      const sl::SlideTableCell* own = sl::table_cell(e, r, c);
      return own ? own->margins : std::nullopt;
    }
  }
  return std::nullopt;
}

// Where the first page of a PDF starts `word`, in points from its left; -1 where it is not found.
double word_left(const fs::path& pdf, const std::string& word) {
  const std::string xml = run("pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' -");
  std::smatch m;
  if (!std::regex_search(xml, m, std::regex("<word xMin=\"([0-9.]+)\"[^>]*>" + word + "</word>"))) return -1;
  return std::stod(m[1]);
}

TEST(DeckCellsInterop, LibreOfficeDecksReadWithEachCellsLookAndReach) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("deck-cells-read");
  ASSERT_TRUE(libreoffice_deck(dir, "cells_deck.fodp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_pptx.ok());
  ASSERT_TRUE(from_odp.ok());
  for (const auto& [format, deck] : {std::pair<std::string, const sl::Presentation*>{"pptx", &*from_pptx}, {"odp", &*from_odp}}) {
    const sl::SlideElement* e = table_of(*deck);
    ASSERT_TRUE(e) << format;
    EXPECT_EQ(our_cells(*e), kCells) << format;
    for (const std::string word : {"Gold", "c2"}) {
      const auto m = margins_of(*e, word);
      ASSERT_TRUE(m) << format << " " << word;
      EXPECT_NEAR(m->left_pt, kGoldLeft, 0.3) << format << " " << word;
      EXPECT_NEAR(m->right_pt, kGoldRight, 0.3) << format << " " << word;
    }
    // The gold cell's words stand in by its margin from the third column's edge at 18 cm.
    const fs::path pdf = dir / (format + ".pdf");
    spit(pdf, velmora_pdf::exports::export_slides_to_pdf(*deck));
    EXPECT_NEAR(word_left(pdf, "Gold"), 18 / 2.54 * 72 + kGoldLeft, 1.5) << format;
  }
  fs::remove_all(dir);
}

// One style's element in a flat file, up to its end; empty for none.
std::string style_xml(const std::string& flat, const std::string& name) {
  if (name.empty()) return {};
  const std::size_t at = flat.find("<style:style style:name=\"" + name + "\"");
  if (at == std::string::npos) return {};
  return flat.substr(at, flat.find("</style:style>", at) - at);
}

std::string attr(const std::string& xml, const std::string& name) {
  std::smatch m;
  return std::regex_search(xml, m, std::regex(name + "=\"([^\"]*)\"")) ? m[1].str() : std::string();
}

// How LibreOffice's flat file shows each cell, in the form of kCells: the words' look from their
// span's style, else their paragraph's, else the cell's.
std::vector<std::string> flat_cells(const std::string& flat) {
  std::vector<std::string> out;
  const std::size_t table_at = flat.find("<table:table");
  const std::string table = flat.substr(table_at, flat.find("</table:table>", table_at) - table_at);
  const std::regex row_re(R"re(<table:table-row([^>]*)>([\s\S]*?)</table:table-row>)re");
  const std::regex cell_re(R"re(<table:covered-table-cell[^>]*/>|<table:covered-table-cell[^>]*>[\s\S]*?</table:covered-table-cell>|<table:table-cell([^>]*?)(/>|>([\s\S]*?)</table:table-cell>))re");
  for (auto row = std::sregex_iterator(table.begin(), table.end(), row_re); row != std::sregex_iterator(); ++row) {
    const std::string row_attrs = (*row)[1];
    const std::string cells = (*row)[2];
    for (auto it = std::sregex_iterator(cells.begin(), cells.end(), cell_re); it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      if (m[0].str().starts_with("<table:covered")) {
        out.push_back("covered");
        continue;
      }
      const std::string attrs = m[1];
      const std::string body = m[3];
      std::string cell_style = attr(attrs, "table:style-name");
      if (cell_style.empty()) cell_style = attr(row_attrs, "table:default-cell-style-name");
      const std::string cell = style_xml(flat, cell_style);
      const std::string span = style_xml(flat, attr(body, "<text:span text:style-name"));
      const std::string para = style_xml(flat, attr(body, "<text:p text:style-name"));
      auto look = [&](const std::string& name) {
        for (const std::string* s : {&span, &para, &cell}) {
          if (std::string v = attr(*s, name); !v.empty()) return v;
        }
        return std::string();
      };
      std::string text = std::regex_replace(body, std::regex("<[^>]*>"), "");
      text = std::regex_replace(text, std::regex(R"(^\s+|\s+$)"), "");
      const std::string across = attr(attrs, "table:number-columns-spanned");
      const std::string down = attr(attrs, "table:number-rows-spanned");
      std::string line = (across.empty() ? "1" : across) + "x" + (down.empty() ? "1" : down) + " " +
                         lower(attr(cell, "draw:fill-color")) + " " + lower(look("fo:color"));
      if (look("fo:font-weight") == "bold") line += " bold";
      if (look("fo:font-style") == "italic") line += " italic";
      out.push_back(line + " " + text);
    }
  }
  return out;
}

TEST(DeckCellsInterop, LibreOfficeReadsEachCellsLookAndReachInOurSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext", "pdftoppm"}));
  const fs::path dir = scratch("deck-cells-saves");
  ASSERT_TRUE(libreoffice_deck(dir, "cells_deck.fodp"));
  ASSERT_TRUE(convert(dir, "pdf", {"deck.fodp"}));
  run("cd '" + dir.string() + "' && pdftoppm -r 20 -f 1 -l 1 out/deck.pdf original");
  const auto saves = saves_of_libreoffice_deck(dir, 0, 1);
  ASSERT_FALSE(saves.empty());
  ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
  // Near the lower right corner of each of the nine cells (8 cm wide, 3 cm high, from 2 cm, 2 cm
  // on the 28 by 15.75 cm page), clear of the words.
  std::vector<std::pair<double, double>> where;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) where.emplace_back((2 + 8 * c + 7.2) / 28.0, (2 + 3 * r + 2.5) / 15.75);
  }
  const auto original = velmora_interop::ppm_pixels(dir / "original-1.ppm", where, true);
  ASSERT_EQ(original.size(), where.size());
  for (const auto& [name, flat] : flat_readings(dir, saves)) {
    EXPECT_EQ(flat_cells(flat), kCells) << name;
    const std::string stem = name.substr(0, name.find('.'));
    // The gold cells keep their margins, and LibreOffice sets their words in as far as in its own.
    for (const std::string word : {"Gold", "c2"}) {
      const std::size_t text_at = flat.find(">" + word + "</text:");
      const std::size_t cell_at = flat.rfind("<table:table-cell", text_at);
      ASSERT_NE(cell_at, std::string::npos) << name << " " << word;
      const std::string cell = style_xml(flat, attr(flat.substr(cell_at, flat.find('>', cell_at) - cell_at), "table:style-name"));
      auto cm = [&](const std::string& side) {
        const std::string v = attr(cell, "fo:padding-" + side);
        return v.ends_with("cm") ? std::stod(v) : -1.0;
      };
      EXPECT_NEAR(cm("left"), 1.5, 0.02) << name << " " << word << ": " << cell;
      EXPECT_NEAR(cm("right"), 0.2, 0.02) << name << " " << word << ": " << cell;
    }
    EXPECT_NEAR(word_left(dir / "out" / (stem + ".pdf"), "Gold"), word_left(dir / "out/deck.pdf", "Gold"), 1.5) << name;
    const std::string words = run("pdftotext -layout '" + (dir / "out" / (stem + ".pdf")).string() + "' -");
    for (const char* w : {"Wide head", "Gold", "Tall", "b1", "c1", "b2", "c2"}) EXPECT_NE(words.find(w), std::string::npos) << name << ": " << w;
    run("cd '" + dir.string() + "' && pdftoppm -r 20 -f 1 -l 1 out/" + stem + ".pdf " + stem);
    const auto pixels = velmora_interop::ppm_pixels(dir / (stem + "-1.ppm"), where, true);
    ASSERT_EQ(pixels.size(), where.size()) << name;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      const bool near = std::abs(pixels[i].r - original[i].r) < 40 && std::abs(pixels[i].g - original[i].g) < 40 &&
                        std::abs(pixels[i].b - original[i].b) < 40;
      EXPECT_TRUE(near) << name << " cell " << i << ": " << pixels[i].r << " " << pixels[i].g << " " << pixels[i].b << " against "
                        << original[i].r << " " << original[i].g << " " << original[i].b;
    }
  }
  fs::remove_all(dir);
}

// A table in a design of the deck's own (an odp's table template: a dark header row, banded body
// rows on white) reads with that header and those bands, and LibreOffice prints our saves of it,
// untouched and as pptx, with each row in the colour the original shows.
TEST(DeckCellsInterop, TablesInTheDecksOwnDesignKeepItsRows) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm"}));
  const fs::path dir = scratch("deck-cells-design");
  ASSERT_TRUE(libreoffice_deck(dir, "designed_table_deck.fodp"));
  auto from_odp = read_odp(slurp(dir / "out/deck.odp"));
  ASSERT_TRUE(from_odp.ok());
  const sl::SlideElement* e = table_of(*from_odp);
  ASSERT_TRUE(e);
  ASSERT_TRUE(e->table_look);
  EXPECT_TRUE(e->table_look->header_row);
  EXPECT_TRUE(e->table_look->banded_rows);
  EXPECT_EQ(lower(e->table_look->header_fill.value_or("")), "#1f4e79");
  EXPECT_EQ(lower(e->table_look->band_fill.value_or("")), "#dae3f3");
  EXPECT_EQ(lower(e->style.fill.value_or("")), "#ffffff");
  ASSERT_TRUE(convert(dir, "pdf", {"deck.fodp"}));
  const std::vector<std::pair<std::string, std::string>> saves = {{"odp_unedited.odp", *write_odp(*from_odp)},
                                                                  {"odp_as.pptx", *velmora_ooxml::pptx::write_pptx(*from_odp)}};
  for (const auto& [name, bytes] : saves) spit(dir / name, bytes);
  ASSERT_TRUE(convert(dir, "pdf", names_of(saves)));
  // Near the right end of each of the four rows (2 cm high, from 2 cm, 2 cm on the 28 by 15.75 cm
  // page), clear of the words.
  std::vector<std::pair<double, double>> where;
  for (int r = 0; r < 4; ++r) where.emplace_back(25.5 / 28.0, (2 + 2 * r + 1.6) / 15.75);
  run("cd '" + dir.string() + "' && pdftoppm -r 20 -f 1 -l 1 out/deck.pdf original");
  const auto original = velmora_interop::ppm_pixels(dir / "original-1.ppm", where, true);
  ASSERT_EQ(original.size(), where.size());
  // The header dark, the first and third body rows banded, the second white, as LibreOffice shows them.
  EXPECT_LT(original[0].r, 80);
  EXPECT_NE(original[1].r, original[2].r);
  for (const auto& [name, bytes] : saves) {
    const std::string stem = name.substr(0, name.find('.'));
    run("cd '" + dir.string() + "' && pdftoppm -r 20 -f 1 -l 1 out/" + stem + ".pdf " + stem);
    const auto pixels = velmora_interop::ppm_pixels(dir / (stem + "-1.ppm"), where, true);
    ASSERT_EQ(pixels.size(), where.size()) << name;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      EXPECT_TRUE(std::abs(pixels[i].r - original[i].r) < 30 && std::abs(pixels[i].g - original[i].g) < 30 && std::abs(pixels[i].b - original[i].b) < 30)
          << name << " row " << i << ": " << pixels[i].r << " " << pixels[i].g << " " << pixels[i].b << " against " << original[i].r << " "
          << original[i].g << " " << original[i].b;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
