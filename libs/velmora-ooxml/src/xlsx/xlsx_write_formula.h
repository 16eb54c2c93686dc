// Formula texts as the file format stores them: English names, the prefixes of newer
// functions and of LET/LAMBDA names, sheet names the format can hold, and the literal forms
// of rule thresholds and list options.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora_ooxml::xlsx::detail {

// The prefix the format stores before a function's name ("_xlfn.", "_xlfn._xlws."); empty for
// functions older than the prefixes. The name in upper case.
std::string_view function_prefix(std::string_view upper_name);

// Unicode lower case, the way the formula engine matches sheet names.
std::string lower_name(std::string_view name);

// Sheet names the format can hold, in sheet order: []:*?/\ become '_', apostrophes at either
// end are dropped, at most 31 characters, an empty name becomes "Sheet{n}", and a name equal
// to an earlier one ignoring case gets " (2)", " (3)"…
std::vector<std::string> clean_sheet_names(const std::vector<std::string>& names);

class FormulaRewriter {
 public:
  // `renamed`: lower-cased model name -> written name, for the sheets whose name changes.
  FormulaRewriter(bool from_turkish, std::unordered_map<std::string, std::string> renamed)
      : from_turkish_(from_turkish), renamed_(std::move(renamed)) {}

  // English names, renamed sheets quoted, "_xlfn." before newer functions and "_xlpm."
  // before the names LET and LAMBDA bind. Text literals stay as they are.
  std::string rewrite(std::string_view formula) const;

 private:
  bool from_turkish_;
  std::unordered_map<std::string, std::string> renamed_;
};

// '"' + text with '"' doubled + '"'.
std::string quote_literal(std::string_view text);
// True when the formula parser reads the text as a cell, range or call.
bool is_reference_or_call(std::string_view text);
// A comparison rule's threshold as its formula: numbers, references and calls as written,
// anything else as a text literal.
std::string threshold_formula(std::string_view threshold);
// A list validation's formula: one range reference as it is, else one list literal.
std::string list_formula(const std::vector<std::string>& options);

}  // namespace velmora_ooxml::xlsx::detail
