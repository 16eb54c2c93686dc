// Small text rules shared by the xlsx part readers.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/json/whitespace.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_json::trim_unicode_whitespace;
using velmora_zipxml::xml_utils::get_attr;

// What a sheet's protection can leave the user, and whether a file that says nothing of it
// forbids it: each attribute of a sheetProtection element is true where the action is barred.
struct ProtectionAction {
  std::string_view name;
  bool barred_by_default;
};
inline constexpr std::array<ProtectionAction, 15> kProtectionActions = {{
    {"objects", false},       {"scenarios", false},     {"formatCells", true},   {"formatColumns", true},
    {"formatRows", true},     {"insertColumns", true},  {"insertRows", true},    {"insertHyperlinks", true},
    {"deleteColumns", true},  {"deleteRows", true},     {"selectLockedCells", false}, {"sort", true},
    {"autoFilter", true},     {"pivotTables", true},    {"selectUnlockedCells", false},
}};

// An optional single '+', then ASCII digits only; nothing past 32 bits.
std::optional<std::uint32_t> parse_u32(std::string_view text);
// The same without the 32-bit bound (saturating at 64 bits).
std::optional<std::uint64_t> parse_u64(std::string_view text);
// A finite decimal number in the standard syntax, no white space; nothing otherwise.
std::optional<double> parse_finite(std::string_view text);

// A date, a date with a time or a time of day alone written as ISO 8601 ("2024-03-05",
// "2024-03-05T12:30:00.5Z", "T12:30:00"), as serial days from 1899-12-30; a zone moves the time
// to UTC. Nothing for any other text, an impossible day or a day before 1899-12-30.
struct IsoDateTime {
  double serial;
  bool has_date;
  bool has_time;
};
std::optional<IsoDateTime> parse_iso_datetime(std::string_view text);

// "_x000D_" and its kin to the characters they stand for ("_x005F_" is a literal '_').
std::string decode_x_escapes(std::string text);
// Drops the "_xlfn.", "_xlws.", "_xlpm." and "_xlop." prefixes outside string literals and
// quoted sheet names; an "_xlop." parameter is bracketed as typed ("[b]").
std::string strip_function_prefixes(std::string formula);

// The decoded text of a Text or GeneralRef event appended to `out`.
inline void append_event_text(const velmora_zipxml::Event& e, std::string& out) {
  if (e.kind == velmora_zipxml::EventKind::Text) {
    if (e.text.find('\r') == std::string_view::npos) out += e.text;
    else out += velmora_zipxml::xml_utils::decode_text(e.text);
  } else {
    out += velmora_zipxml::xml_utils::decode_general_ref(e.text);
  }
}

inline bool is_text_event(const velmora_zipxml::Event& e) {
  return e.kind == velmora_zipxml::EventKind::Text || e.kind == velmora_zipxml::EventKind::GeneralRef;
}

// "#RRGGBB" from an `rgb` attribute; nothing for theme and indexed colours.
std::optional<std::string> rgb_colour(const velmora_zipxml::Tag& tag);

}  // namespace velmora_ooxml::xlsx::detail
