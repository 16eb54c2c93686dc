#include "velmora/formula/number_format.h"

#include <algorithm>
#include <cmath>

#include "number_format/date_names.h"
#include "number_format/decimal_digits.h"
#include "number_format/serial_days.h"
#include "number_format/format_code.h"

namespace velmora_formula::number_format {

namespace {

using velmora_model::calc::CellValue;
using velmora_model::calc::FormulaLocale;

struct Separators {
  char decimal;
  char group;
};

bool is_digit_token(Tok k) { return k == Tok::Zero || k == Tok::Hash || k == Tok::Question; }

std::string with_decimal(std::string text, char decimal) {
  if (decimal != '.') {
    for (char& c : text) {
      if (c == '.') c = decimal;
    }
  }
  return text;
}

std::string padded(std::int64_t v, int width) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < width) s.insert(0, static_cast<std::size_t>(width - static_cast<int>(s.size())), '0');
  return s;
}

// The first code point of a name.
std::string_view first_letter(std::string_view name) {
  const auto c = static_cast<unsigned char>(name.front());
  return name.substr(0, c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4);
}

struct Choice {
  const Section* section = nullptr;  // none: General
  bool minus = false;
};

// A last section holding @ is the text's own, in a code of two or three sections as in one of
// four ("0;@" shows -5 as -5, "0;-0;@" shows 0 as 0).
const Section* text_section(const ParsedCode& p) {
  const auto& s = p.sections;
  if (s.empty() || (s.size() < 4 && !s.back().text)) return nullptr;
  return &s.back();
}

Choice choose(const ParsedCode& p, double v) {
  const auto& s = p.sections;
  std::size_t n = std::min<std::size_t>(s.size(), 3);
  if (n == s.size() && n > 1 && s.back().text) --n;
  for (std::size_t i = 0; i < n; ++i) {
    bool takes;
    if (s[i].condition) {
      takes = s[i].condition->holds(v);
    } else if (i == 0) {
      takes = n == 1 || (n == 2 ? v >= 0 : v > 0);
    } else if (i == 1) {
      takes = s[0].condition && n == 2 ? true : v < 0;
    } else {
      takes = true;
    }
    if (takes) {
      // The second section of a code without conditions is the negative numbers' own form,
      // and so is a section whose condition takes only negative numbers.
      const auto& cond = s[i].condition;
      const bool negative_form = (i == 1 && !s[0].condition && !cond) ||
                                 (cond && ((cond->op == CondOp::Lt && cond->value <= 0) ||
                                           (cond->op == CondOp::Le && cond->value < 0)));
      return {&s[i], v < 0 && !negative_form && s[i].placeholders};
    }
  }
  return {};
}

class NumberWriter {
 public:
  NumberWriter(const Section& sec, Separators seps) : sec_(sec), seps_(seps) {}

  std::string write(double x, bool minus) {
    for (int i = 0; i < sec_.percent; ++i) x *= 100;
    for (int i = 0; i < sec_.scale; ++i) x /= 1000;
    std::string body;
    bool zero = true;
    if (!sec_.placeholders) {
      for (const Token& t : sec_.tokens) {
        if (t.kind == Tok::Literal) body += t.text;
        else if (t.kind == Tok::Percent) body += '%';
        else if (t.kind == Tok::Point) body += seps_.decimal;
      }
      zero = x == 0;
    } else if (sec_.exponent) {
      body = exponent(x, zero);
    } else if (sec_.fraction) {
      body = fraction(x, zero);
    } else {
      const Digits d = round_decimal(x, sec_.decimals);
      zero = d.integer.empty() && d.fraction.find_first_not_of('0') == std::string::npos;
      body = fixed(d, sec_.tokens.size(), x);
    }
    return minus && !zero ? "-" + body : body;
  }

 private:
  // The tokens from 0 to `end` with the integer digits I and the fraction digits.
  std::string fixed(const Digits& d, std::size_t end, double x) {
    const auto& t = sec_.tokens;
    std::size_t point = end;
    for (std::size_t i = 0; i < end; ++i) {
      if (t[i].kind == Tok::Point) {
        point = i;
        break;
      }
    }
    std::vector<std::size_t> ints;
    for (std::size_t i = 0; i < point; ++i) {
      if (is_digit_token(t[i].kind)) ints.push_back(i);
    }
    // What each integer placeholder shows: its digit, the digits beyond the placeholders
    // (the first one), or its fill.
    std::vector<std::string> shown(ints.size());
    const std::string& I = d.integer;
    const std::size_t n = ints.size();
    std::size_t digit_chars = 0;
    for (std::size_t j = 0; j < n; ++j) {
      const std::ptrdiff_t idx = static_cast<std::ptrdiff_t>(I.size()) - static_cast<std::ptrdiff_t>(n - j);
      if (j == 0 && I.size() > n) {
        shown[j] = I.substr(0, I.size() - n + 1);
      } else if (idx >= 0) {
        shown[j] = I.substr(static_cast<std::size_t>(idx), 1);
      } else {
        const Tok k = t[ints[j]].kind;
        shown[j] = k == Tok::Zero ? "0" : k == Tok::Question ? " " : "";
      }
      for (char c : shown[j]) digit_chars += c >= '0' && c <= '9';
    }
    std::string lead;  // integer digits of a code with no integer placeholder (".00")
    if (n == 0 && !I.empty() && point < end) {
      lead = I;
      digit_chars = I.size();
    }
    // Fraction placeholders, with trailing zeros dropped under # and blanked under ?.
    std::vector<std::size_t> fracs;
    for (std::size_t i = point + 1; i < end; ++i) {
      if (is_digit_token(t[i].kind)) fracs.push_back(i);
    }
    std::vector<std::string> frac_shown(fracs.size());
    for (std::size_t k = 0; k < fracs.size(); ++k) frac_shown[k] = std::string(1, d.fraction[k]);
    for (std::size_t k = fracs.size(); k-- > 0;) {
      const Tok kind = t[fracs[k]].kind;
      if (d.fraction[k] != '0' || kind == Tok::Zero) break;
      frac_shown[k] = kind == Tok::Question ? " " : "";
    }

    std::string out;
    std::size_t emitted = 0;
    auto emit_digits = [&](const std::string& s) {
      for (char c : s) {
        out.push_back(c);
        if (c < '0' || c > '9' || !sec_.grouping) continue;
        ++emitted;
        const std::size_t remaining = digit_chars - emitted;
        if (remaining > 0 && remaining % 3 == 0) out.push_back(seps_.group);
      }
    };
    std::size_t int_k = 0, frac_k = 0;
    for (std::size_t i = 0; i < end; ++i) {
      const Token& tok = t[i];
      switch (tok.kind) {
        case Tok::Literal: out += tok.text; break;
        case Tok::Percent: out += '%'; break;
        case Tok::Point:
          if (i == point) {
            emit_digits(lead);
            out += seps_.decimal;
          }
          break;
        case Tok::General: out += with_decimal(general_number(x), seps_.decimal); break;
        case Tok::Zero:
        case Tok::Hash:
        case Tok::Question:
          if (i < point) emit_digits(shown[int_k++]);
          else out += frac_shown[frac_k++];
          break;
        default: break;
      }
    }
    return out;
  }

  std::string exponent(double x, bool& zero) {
    const auto& t = sec_.tokens;
    std::size_t at = 0;
    while (t[at].kind != Tok::Exponent) ++at;
    std::size_t point = at;
    int ints = 0;
    bool hash = false;
    for (std::size_t i = 0; i < at; ++i) {
      if (t[i].kind == Tok::Point && point == at) point = i;
      if (i < point && is_digit_token(t[i].kind)) ++ints, hash = hash || t[i].kind == Tok::Hash;
    }
    // A code like ##0.0E+0 shows exponents in steps of its integer placeholders.
    const int step = hash && ints > 1 ? ints : 1;
    const int width = std::max(1, ints);
    Digits m{"", std::string(static_cast<std::size_t>(sec_.decimals), '0')};
    int e = 0;
    if (x != 0) {
      Significant s = significant_digits(x);
      const int e10 = s.exponent;
      e = step > 1 ? static_cast<int>(std::floor(static_cast<double>(e10) / step)) * step : e10 - (width - 1);
      for (int tries = 0; tries < 2; ++tries) {
        m = round_significant({s.digits, e10 - e}, sec_.decimals);
        if (static_cast<int>(m.integer.size()) <= (step > 1 ? step : width)) break;
        e += step;
      }
    }
    zero = m.integer.empty() && m.fraction.find_first_not_of('0') == std::string::npos;
    std::string out = fixed(m, at, x);
    int zeros = 0;
    std::size_t i = at + 1;
    for (; i < t.size() && is_digit_token(t[i].kind); ++i) zeros += t[i].kind == Tok::Zero;
    out += t[at].text;
    if (e < 0) out += '-';
    else if (t[at].flag) out += '+';
    out += padded(std::abs(e), zeros);
    for (; i < t.size(); ++i) {
      if (t[i].kind == Tok::Literal) out += t[i].text;
      else if (t[i].kind == Tok::Percent) out += '%';
    }
    return out;
  }

  std::string fraction(double x, bool& zero) {
    const auto& t = sec_.tokens;
    std::size_t slash = 0;
    while (t[slash].kind != Tok::Slash) ++slash;
    std::size_t num_begin = slash;
    while (num_begin > 0 && is_digit_token(t[num_begin - 1].kind)) --num_begin;
    std::vector<std::size_t> ints;
    for (std::size_t i = 0; i < num_begin; ++i) {
      if (is_digit_token(t[i].kind)) ints.push_back(i);
    }
    std::size_t den_end = slash + 1;
    while (den_end < t.size() && is_digit_token(t[den_end].kind)) ++den_end;
    const int den_places = static_cast<int>(den_end - slash - 1);
    double fixed_den = 0;
    std::string den_rest;  // the literal after a fixed denominator
    if (den_places == 0) {
      const std::string& lit = t[slash + 1].text;
      std::size_t k = 0;
      while (k < lit.size() && lit[k] >= '0' && lit[k] <= '9' && k < 6) fixed_den = fixed_den * 10 + (lit[k++] - '0');
      den_rest = lit.substr(k);
    }

    const bool whole = !ints.empty();
    double ip = whole ? std::floor(x) : 0;
    const double f = x - ip;
    double num = 0, den = 1;
    if (fixed_den > 0) {
      den = fixed_den;
      num = round_half_up(f * den);
    } else {
      const int max_den = static_cast<int>(std::pow(10, std::min(den_places, 4))) - 1;
      double best = 2;
      for (int dd = 1; dd <= max_den; ++dd) {
        const double nn = round_half_up(f * dd);
        const double err = std::fabs(f - nn / dd);
        if (err < best) best = err, num = nn, den = dd;
      }
    }
    if (whole && num == den) ip += 1, num = 0;
    const bool blank = whole && num == 0;
    zero = ip == 0 && num == 0;

    std::string out;
    // The integer part, placed like a fixed number's; "0" alone when nothing else shows.
    const Digits int_digits{ip > 0 ? round_decimal(ip, 0).integer : std::string(), ""};
    if (whole) {
      Section int_only;
      int_only.grouping = sec_.grouping;
      int_only.tokens.assign(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(num_begin));
      if (blank && ip == 0) {
        for (std::size_t i : ints) {
          if (i == ints.back()) int_only.tokens[i].kind = Tok::Zero;
        }
      }
      out += NumberWriter(int_only, seps_).fixed(int_digits, int_only.tokens.size(), ip);
    } else {
      for (std::size_t i = 0; i < num_begin; ++i) {
        if (t[i].kind == Tok::Literal) out += t[i].text;
        else if (t[i].kind == Tok::Percent) out += '%';
      }
    }
    auto placed = [&](std::size_t from, std::size_t to, const std::string& digits, bool right) {
      const std::size_t places = to - from;
      std::string s;
      if (!right) s = digits;
      for (std::size_t k = digits.size(); k < places; ++k) {
        const Tok kind = t[right ? to - 1 - k : from + k].kind;
        const std::string fill = blank ? (kind == Tok::Question ? " " : "") : kind == Tok::Zero ? "0" : kind == Tok::Question ? " " : "";
        s = right ? fill + s : s + fill;
      }
      if (right) s += digits;
      return s;
    };
    const std::string num_text = blank ? "" : round_decimal(num, 0).integer;
    out += placed(num_begin, slash, num_text.empty() && !blank ? "0" : num_text, true);
    out += blank ? " " : "/";
    if (den_places > 0) {
      // Zeros pad a denominator in front (1/02), as they pad any number; question marks after it.
      const bool zero_padded = std::any_of(t.begin() + static_cast<std::ptrdiff_t>(slash) + 1,
                                           t.begin() + static_cast<std::ptrdiff_t>(den_end),
                                           [](const Token& k) { return k.kind == Tok::Zero; });
      out += placed(slash + 1, den_end, blank ? "" : round_decimal(den, 0).integer, zero_padded);
    } else {
      const std::string den_text = round_decimal(fixed_den, 0).integer;
      out += blank ? std::string(den_text.size(), ' ') : den_text;
      out += den_rest;
    }
    for (std::size_t i = den_places > 0 ? den_end : slash + 2; i < t.size(); ++i) {
      if (t[i].kind == Tok::Literal) out += t[i].text;
      else if (t[i].kind == Tok::Percent) out += '%';
    }
    return out;
  }

  const Section& sec_;
  Separators seps_;
};

const DateNames& names_of(Names names, FormulaLocale locale) {
  switch (names) {
    case Names::ByLocale: return locale == FormulaLocale::Tr ? kTurkishNames : kEnglishNames;
    case Names::English: return kEnglishNames;
    case Names::Turkish: return kTurkishNames;
    case Names::German: return kGermanNames;
    case Names::French: return kFrenchNames;
    case Names::Italian: return kItalianNames;
    case Names::Dutch: return kDutchNames;
    case Names::Portuguese: return kPortugueseNames;
  }
  return kEnglishNames;
}

std::string write_date(const Section& sec, double v, const ParsedCode& p, FormulaLocale locale, Separators seps) {
  if (v < 0 && sec.clock_only) v = std::fmod(std::fmod(v, 1) + 1, 1);
  if (!(v >= 0) || v >= 2958466) return general_number(v);
  const double scale = std::pow(10, sec.second_digits);
  const double per_day = 86400 * scale;
  const double units = round_half_up_decimal(v * per_day);
  const double day = std::floor(units / per_day);
  const auto civil = date_of_serial(static_cast<std::int64_t>(day));
  if (!civil) return general_number(v);
  const double seconds_total = std::floor(units / scale);
  const double sub = units - seconds_total * scale;
  const auto of_day = static_cast<std::int64_t>(seconds_total - day * 86400);
  const std::int64_t hour = of_day / 3600, minute = of_day / 60 % 60, second = of_day % 60;
  const DateNames& names = names_of(p.names, locale);

  std::string out;
  for (const Token& t : sec.tokens) {
    switch (t.kind) {
      case Tok::Literal: out += t.text; break;
      case Tok::Year: out += t.n <= 2 ? padded(civil->year % 100, 2) : padded(civil->year, 4); break;
      case Tok::Month: {
        const std::size_t m = civil->month - 1;
        if (t.n <= 2) out += padded(civil->month, t.n);
        else if (t.n == 3) out += names.short_months[m];
        else if (t.n == 5) out += first_letter(names.months[m]);
        else out += names.months[m];
        break;
      }
      case Tok::Day:
        if (t.n <= 2) out += padded(civil->day, t.n);
        else if (t.n == 3) out += names.short_days[civil->weekday];
        else out += names.days[civil->weekday];
        break;
      case Tok::Hour: out += padded(sec.twelve_hour ? (hour + 11) % 12 + 1 : hour, std::min(t.n, 2)); break;
      case Tok::Minute: out += padded(minute, std::min(t.n, 2)); break;
      case Tok::Second: out += padded(second, std::min(t.n, 2)); break;
      case Tok::ElapsedHour: out += padded(static_cast<std::int64_t>(std::floor(seconds_total / 3600)), t.n); break;
      case Tok::ElapsedMinute: out += padded(static_cast<std::int64_t>(std::floor(seconds_total / 60)), t.n); break;
      case Tok::ElapsedSecond: out += padded(static_cast<std::int64_t>(seconds_total), t.n); break;
      case Tok::SubSecond: {
        out += seps.decimal;
        out += padded(static_cast<std::int64_t>(sub), sec.second_digits).substr(0, static_cast<std::size_t>(t.n));
        break;
      }
      // A/P keeps the letters' case as written; AM/PM is shown in capitals.
      case Tok::AmPm:
        if (t.flag && t.text.size() == 3) out += hour < 12 ? t.text[0] : t.text[2];
        else out += t.flag ? (hour < 12 ? "A" : "P") : (hour < 12 ? "AM" : "PM");
        break;
      default: break;
    }
  }
  return out;
}

}  // namespace

namespace {

std::string exponent_text(int e) {
  std::string digits = std::to_string(e < 0 ? -e : e);
  if (digits.size() < 2) digits.insert(0, "0");
  return std::string(e < 0 ? "E-" : "E+") + digits;
}

std::string without_trailing_zeros(std::string fraction) {
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return fraction;
}

}  // namespace

std::string local_general(double value, FormulaLocale locale, int width) {
  std::string text = general_number(value, width);
  if (locale == FormulaLocale::Tr) {
    if (const auto at = text.find('.'); at != std::string::npos) text[at] = ',';
  }
  return text;
}

std::string general_number(double v, int width) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity";
  if (v == 0) return "0";
  const int w = std::clamp(width, 1, kGeneralWidth);
  const double a = std::fabs(v);
  // Most cells hold a short number that shows as JavaScript writes it.
  if (a >= 1e-4 && a < 1e11) {
    std::string plain = shortest_text(v);
    if (static_cast<int>(plain.size()) <= w) return plain;
  }
  const std::string sign = v < 0 ? "-" : "";
  const int sign_len = static_cast<int>(sign.size());
  const Significant s = significant_digits(v);
  if (s.exponent > -5) {
    const int room = w - sign_len - std::max(1, s.exponent + 1);
    if (room >= 0) {
      const Digits d = round_significant(s, room >= 2 ? room - 1 : 0);
      const std::string fraction = without_trailing_zeros(d.fraction);
      std::string text = sign + (d.integer.empty() ? "0" : d.integer);
      if (!fraction.empty()) text += "." + fraction;
      if (static_cast<int>(text.size()) <= w && (!d.integer.empty() || !fraction.empty())) return text;
    }
  }
  int exponent = s.exponent;
  const int room = w - sign_len - 1 - static_cast<int>(exponent_text(exponent).size());
  const Digits d = round_significant(Significant{s.digits, 0}, room >= 2 ? room - 1 : 0);
  std::string integer = d.integer;
  std::string fraction = d.fraction;
  // 9.99… rounded up to 10: one more in the exponent, one digit less behind the point.
  if (integer.size() > 1) {
    exponent += 1;
    fraction = (integer.substr(1) + fraction).substr(0, fraction.size());
    integer = integer.substr(0, 1);
  }
  fraction = without_trailing_zeros(fraction);
  return sign + integer + (fraction.empty() ? "" : "." + fraction) + exponent_text(exponent);
}

std::optional<NumberFormat> NumberFormat::parse(std::string_view code) {
  auto parsed = parse_code(code);
  if (!parsed) return std::nullopt;
  NumberFormat f;
  f.parsed_ = std::make_shared<const ParsedCode>(std::move(*parsed));
  return f;
}

bool NumberFormat::is_general() const { return parsed_->general; }

bool NumberFormat::is_date() const { return !parsed_->general && parsed_->sections.front().date; }

bool NumberFormat::shows_day() const {
  if (!is_date()) return false;
  for (const Token& t : parsed_->sections.front().tokens) {
    if (t.kind == Tok::Year || t.kind == Tok::Month || t.kind == Tok::Day) return true;
  }
  return false;
}

FormattedText NumberFormat::format(double value, FormulaLocale locale, bool on_screen) const {
  const ParsedCode& p = *parsed_;
  const auto general = [&]() -> FormattedText {
    return {on_screen ? local_general(value, locale) : general_number(value), ""};
  };
  if (p.general || !std::isfinite(value)) return general();
  // A code of a text section alone ("@") has no form for numbers: they show as General.
  if (p.sections.size() == 1 && p.sections[0].text) return general();
  const Choice c = choose(p, value);
  if (!c.section) return general();
  const bool readers = p.locale_separators || (on_screen && !p.money_separators);
  const bool comma = readers ? locale == FormulaLocale::Tr : p.comma_decimal;
  const Separators seps = comma ? Separators{',', '.'} : Separators{'.', ','};
  std::string text = c.section->date ? write_date(*c.section, value, p, locale, seps)
                                     : NumberWriter(*c.section, seps).write(std::fabs(value), c.minus);
  return {std::move(text), c.section->color};
}

FormattedText NumberFormat::format_text(std::string_view text) const {
  const ParsedCode& p = *parsed_;
  const Section* sec = text_section(p);
  if (!sec) return {std::string(text), ""};
  std::string out;
  for (const Token& t : sec->tokens) {
    if (t.kind == Tok::At) out += text;
    else if (t.kind == Tok::Literal) out += t.text;
  }
  return {std::move(out), sec->color};
}

std::optional<FormattedText> format_number(double value, std::string_view code, FormulaLocale locale) {
  const auto f = NumberFormat::parse(code);
  if (!f) return std::nullopt;
  return f->format(value, locale);
}

FormattedText format_cell_value(const CellValue& value, const NumberFormat* format, FormulaLocale locale, bool on_screen) {
  switch (value.kind()) {
    case CellValue::Kind::Text: return format ? format->format_text(value.text()) : FormattedText{value.text(), ""};
    case CellValue::Kind::Number:
      if (format) return format->format(value.number(), locale, on_screen);
      return {on_screen ? local_general(value.number(), locale) : general_number(value.number()), ""};
    default: return format_cell_value(value, std::string_view(), locale);
  }
}

const NumberFormat* NumberFormatCache::get(std::string_view code) {
  auto it = formats_.find(code);
  if (it == formats_.end()) it = formats_.emplace(std::string(code), NumberFormat::parse(code)).first;
  return it->second && !it->second->is_general() ? &*it->second : nullptr;
}

FormattedText format_cell_value(const CellValue& value, std::string_view code, FormulaLocale locale) {
  switch (value.kind()) {
    case CellValue::Kind::Empty: return {};
    case CellValue::Kind::Bool: return {value.boolean() ? "TRUE" : "FALSE", ""};
    case CellValue::Kind::Error: return {std::string(velmora_model::calc::cell_error_display(value.error())), ""};
    case CellValue::Kind::Text: {
      const auto f = NumberFormat::parse(code);
      return f ? f->format_text(value.text()) : FormattedText{value.text(), ""};
    }
    case CellValue::Kind::Number: {
      const auto f = NumberFormat::parse(code);
      return f ? f->format(value.number(), locale) : FormattedText{general_number(value.number()), ""};
    }
  }
  return {};
}

}  // namespace velmora_formula::number_format
