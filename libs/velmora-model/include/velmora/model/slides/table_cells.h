#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/slides/presentation.h"

namespace velmora_model::slides {

// Where the text of a table's cell (row r, column c) sits: "middle", "bottom" or empty for the
// top; the cell's own word first, else the table's.
std::string_view cell_vertical_align(const SlideElement& e, std::size_t r, std::size_t c);

// Sets a table read from a file to the cells' vertical alignments ("top", "middle" or "bottom",
// row by row): one table-wide value where they all agree, a per-cell grid where they differ.
void set_cell_vertical_aligns(SlideElement& e, std::vector<std::vector<std::string>> aligns);

// The own look and reach of a table's cell (row r, column c); none past the grid.
const SlideTableCell* table_cell(const SlideElement& e, std::size_t r, std::size_t c);
// Whether a cell says nothing of its own: no look, spanning only itself, not merged.
bool plain_cell(const SlideTableCell& cell);
// For each cell of a table of `rows` by `columns`, whether a cell to its left (1) or above (2), or
// one up and to the left (3), stretches over it; 0 for the rest. Spans stop at the grid's edge.
std::vector<std::vector<std::uint8_t>> merged_cells(const SlideElement& e, std::size_t rows, std::size_t columns);
// Sets a table read from a file to its cells' own looks and reach (row by row): a look the cells
// all show as the table's style does is left to the style, one they differ in is kept in each
// cell; none at all where no cell keeps anything.
void set_table_cells(SlideElement& e, std::vector<std::vector<SlideTableCell>> cells);

// Where a text box's or shape's text sits between its box's top and bottom: "top", "middle" or
// "bottom". A style that says none means the middle for shapes, the top for the rest.
std::string_view text_vertical_align(const SlideElement& e);
// Sets where an element's text sits as a file said ("top", "middle" or "bottom"; anything else is
// the top), kept in its style only where it differs from what its kind shows without one.
void set_text_vertical_align(SlideElement& e, std::string_view at);

}  // namespace velmora_model::slides
