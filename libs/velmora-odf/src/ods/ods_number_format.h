// Number formats: the data styles of a package (number:number-style and its kin) as format
// codes in the usual spreadsheet notation ("#,##0.00", "0.0%", "yyyy-mm-dd"), and back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmora/zipxml/xml_reader.h"

namespace velmora_odf::ods::detail {

// One data style as read: the code of its own section and its conditional sub-styles.
struct DataStyle {
  std::string code;
  bool general = false;  // a lone number without fixed decimals: no format code of its own
  bool text = false;     // number:text-style
  std::vector<std::pair<std::string, std::string>> maps;  // condition ("value()>=0"), style name
  std::string locale;  // "[$-409]": the language the style names, put before its section
};

// Collects data styles from the events of a styles or content part. Feed every start,
// self-closing, end and text event; elements outside data styles are ignored.
class DataStyleReader {
 public:
  // True when the event belonged to a data style (the caller may skip it then).
  bool on_start(const velmora_zipxml::Tag& tag, bool self_closing);
  bool on_end(const velmora_zipxml::Tag& tag);
  void on_text(std::string_view text);
  bool inside() const { return current_.has_value(); }
  // Drops a data style left open by a part that ended early.
  void abandon() {
    current_.reset();
    capture_.reset();
  }

  // The format code a style name stands for, its sub-styles resolved; nothing for a general
  // or unknown style.
  std::optional<std::string> code_of(std::string_view name) const;

 private:
  enum class Kind { Number, Currency, Percentage, Date, Time, Text, Boolean };
  void literal(std::string_view text);
  // A section's code, after its locale unless the first section names the same one.
  std::string section_code(const DataStyle& s, std::string_view first_locale = {}) const;

  std::unordered_map<std::string, DataStyle> styles_;
  std::optional<std::pair<std::string, DataStyle>> current_;
  Kind kind_ = Kind::Number;
  bool elapsed_hours_ = false;
  int tokens_ = 0;
  // Text of the number:text or number:currency-symbol element being read.
  std::optional<std::string> capture_;
  bool capture_is_currency_ = false;
  std::optional<std::string_view> capture_lcid_;  // the currency symbol's locale
};

// The data style elements for a format code, the main style under `name` (sub-styles
// under name + "P0", "P1", …); empty for no code, an empty code or "General".
std::string data_style_xml(std::string_view name, std::string_view code);

}  // namespace velmora_odf::ods::detail
