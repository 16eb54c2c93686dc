#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/writer/writer_block.h"

namespace velmora_model::writer {

// Readers gather a header's texts with each field's shown text between field_open(n) (n its
// number among the codes they collect) and kFieldClose, so that trimming and splitting at tabs
// move the fields with their text; settle_fields then takes the marks out into `fields`. Neither
// mark can stand in a file's XML text.
inline constexpr std::string_view kFieldClose = "\x1f";
std::string field_open(std::size_t n);
void settle_fields(HeaderFooter& hf, const std::vector<std::string>& codes);
// A gathered text without white space at either end; at its end, page numbers (which show
// nothing) do not count as text, so that one last in its text follows the words before it as
// `show_page_number` places it.
std::string trim_marked(std::string_view text, const std::vector<std::string>& codes);

// The field code's first word in capitals: "PAGE" for " page \* Arabic ".
std::string field_kind(std::string_view code);

// A field as it stands in its part's text now, in bytes; a field whose text has been edited
// away no longer stands anywhere.
struct FieldSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  const HeaderField* field = nullptr;
};
std::vector<FieldSpan> field_spans(const HeaderFooter& hf, std::string_view part);

// Whether a field of this kind stands in any of the three texts.
bool has_field(const HeaderFooter& hf, std::string_view kind);

// The part's text with each field standing in it replaced by what `show` gives for it.
std::string fill_fields(const HeaderFooter& hf, std::string_view part,
                        const std::function<std::string(const HeaderField&)>& show);

// Gives a part a new text: the fields standing after what changed move with their words, those
// standing in it are gone (their words edited), the others stay.
void set_part_text(HeaderFooter& hf, std::string_view part, std::string text);

// The text of one of the three parts by name.
const std::string& part_text(const HeaderFooter& hf, std::string_view part);

}  // namespace velmora_model::writer
