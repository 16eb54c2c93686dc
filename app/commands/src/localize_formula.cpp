// localize_formula_cmd: a formula as the spreadsheet editor shows it in the user's
// formula language. Only ever translates toward Turkish.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "command_table.h"
#include "velmora/formula/locale.h"
#include "velmora/json/writer.h"
#include "velmora/model/workbook/workbook_json.h"

namespace velmora_lib::commands {

using velmora_model::calc::FormulaLocale;

namespace {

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
  auto target = args.record<FormulaLocale>("target", velmora_model::calc::read_formula_locale_value);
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
