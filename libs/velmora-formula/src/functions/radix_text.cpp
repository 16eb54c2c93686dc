#include "radix_text.h"

#include <cmath>
#include <string>

#include "../unicode.h"
#include "kernel_util.h"
#include "radix.h"

namespace velmora_formula::functions {

FnResult convert_radix_text(std::span<const ArgValue> args, unsigned from_base, unsigned to_base) {
  if (args.empty()) return CellError::Value;
  const CellValue& v = args[0].scalar_ref();
  if (v.is_error()) return v.error();
  const std::string shown = v.as_display_string();
  const std::string_view text = unicode::trim_white_space(shown);
  if (text.empty() || text.size() > 10) return CellError::Num;
  std::optional<std::int64_t> places;
  if (args.size() > 1) {
    auto p = to_number(args[1].scalar_ref());
    if (const CellError* e = std::get_if<CellError>(&p)) return *e;
    places = saturate_i64(std::get<double>(p));
  }
  const auto value = parse_radix(text, static_cast<int>(from_base));
  if (!value || *value < 0) return CellError::Num;
  std::string digits = radix_digits(static_cast<std::uint64_t>(*value), to_base);
  if (places) {
    if (*places < 1 || *places > 10 || static_cast<std::size_t>(*places) < digits.size()) {
      return CellError::Num;
    }
    digits.insert(0, static_cast<std::size_t>(*places) - digits.size(), '0');
  }
  return value_result(CellValue::from_text(std::move(digits)));
}

}  // namespace velmora_formula::functions
