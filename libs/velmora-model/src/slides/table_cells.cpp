#include "velmora/model/slides/table_cells.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace velmora_model::slides {

namespace {

std::string_view shown(std::string_view at) { return at == "middle" || at == "bottom" ? at : std::string_view(); }

}  // namespace

std::string_view cell_vertical_align(const SlideElement& e, std::size_t r, std::size_t c) {
  if (e.cell_vertical_align && r < e.cell_vertical_align->size()) {
    const auto& row = (*e.cell_vertical_align)[r];
    if (c < row.size() && !row[c].empty()) return shown(row[c]);
  }
  return shown(e.style.vertical_align);
}

void set_cell_vertical_aligns(SlideElement& e, std::vector<std::vector<std::string>> aligns) {
  const std::string* first = nullptr;
  bool alike = true;
  for (const auto& row : aligns) {
    for (const auto& at : row) {
      if (!first) first = &at;
      else if (shown(at) != shown(*first)) alike = false;
    }
  }
  e.cell_vertical_align.reset();
  e.style.vertical_align = first ? std::string(shown(*first)) : std::string();
  if (!alike) {
    e.style.vertical_align.clear();
    e.cell_vertical_align = std::move(aligns);
  }
}

const SlideTableCell* table_cell(const SlideElement& e, std::size_t r, std::size_t c) {
  if (!e.table_cells || r >= e.table_cells->size()) return nullptr;
  const auto& row = (*e.table_cells)[r];
  return c < row.size() ? &row[c] : nullptr;
}

bool plain_cell(const SlideTableCell& cell) { return cell == SlideTableCell{}; }

std::vector<std::vector<std::uint8_t>> merged_cells(const SlideElement& e, std::size_t rows, std::size_t columns) {
  std::vector<std::vector<std::uint8_t>> out(rows, std::vector<std::uint8_t>(columns, 0));
  if (!e.table_cells) return out;
  for (std::size_t r = 0; r < rows && r < e.table_cells->size(); ++r) {
    const auto& row = (*e.table_cells)[r];
    for (std::size_t c = 0; c < columns && c < row.size(); ++c) {
      const SlideTableCell& cell = row[c];
      if (out[r][c] != 0 || (cell.col_span <= 1 && cell.row_span <= 1)) continue;
      const std::size_t down = std::min<std::size_t>(rows, r + static_cast<std::size_t>(std::max(cell.row_span, 1)));
      const std::size_t across = std::min<std::size_t>(columns, c + static_cast<std::size_t>(std::max(cell.col_span, 1)));
      for (std::size_t rr = r; rr < down; ++rr) {
        for (std::size_t cc = c; cc < across; ++cc) {
          if (rr != r || cc != c) out[rr][cc] = static_cast<std::uint8_t>((cc > c ? 1 : 0) | (rr > r ? 2 : 0));
        }
      }
    }
  }
  return out;
}

namespace {

// Each look a cell may have, with the table's own.
template <typename F>
void each_look(SlideTableCell& cell, const ElementStyle& st, F&& f) {
  f(cell.fill, st.fill);
  f(cell.text_color, st.text_color);
  f(cell.bold, std::optional<bool>(st.bold));
  f(cell.italic, std::optional<bool>(st.italic));
  f(cell.font_size_pt, std::optional<double>(st.font_size_pt));
}

// An empty colour is no colour.
template <typename T>
bool same_look(const std::optional<T>& own, const std::optional<T>& table) {
  if constexpr (std::is_same_v<T, std::string>) {
    return own.value_or("") == table.value_or("");
  } else {
    return own == table;
  }
}

}  // namespace

void set_table_cells(SlideElement& e, std::vector<std::vector<SlideTableCell>> cells) {
  const ElementStyle& st = e.style;
  // A look kept where the cells differ in it, whole, so that each cell says its own; where they
  // all show the table's, it is the table's alone. Lines go by colour and width together.
  constexpr int kLooks = 6;
  bool differs[kLooks] = {};
  const auto line = [&](const SlideTableCell& c) {
    const std::string colour = c.stroke ? *c.stroke : st.stroke.value_or("");
    const double width = colour.empty() ? 0 : c.stroke ? c.stroke_width_pt.value_or(st.stroke_width_pt) : st.stroke_width_pt;
    return std::pair(colour, width);
  };
  const auto table_line = std::pair(st.stroke.value_or(""), st.stroke.value_or("").empty() ? 0 : st.stroke_width_pt);
  for (auto& row : cells) {
    for (auto& cell : row) {
      if (cell.merged) continue;
      int k = 0;
      each_look(cell, st, [&](auto& own, const auto& table) {
        if (own && !same_look(own, table)) differs[k] = true;
        ++k;
      });
      if (line(cell) != table_line) differs[kLooks - 1] = true;
    }
  }
  bool any = false;
  for (auto& row : cells) {
    for (auto& cell : row) {
      // A cell under a merged one shows nothing of its own.
      if (cell.merged) {
        cell = SlideTableCell{};
        cell.merged = true;
        any = true;
        continue;
      }
      int k = 0;
      each_look(cell, st, [&](auto& own, const auto&) {
        if (!differs[k]) own.reset();
        ++k;
      });
      if (!differs[kLooks - 1] || !cell.stroke) {
        cell.stroke.reset();
        cell.stroke_width_pt.reset();
      }
      if (cell.col_span < 1) cell.col_span = 1;
      if (cell.row_span < 1) cell.row_span = 1;
      any = any || !plain_cell(cell);
    }
  }
  if (any) e.table_cells = std::move(cells);
  else e.table_cells.reset();
}

std::string_view text_vertical_align(const SlideElement& e) {
  const std::string_view at = e.style.vertical_align;
  if (at == "top" || at == "middle" || at == "bottom") return at;
  return e.kind == SlideElementKind::shape ? "middle" : "top";
}

void set_text_vertical_align(SlideElement& e, std::string_view at) {
  if (at != "middle" && at != "bottom") at = "top";
  e.style.vertical_align.clear();
  if (text_vertical_align(e) != at) e.style.vertical_align = std::string(at);
}

}  // namespace velmora_model::slides
