// Small text helpers shared by every XML reader and writer of the package formats. None of
// them fails: an unusable input gives an empty or absent result.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmora/zipxml/xml_reader.h"

namespace velmora_zipxml::xml_utils {

// Escapes & < > " ' for content and attribute values alike; drops control characters other
// than tab, line feed and carriage return, and the non-characters U+FFFE and U+FFFF.
std::string xml_escape(std::string_view text);

// The text of a Text event with CR LF and lone CR turned into LF; nothing else changes.
std::string decode_text(std::string_view text);

// The text a reference stands for: the five predefined entities and character references
// ("#65", "#x41", "#+65"); anything else, or a number that is no Unicode scalar value, gives
// the empty text.
std::string decode_general_ref(std::string_view name);

// "#ff8800", "FF8800", "80ff8800" (ARGB) -> "FF8800"; nothing for other forms.
std::optional<std::string> normalize_hex_bare(std::string_view colour);

// A length in cm, mm, in, pt, px (lower case) or a bare number, in points; nothing for other
// units, text that is no number, or a result that is not finite.
std::optional<double> parse_odf_length_pt(std::string_view length);

// The value of the first attribute whose qualified name equals `name`, or (for a name
// without prefix) whose local name does; malformed and repeated attributes are passed over.
// The value is normalised (line ends and tabs to spaces, references resolved); nothing when
// absent or when the value holds another entity or a malformed reference.
std::optional<std::string> get_attr(const xml::Tag& tag, std::string_view name);

// Normalises a raw attribute value as get_attr does.
std::optional<std::string> normalize_attr_value(std::string_view raw);

}  // namespace velmora_zipxml::xml_utils
