// Slide tables whose cells have looks and reaches of their own, for the deck writers' round
// trips, and how each cell shows once read back.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

#include "velmora/model/slides/presentation.h"
#include "velmora/model/slides/table_cells.h"

namespace velmora_test {

using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideTableCell;

// Tables whose cells have looks and reaches of their own: each case's cells, written and read back,
// show as they did (a span past the grid stops at its edge; a merged cell's text is not kept).
struct CellCase {
  const char* name;
  std::vector<std::vector<std::string>> text;
  std::vector<std::vector<SlideTableCell>> cells;
  std::vector<std::vector<std::string>> text_back;
};

inline SlideTableCell span(std::int32_t across, std::int32_t down) {
  SlideTableCell c;
  c.col_span = across;
  c.row_span = down;
  return c;
}

inline SlideTableCell merged() {
  SlideTableCell c;
  c.merged = true;
  return c;
}

inline SlideTableCell painted(std::string fill, std::string text, bool bold, bool italic, double size_pt) {
  SlideTableCell c;
  c.fill = std::move(fill);
  c.text_color = std::move(text);
  c.bold = bold;
  c.italic = italic;
  c.font_size_pt = size_pt;
  return c;
}

inline SlideTableCell outlined(std::string stroke, double width_pt) {
  SlideTableCell c;
  c.stroke = std::move(stroke);
  c.stroke_width_pt = width_pt;
  return c;
}

inline SlideTableCell spaced(double left, double top, double right, double bottom) {
  SlideTableCell c;
  c.margins = velmora_model::slides::TextInsets{left, top, right, bottom};
  return c;
}

inline const std::vector<CellCase>& cell_cases() {
  using Rows = std::vector<std::vector<std::string>>;
  static const std::vector<CellCase> cases = {
      {"across and down",
       Rows{{"wide", "", "c"}, {"tall", "b1", "c1"}, {"", "b2", "c2"}},
       {{span(2, 1), merged(), {}}, {span(1, 2), {}, {}}, {merged(), {}, {}}},
       Rows{{"wide", "", "c"}, {"tall", "b1", "c1"}, {"", "b2", "c2"}}},
      {"a block of two by two, its covered cells' text dropped",
       Rows{{"block", "x", "c"}, {"y", "z", "c1"}, {"a2", "b2", "c2"}},
       {{span(2, 2), merged(), {}}, {merged(), merged(), {}}},
       Rows{{"block", "", "c"}, {"", "", "c1"}, {"a2", "b2", "c2"}}},
      {"spans past the grid",
       Rows{{"a", "b", "c"}, {"a1", "b1", "c1"}},
       {{{}, {}, span(4, 1)}, {span(1, 3), {}, {}}},
       Rows{{"a", "b", "c"}, {"a1", "b1", "c1"}}},
      {"fills and words of their own",
       Rows{{"gold", "plain words here", "green"}},
       {{painted("#FFD966", "#000000", false, false, 18), {}, painted("#C6E0B4", "#C00000", true, true, 24)}},
       Rows{{"gold", "plain words here", "green"}}},
      {"lines of their own",
       Rows{{"red", "plain", "none"}},
       {{outlined("#FF0000", 3), {}, outlined("", 0)}},
       Rows{{"red", "plain", "none"}}},
      {"margins of their own",
       Rows{{"wide", "plain", "none"}},
       {{spaced(42.5, 17, 5.5, 2.8), {}, spaced(0, 0, 0, 0)}},
       Rows{{"wide", "plain", "none"}}},
  };
  return cases;
}

inline std::string lower_ascii(std::string s) {
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s;
}

// How each cell shows, row by row: merged, or its reach within the grid, fill, lines and words.
inline std::vector<std::string> shown_cells(const SlideElement& e) {
  std::vector<std::string> out;
  const auto& rows = *e.table;
  std::size_t columns = 1;
  for (const auto& row : rows) columns = std::max(columns, row.size());
  const auto under = velmora_model::slides::merged_cells(e, rows.size(), columns);
  const auto& st = e.style;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      if (under[r][c]) {
        out.push_back("merged");
        continue;
      }
      const SlideTableCell own = [&] {
        const SlideTableCell* p = velmora_model::slides::table_cell(e, r, c);
        return p ? *p : SlideTableCell{};
      }();
      const std::string fill = own.fill ? *own.fill : st.fill.value_or("");
      const std::string stroke = own.stroke ? *own.stroke : st.stroke.value_or("");
      const double width = stroke.empty() ? 0 : own.stroke ? own.stroke_width_pt.value_or(st.stroke_width_pt) : st.stroke_width_pt;
      char line[256];
      std::snprintf(line, sizeof line, "%zux%zu fill %s line %s %.1f text %s%s%s %.0f",
                    std::min<std::size_t>(std::max(own.col_span, 1), columns - c),
                    std::min<std::size_t>(std::max(own.row_span, 1), rows.size() - r), lower_ascii(fill).c_str(),
                    lower_ascii(stroke).c_str(), width, lower_ascii(own.text_color.value_or(st.text_color.value_or(""))).c_str(),
                    own.bold.value_or(st.bold) ? " bold" : "", own.italic.value_or(st.italic) ? " italic" : "",
                    own.font_size_pt.value_or(st.font_size_pt));
      std::string shown = line;
      if (own.margins) {
        const auto& m = *own.margins;
        std::snprintf(line, sizeof line, " margins %.1f %.1f %.1f %.1f", m.left_pt, m.top_pt, m.right_pt, m.bottom_pt);
        shown += line;
      }
      out.push_back(shown);
    }
  }
  return out;
}


}  // namespace velmora_test
