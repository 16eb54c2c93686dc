// Parts of a read file that the docx writer keeps: the style sheet and numbering definitions
// (with the writer's own styles and lists added), headers and footers that still say what the
// document says, and the parts that the main document refers to.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/common/passthrough_part.h"
#include "docx/docx_body_writer.h"
#include "velmora/model/writer/writer_document.h"

namespace velmora_ooxml::docx::detail {

using velmora_model::common::PassthroughPart;

// The relationships part of a part: "word/header2.xml" -> "word/_rels/header2.xml.rels".
std::string rels_part_of(std::string_view part);

// The decoded bytes of a kept part, when there is one at that path and it decodes.
std::optional<std::string> kept_part(const std::vector<PassthroughPart>& parts, std::string_view path);

// The styleIds a style sheet defines: those of one type ("paragraph", "table"), or all of them
// for an empty type.
std::set<std::string, std::less<>> style_ids(std::string_view styles, std::string_view type);

// The style sheet with every style line whose styleId the sheet lacks added at its end.
std::string styles_with(std::string styles, const std::vector<std::string_view>& style_lines);

// The body style of a kept OpenDocument style sheet (its default paragraph style, then
// "Standard" over it) as a docx "Normal" style line: its font and size; nothing when it sets
// neither.
std::optional<std::string> normal_from_odf_styles(std::string_view styles);

// The named paragraph styles of a kept OpenDocument style sheet other than the body, heading and
// list styles, each as a docx style line under the same id (its display name as its name): its
// spacing, indents, alignment, face, size, weight, slant and colour, based on the style it stands
// on where that is one of them, else on "Normal". Styles whose names cannot be a styleId are left out.
std::map<std::string, std::string, std::less<>> odf_paragraph_style_lines(std::string_view styles);
// The same of its named text (character) styles.
std::map<std::string, std::string, std::less<>> odf_character_style_lines(std::string_view styles);

// What a kept OpenDocument style sheet's heading style of a level (1 to 6) gives its headings,
// through the styles it is based on: the space above and below as a docx paragraph properties
// element (empty when it sets neither), and the font, size, weight, slant and colour as run
// properties. Levels without a heading style are left out.
struct HeadingLook {
  std::string paragraph;
  std::string run;
};
std::map<unsigned, HeadingLook> odf_heading_looks(std::string_view styles);

// The numbered levels (from 0) of a kept OpenDocument style sheet's heading outline, each as a
// docx level of its own: format, label, start and the space after the label. Empty when its
// headings carry no numbers.
std::string odf_outline_levels(std::string_view styles, std::set<unsigned>* numbered);

// The levels of every list style a kept OpenDocument style sheet defines, by style name: each
// level's bullet, or number format and label, its start and its indents.
std::map<std::string, std::map<unsigned, LevelLabel>, std::less<>> odf_list_levels(std::string_view styles);

// The highest abstractNumId and numId a numbering part uses, when it uses any.
struct NumberingIds {
  std::optional<unsigned> abstract_max;
  std::optional<unsigned> num_max;
};
NumberingIds numbering_ids(std::string_view numbering);
// The numbering part with abstract definitions added before its first instance and instances
// added at its end.
std::string numbering_with(std::string numbering, std::string_view abstracts, std::string_view nums);

// The first kept header (footer) part, in the order the reader left them, that reads as the
// document's header (footer) and watermark.
std::optional<std::string> reusable_header_footer(const std::vector<PassthroughPart>& parts, bool header,
                                                  const velmora_model::writer::HeaderFooter& hf,
                                                  const std::optional<std::string>& watermark);

// Each section's references to headers and footers of the first page or of even pages, and
// whether its first page shows its own, as a main document part holding only them (a section's
// properties each, in order), for the reader to keep beside the document's relationships: the
// model keeps one header and one footer a section, and an untouched save writes these back as
// they were. Nothing when no section has any of them.
std::optional<std::string> section_part(std::string_view document_xml);

// A header (or footer) reference kept that way: its kind ("first" or "even") and its part.
struct KeptReference {
  bool header = true;
  std::string type;
  std::string path;
};
struct KeptSection {
  std::vector<KeptReference> refs;
  bool title_page = false;
  std::string looks;  // its page borders and line numbering, as the file wrote them
  // Its columns where there are two or more, as the file wrote them (their gap and widths), and
  // how many there are.
  std::string columns;
  unsigned column_count = 0;
};
// What section_part kept of the last section, with only the references whose parts are kept too.
KeptSection kept_section(const std::vector<PassthroughPart>& parts);
// The same of every section, in order.
std::vector<KeptSection> kept_sections(const std::vector<PassthroughPart>& parts);

// The relationship type of a kept part the main document must refer to, or nothing.
std::optional<std::string_view> document_rel_type(std::string_view path);

}  // namespace velmora_ooxml::docx::detail
