// localize_formula_cmd: a formula as the spreadsheet editor shows it in the user's
// formula language. Only ever translates toward Turkish.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "command_table.h"
#include "velmora/formula/locale.h"
#include "velmora/json/messages.h"
#include "velmora/json/writer.h"
#include "velmora/model/workbook/cell_value.h"

namespace velmora_lib::commands {

using velmora_model::calc::FormulaLocale;

namespace {

// "en" / "tr" as a string, or a one-key object {"tr": null}.
Result<FormulaLocale> read_formula_locale(const Value& value) {
  static constexpr std::string_view kNames[] = {"en", "tr"};
  const Value* payload = nullptr;
  std::string_view name;
  if (value.is_string()) {
    name = value.as_string();
  } else if (value.is_object()) {
    if (value.as_object().size() != 1)
      return velmora_json::Error(velmora_json::msg_invalid_value(value.unexpected(), "map with a single key"));
    name = value.as_object().front().first;
    payload = &value.as_object().front().second;
  } else {
    return velmora_json::Error(velmora_json::msg_invalid_type(value.unexpected(), "string or map"));
  }
  FormulaLocale locale;
  if (name == "en") {
    locale = FormulaLocale::En;
  } else if (name == "tr") {
    locale = FormulaLocale::Tr;
  } else {
    return velmora_json::Error(velmora_json::msg_unknown_variant(name, kNames));
  }
  if (payload != nullptr && !payload->is_null())
    return velmora_json::Error(velmora_json::msg_invalid_type(payload->unexpected(), "unit"));
  return locale;
}

// True when the first character after any Unicode white space is '='.
bool starts_formula(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  int32_t i = 0;
  while (i < length) {
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c == '=') return true;
    if (c < 0 || !u_isUWhiteSpace(c)) return false;
  }
  return false;
}

}  // namespace

CommandReply localize_formula_cmd(const CommandArgs& args) {
  auto formula = args.text("formula");
  if (!formula.ok()) return failure(formula.error());
  auto target = args.record<FormulaLocale>("target", read_formula_locale);
  if (!target.ok()) return failure(target.error());
  std::string out;
  if (target.value() == FormulaLocale::Tr && starts_formula(formula.value())) {
    velmora_json::append_json_string(
        out, velmora_formula::locale::translate_formula_tokens(formula.value(), false, true));
  } else {
    velmora_json::append_json_string(out, formula.value());
  }
  return success(std::move(out));
}

}  // namespace velmora_lib::commands
