// Texts of the warnings a reader gives when a file opens with something the model does not
// hold the way the file does; the open result carries them to the user.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velmora_model::common {

// Formulas the engine cannot read, shown with the values the file holds and saved unchanged.
std::string kept_formulas_warning(std::uint64_t count);

// Array formulas whose block is unsound (outside the sheet, not starting at their own cell,
// overlapping another), read as plain formulas of their cell.
std::string plain_array_formulas_warning(std::uint64_t count);

// Filters and row or column groups that do not read, left out; the rest of the sheet opens.
std::string left_out_structure_warning(std::uint64_t count);

// Chart sheets left out: the model holds no sheet that is only a chart.
std::string dropped_chart_sheets_warning(const std::vector<std::string>& names);

// Note references, numbered paragraphs and change marks that point at something the file does not
// hold: each is read as the plain text of its place.
std::string missing_notes_warning(std::uint64_t count);
std::string missing_lists_warning(std::uint64_t count);
std::string missing_changes_warning(std::uint64_t count);
std::string unresolved_styles_warning(std::uint64_t count);

// A PDF whose page tree looped, opened with the pages reachable without the loop.
std::string repaired_page_tree_warning(std::uint64_t pages);

}  // namespace velmora_model::common
