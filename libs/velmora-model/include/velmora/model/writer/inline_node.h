#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmora/model/common/boxed_optional.h"

namespace velmora_model::writer {

// Alignment of paragraphs, headings, images, table cells and slide text.
enum class TextAlign : std::uint8_t { left, center, right, justify };

std::string_view text_align_name(TextAlign align);

// Whether words set in this face read as code: the fixed-width faces word processors and the
// editor set code in (compared without case and ignoring spaces at both ends).
bool is_code_face(std::string_view face);
// Whether a character or paragraph style of this name (its display name, any case) is the one
// word processors set code in: "Source Text", "HTML Code", "Preformatted Text" and the like.
bool is_code_style_name(std::string_view name);

// Character formatting of a text or link run. All flags false and all optional values
// absent means "no formatting".
struct TextMarks {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike = false;
  bool code = false;
  bool superscript = false;
  bool subscript = false;
  // "ins" or "del" for tracked changes; any text is kept. Boxed like the change's author below.
  common::BoxedOptional<std::string> revision;
  std::optional<std::string> font_family;
  std::optional<double> font_size_pt;
  std::optional<std::string> color;
  std::optional<std::string> highlight;
  // Who made a tracked change and when (as the file gave it, never parsed). These, the change's
  // kind and the note's kind are boxed: few runs carry them, and every run and every copy of
  // its marks pays for what is held inline.
  common::BoxedOptional<std::string> revision_author = std::nullopt;
  common::BoxedOptional<std::string> revision_date = std::nullopt;
  // On a note's marker "[n]": "footnote" or "endnote"; the note's text is the n-th entry of the
  // notes block that ends the document.
  common::BoxedOptional<std::string> note = std::nullopt;
  // Text the file keeps but does not show (docx w:vanish, odt text:display none).
  bool hidden = false;
  // Effects on the letters: all capitals, small capitals, a shadow, hollow outlines, raised
  // (emboss) or pressed in (engrave), a double line through. Each is set by the file alone.
  bool caps = false;
  bool small_caps = false;
  bool shadow = false;
  bool outline = false;
  bool emboss = false;
  bool engrave = false;
  bool double_strike = false;
  // Room added between the letters in points (negative: closer together), where the file sets some.
  std::optional<double> letter_spacing_pt = std::nullopt;
  // The character style the file puts the run in ("Strong", a style of its own), as the file
  // names it; the look it gives is in the marks above.
  common::BoxedOptional<std::string> char_style = std::nullopt;

  bool operator==(const TextMarks&) const = default;
};

// The alternatives of InlineNode stand outside it so that they are complete (with their
// member defaults) before the variant that holds them.
struct TextRun {
  std::string text;
  TextMarks marks;
  bool operator==(const TextRun&) const = default;
};
struct LinkRun {
  std::string text;
  std::string href;
  TextMarks marks;
  bool operator==(const LinkRun&) const = default;
};
// A forced line break; a column break (`column`) also sends the text after it to the top of the
// next column, or of the next page after the last column.
struct LineBreakNode {
  bool column = false;
  bool operator==(const LineBreakNode&) const = default;
};
struct PageNumberNode {
  bool operator==(const PageNumberNode&) const = default;
};
// A picture standing among the words of its paragraph, as a character of its line: the data
// URL of its bytes, the description other programs read aloud, its size in points.
struct InlineImageNode {
  std::string data_url;
  std::string alt;
  std::optional<double> width_pt;
  std::optional<double> height_pt;
  common::BoxedOptional<std::string> title = std::nullopt;
  bool operator==(const InlineImageNode&) const = default;
};

// One piece of the inline content of a paragraph or heading.
struct InlineNode {
  using Text = TextRun;
  using Link = LinkRun;
  using LineBreak = LineBreakNode;
  using PageNumber = PageNumberNode;
  using Image = InlineImageNode;

  std::variant<Text, Link, LineBreak, PageNumber, Image> value;

  bool operator==(const InlineNode&) const = default;
};

}  // namespace velmora_model::writer
