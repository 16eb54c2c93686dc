#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora_model::calc {

// Page margins of a printed sheet, in inches as both file formats' spreadsheet programs show them.
struct SheetMargins {
  double left = 0.7;
  double right = 0.7;
  double top = 0.75;
  double bottom = 0.75;
  double header = 0.3;
  double footer = 0.3;

  friend bool operator==(const SheetMargins&, const SheetMargins&) = default;
};

// How a sheet prints (JSON "page"), as its file gave it. Plain data: nothing is checked.
struct SheetPage {
  bool landscape = false;
  // The paper by its xlsx number (1 Letter, 5 Legal, 8 A3, 9 A4, 11 A5, ...); none for the
  // program's default.
  std::optional<std::uint32_t> paper_size;
  std::optional<SheetMargins> margins;
  // Printed at a percentage of its size, or fitted into so many pages across and down (0: as
  // many as it takes).
  std::optional<std::uint32_t> scale;
  bool fit_to_page = false;
  std::uint32_t fit_width = 1;
  std::uint32_t fit_height = 1;
  // The cells printed ("A1:E10", several ranges with commas between: "A1:B5,D1:E5") and the rows ("1:2") and columns ("A:B") printed on every page.
  std::optional<std::string> print_area;
  std::optional<std::string> title_rows;
  std::optional<std::string> title_cols;
  // What the page header and footer show, in the xlsx codes: "&L", "&C", "&R" open the left,
  // centre and right parts; "&P" page number, "&N" pages, "&A" sheet name, "&D" date, "&T" time,
  // "&F" file name; "&&" an ampersand. None for no header or footer.
  std::optional<std::string> header;
  std::optional<std::string> footer;
  // Where pages of even number (JSON "evenHeader", "evenFooter") or the first page ("firstHeader",
  // "firstFooter") show bands of their own: set, empty or not, when they differ; none when they
  // show the header and footer above.
  std::optional<std::string> even_header;
  std::optional<std::string> even_footer;
  std::optional<std::string> first_header;
  std::optional<std::string> first_footer;
  // Printed with the grid's lines and the rows' and columns' headings (JSON "printGrid",
  // "printHeadings"), and centred across and down the page ("centerAcross", "centerDown").
  bool print_grid = false;
  bool print_headings = false;
  bool center_across = false;
  bool center_down = false;

  friend bool operator==(const SheetPage&, const SheetPage&) = default;
};

}  // namespace velmora_model::calc
