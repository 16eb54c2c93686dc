#include "number_format/format_code.h"

#include <array>
#include <charconv>

#include "decimal.h"

namespace velmora_formula::number_format {

namespace {

std::size_t code_point_size(char lead) {
  const auto c = static_cast<unsigned char>(lead);
  return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool starts_with_ci(std::string_view s, std::size_t at, std::string_view word) {
  if (s.size() - at < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (lower(s[at + i]) != word[i]) return false;
  }
  return true;
}

bool equals_ci(std::string_view s, std::string_view word) { return s.size() == word.size() && starts_with_ci(s, 0, word); }

// The 56 colours a [ColorN] section names.
constexpr std::array<std::string_view, 56> kPalette = {
    "#000000", "#FFFFFF", "#FF0000", "#00FF00", "#0000FF", "#FFFF00", "#FF00FF", "#00FFFF",
    "#800000", "#008000", "#000080", "#808000", "#800080", "#008080", "#C0C0C0", "#808080",
    "#9999FF", "#993366", "#FFFFCC", "#CCFFFF", "#660066", "#FF8080", "#0066CC", "#CCCCFF",
    "#000080", "#FF00FF", "#FFFF00", "#00FFFF", "#800080", "#800000", "#008080", "#0000FF",
    "#00CCFF", "#CCFFFF", "#CCFFCC", "#FFFF99", "#99CCFF", "#FF99CC", "#CC99FF", "#FFCC99",
    "#3366FF", "#33CCCC", "#99CC00", "#FFCC00", "#FF9900", "#FF6600", "#666699", "#969696",
    "#003366", "#339966", "#003300", "#333300", "#993300", "#993366", "#333399", "#333333"};

struct NamedColor {
  std::string_view name;
  std::string_view hex;
};
constexpr NamedColor kColors[] = {{"black", "#000000"}, {"white", "#FFFFFF"}, {"red", "#FF0000"},
                                  {"green", "#00FF00"}, {"blue", "#0000FF"},  {"yellow", "#FFFF00"},
                                  {"magenta", "#FF00FF"}, {"cyan", "#00FFFF"}};

std::optional<std::string_view> color_of(std::string_view name) {
  for (const auto& c : kColors) {
    if (equals_ci(name, c.name)) return c.hex;
  }
  if (starts_with_ci(name, 0, "color") && name.size() > 5) {
    int n = 0;
    const auto [end, ec] = std::from_chars(name.data() + 5, name.data() + name.size(), n);
    if (ec == std::errc() && end == name.data() + name.size() && n >= 1 && n <= 56) return kPalette[n - 1];
  }
  return std::nullopt;
}

// Primary languages of the lcids whose numbers read 1.234,50.
bool comma_decimal_language(unsigned language) {
  switch (language) {
    case 0x05: case 0x06: case 0x07: case 0x08: case 0x0A: case 0x0B: case 0x0C: case 0x0E:
    case 0x10: case 0x13: case 0x14: case 0x15: case 0x16: case 0x19: case 0x1D: case 0x1F:
    case 0x21:
      return true;
    default:
      return false;
  }
}

struct Lcid {
  bool comma_decimal;
  Names names;
};

std::optional<Lcid> read_lcid(std::string_view hex) {
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
  if (hex.empty() || ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
  const unsigned language = value & 0x3FF;
  if (language == 0x1F) return Lcid{true, Names::Turkish};
  if (language == 0x07) return Lcid{true, Names::German};
  if (language == 0x0C) return Lcid{true, Names::French};
  if (language == 0x10) return Lcid{true, Names::Italian};
  if (language == 0x13) return Lcid{true, Names::Dutch};
  if (language == 0x16) return Lcid{true, Names::Portuguese};
  if (comma_decimal_language(language)) return Lcid{true, Names::English};
  if (language == 0x09 || language == 0x11 || language == 0x04 || language == 0x12) return Lcid{false, Names::English};
  return std::nullopt;
}

std::optional<Condition> read_condition(std::string_view c) {
  CondOp op;
  std::size_t len = 1;
  if (c.starts_with("<=")) op = CondOp::Le, len = 2;
  else if (c.starts_with(">=")) op = CondOp::Ge, len = 2;
  else if (c.starts_with("<>")) op = CondOp::Ne, len = 2;
  else if (c.starts_with('<')) op = CondOp::Lt;
  else if (c.starts_with('>')) op = CondOp::Gt;
  else op = CondOp::Eq;
  const auto v = detail::parse_decimal(c.substr(len), true);
  if (!v) return std::nullopt;
  return Condition{op, *v};
}

bool is_date_part(Tok k) {
  return k == Tok::Year || k == Tok::Month || k == Tok::Minute || k == Tok::Day || k == Tok::Hour ||
         k == Tok::Second || k == Tok::ElapsedHour || k == Tok::ElapsedMinute || k == Tok::ElapsedSecond ||
         k == Tok::AmPm;
}

bool is_digit_token(Tok k) { return k == Tok::Zero || k == Tok::Hash || k == Tok::Question; }

std::string_view literal_of(const Token& t) {
  switch (t.kind) {
    case Tok::Zero: return "0";
    case Tok::Hash: return "#";
    case Tok::Question: return "?";
    case Tok::Point: return ".";
    case Tok::Comma: return ",";
    case Tok::Percent: return "%";
    case Tok::Slash: return "/";
    case Tok::At: return "@";
    default: return t.text;
  }
}

class SectionReader {
 public:
  SectionReader(std::string_view s, std::optional<Lcid>& lcid) : s_(s), lcid_(lcid) {}

  std::optional<Section> read() {
    for (std::size_t i = 0; i < s_.size();) {
      const char c = s_[i];
      const char l = lower(c);
      if (c == '"') {
        const std::size_t end = s_.find('"', i + 1);
        literal(s_.substr(i + 1, (end == std::string_view::npos ? s_.size() : end) - i - 1));
        i = end == std::string_view::npos ? s_.size() : end + 1;
      } else if (c == '\\' || c == '_' || c == '*') {
        const std::size_t n = i + 1 < s_.size() ? code_point_size(s_[i + 1]) : 0;
        if (c == '\\') literal(s_.substr(i + 1, n));
        if (c == '_') literal(" ");
        i += 1 + n;
      } else if (c == '[') {
        const std::size_t end = s_.find(']', i);
        if (end == std::string_view::npos || !bracket(s_.substr(i + 1, end - i - 1))) return std::nullopt;
        i = end + 1;
      } else if (starts_with_ci(s_, i, "general")) {
        push(Tok::General);
        i += 7;
      } else if (starts_with_ci(s_, i, "am/pm") || starts_with_ci(s_, i, "a/p")) {
        const bool short_form = s_[i + 1] == '/';
        const std::size_t n = short_form ? 3 : 5;
        section_.tokens.push_back({Tok::AmPm, 1, short_form, std::string(s_.substr(i, n))});
        i += n;
      } else if (l == 'e' && i + 1 < s_.size() && (s_[i + 1] == '+' || s_[i + 1] == '-')) {
        section_.tokens.push_back({Tok::Exponent, 1, s_[i + 1] == '+', std::string(1, c)});
        i += 2;
      } else if (l == 'y' || l == 'm' || l == 'd' || l == 'h' || l == 's') {
        std::size_t n = 1;
        while (i + n < s_.size() && lower(s_[i + n]) == l) ++n;
        const Tok kind = l == 'y' ? Tok::Year : l == 'm' ? Tok::Month : l == 'd' ? Tok::Day : l == 'h' ? Tok::Hour : Tok::Second;
        section_.tokens.push_back({kind, static_cast<int>(n)});
        i += n;
      } else {
        switch (c) {
          case '0': push(Tok::Zero); break;
          case '#': push(Tok::Hash); break;
          case '?': push(Tok::Question); break;
          case '.': push(Tok::Point); break;
          case ',': push(Tok::Comma); break;
          case '%': push(Tok::Percent); break;
          case '/': push(Tok::Slash); break;
          case '@': push(Tok::At); break;
          default: {
            const std::size_t n = code_point_size(c);
            literal(s_.substr(i, n));
            i += n;
            continue;
          }
        }
        ++i;
      }
    }
    return std::move(section_);
  }

 private:
  void push(Tok kind) { section_.tokens.push_back({kind}); }

  void literal(std::string_view text) {
    if (!section_.tokens.empty() && section_.tokens.back().kind == Tok::Literal) {
      section_.tokens.back().text += text;
    } else {
      section_.tokens.push_back({Tok::Literal, 1, false, std::string(text)});
    }
  }

  bool bracket(std::string_view c) {
    if (c.starts_with('$')) {
      const std::string_view rest = c.substr(1);
      const std::size_t dash = rest.find('-');
      literal(rest.substr(0, dash));
      if (dash != std::string_view::npos && !lcid_) lcid_ = read_lcid(rest.substr(dash + 1));
      return true;
    }
    if (c.starts_with('<') || c.starts_with('>') || c.starts_with('=')) {
      section_.condition = read_condition(c);
      return section_.condition.has_value();
    }
    if (!c.empty()) {
      const char l = lower(c.front());
      if ((l == 'h' || l == 'm' || l == 's') && c.find_first_not_of(std::string{l, static_cast<char>(l - 32)}) == std::string_view::npos) {
        const Tok kind = l == 'h' ? Tok::ElapsedHour : l == 'm' ? Tok::ElapsedMinute : Tok::ElapsedSecond;
        section_.tokens.push_back({kind, static_cast<int>(c.size())});
        return true;
      }
    }
    if (const auto color = color_of(c)) {
      section_.color = std::string(*color);
      return true;
    }
    return true;  // other blocks ([DBNum1], calendars) change nothing shown here
  }

  std::string_view s_;
  std::optional<Lcid>& lcid_;
  Section section_;
};

// Tokens that mean nothing in a date section become the characters they were written as.
void analyse_date(Section& sec) {
  auto& t = sec.tokens;
  bool after_second = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Tok::Second || t[i].kind == Tok::ElapsedSecond) after_second = true;
    if (t[i].kind == Tok::Point && after_second && i + 1 < t.size() && t[i + 1].kind == Tok::Zero) {
      std::size_t n = 0;
      while (i + 1 + n < t.size() && t[i + 1 + n].kind == Tok::Zero) ++n;
      t[i] = {Tok::SubSecond, static_cast<int>(std::min<std::size_t>(n, 3))};
      t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 1, t.begin() + static_cast<std::ptrdiff_t>(i + 1 + n));
      sec.second_digits = std::max(sec.second_digits, t[i].n);
    }
  }
  // m after an hour or before a second is minutes.
  std::vector<std::size_t> parts;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (is_date_part(t[i].kind)) parts.push_back(i);
  }
  for (std::size_t k = 0; k < parts.size(); ++k) {
    Token& tok = t[parts[k]];
    if (tok.kind != Tok::Month || tok.n > 2) continue;
    const bool after_hour = k > 0 && (t[parts[k - 1]].kind == Tok::Hour || t[parts[k - 1]].kind == Tok::ElapsedHour);
    const bool before_second = k + 1 < parts.size() && (t[parts[k + 1]].kind == Tok::Second || t[parts[k + 1]].kind == Tok::ElapsedSecond);
    if (after_hour || before_second) tok.kind = Tok::Minute;
  }
  sec.clock_only = true;
  for (Token& tok : t) {
    if (tok.kind == Tok::Year || tok.kind == Tok::Month || tok.kind == Tok::Day || tok.kind == Tok::ElapsedHour ||
        tok.kind == Tok::ElapsedMinute || tok.kind == Tok::ElapsedSecond) {
      sec.clock_only = false;
    }
    if (tok.kind == Tok::AmPm) sec.twelve_hour = true;
    if (!is_date_part(tok.kind) && tok.kind != Tok::SubSecond && tok.kind != Tok::Literal) {
      tok.text = tok.kind == Tok::Exponent ? tok.text + (tok.flag ? "+" : "-")
                 : tok.kind == Tok::General ? "General" : std::string(literal_of(tok));
      tok.kind = Tok::Literal;
    }
  }
}

void analyse_number(Section& sec) {
  auto& t = sec.tokens;
  std::size_t mantissa_end = t.size();
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Tok::Exponent) {
      if (sec.exponent) {
        t[i] = {Tok::Literal, 1, false, t[i].text + (t[i].flag ? "+" : "-")};
      } else {
        sec.exponent = true;
        mantissa_end = i;
      }
    }
  }
  auto digit_in = [&](std::size_t from, std::size_t to) {
    for (std::size_t k = from; k < to; ++k) {
      if (is_digit_token(t[k].kind)) return true;
    }
    return false;
  };
  // A fraction: digits, a slash, then digits or a fixed denominator.
  std::size_t point = mantissa_end;
  for (std::size_t i = 0; i < mantissa_end; ++i) {
    if (t[i].kind != Tok::Slash) continue;
    const bool denominator = i + 1 < mantissa_end && (is_digit_token(t[i + 1].kind) ||
                             (t[i + 1].kind == Tok::Literal && !t[i + 1].text.empty() && t[i + 1].text[0] >= '1' && t[i + 1].text[0] <= '9'));
    if (!sec.exponent && !sec.fraction && digit_in(0, i) && denominator) {
      sec.fraction = true;
      // The zeros of a fixed denominator (10, 100, 20) are its digits, not placeholders.
      if (t[i + 1].kind == Tok::Literal) {
        while (i + 2 < mantissa_end && (t[i + 2].kind == Tok::Zero || t[i + 2].kind == Tok::Literal)) {
          const std::string_view next = literal_of(t[i + 2]);
          if (t[i + 1].text.find_first_not_of("0123456789") != std::string::npos || next.empty() ||
              next[0] < '0' || next[0] > '9') {
            break;
          }
          t[i + 1].text += next;
          t.erase(t.begin() + static_cast<std::ptrdiff_t>(i) + 2);
          --mantissa_end;
        }
      }
    } else {
      t[i] = {Tok::Literal, 1, false, "/"};
    }
  }
  for (std::size_t i = 0; i < mantissa_end; ++i) {
    if (t[i].kind != Tok::Point) continue;
    if (point == mantissa_end && !sec.fraction) point = i;
    else t[i] = {Tok::Literal, 1, false, "."};
  }
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].kind == Tok::Comma) {
      const bool before = digit_in(0, i);
      if (i < mantissa_end && before && !digit_in(i + 1, mantissa_end)) {
        ++sec.scale;
      } else if (i < point && before && digit_in(i + 1, point)) {
        sec.grouping = true;
      } else {
        t[i] = {Tok::Literal, 1, false, ","};
      }
    } else if (t[i].kind == Tok::Percent) {
      ++sec.percent;
    } else if (t[i].kind == Tok::At) {
      sec.text = true;
    }
    if (is_digit_token(t[i].kind) || t[i].kind == Tok::General) sec.placeholders = true;
    if (i > point && i < mantissa_end && is_digit_token(t[i].kind)) ++sec.decimals;
  }
  // Merge literals made above, so that a fraction's parts sit next to one another.
  std::vector<Token> merged;
  for (Token& tok : t) {
    if (tok.kind == Tok::Literal && !merged.empty() && merged.back().kind == Tok::Literal) merged.back().text += tok.text;
    else merged.push_back(std::move(tok));
  }
  t = std::move(merged);
}

std::vector<std::string_view> split_sections(std::string_view code) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (c == '"') {
      const std::size_t end = code.find('"', i + 1);
      i = end == std::string_view::npos ? code.size() : end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const std::size_t end = code.find(']', i);
      i = end == std::string_view::npos ? code.size() : end;
    } else if (c == ';') {
      out.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  out.push_back(code.substr(std::min(start, code.size())));
  return out;
}

// A first section tagged with the system's long date or time stands for that format, whatever
// is written after the tag (files write "[$-F800]dddd, mmmm dd, yyyy" and the others
// show January 1, not 01).
std::string_view system_format(std::string_view part) {
  const auto tagged = [&](std::string_view tag) {
    for (std::size_t i = 0; i + tag.size() <= part.size(); ++i) {
      if (starts_with_ci(part, i, tag)) return true;
    }
    return false;
  };
  if (tagged("[$-f800]")) return "dddd, mmmm d, yyyy";
  if (tagged("[$-f400]")) return "h:mm:ss AM/PM";
  return part;
}

}  // namespace

bool Condition::holds(double v) const {
  switch (op) {
    case CondOp::Lt: return v < value;
    case CondOp::Le: return v <= value;
    case CondOp::Gt: return v > value;
    case CondOp::Ge: return v >= value;
    case CondOp::Eq: return v == value;
    case CondOp::Ne: return v != value;
  }
  return false;
}

std::optional<ParsedCode> parse_code(std::string_view code) {
  ParsedCode out;
  std::size_t b = 0, e = code.size();
  while (b < e && (code[b] == ' ' || code[b] == '\t')) ++b;
  while (e > b && (code[e - 1] == ' ' || code[e - 1] == '\t')) --e;
  if (b == e || equals_ci(code.substr(b, e - b), "general")) {
    out.general = true;
    return out;
  }
  const auto parts = split_sections(code);
  if (parts.size() > 4) return std::nullopt;
  std::optional<Lcid> lcid;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    auto section = SectionReader(i == 0 ? system_format(parts[i]) : parts[i], lcid).read();
    if (!section) return std::nullopt;
    section->date = false;
    for (const Token& t : section->tokens) {
      if (is_date_part(t.kind)) section->date = true;
    }
    if (section->date) analyse_date(*section);
    else analyse_number(*section);
    out.sections.push_back(std::move(*section));
  }
  if (lcid) {
    out.locale_separators = true;
    out.names = lcid->names;
  } else {
    // The first money sign of the code decides, as its users write amounts.
    std::size_t first = std::string_view::npos;
    for (const Section& s : out.sections) {
      for (const Token& t : s.tokens) {
        if (t.kind != Tok::Literal || first != std::string_view::npos) continue;
        for (std::string_view sign : {"\u20BA", "\u20AC", "$", "\u00A3"}) {
          const std::size_t at = t.text.find(sign);
          if (at != std::string::npos && at < first) {
            first = at;
            out.comma_decimal = sign == "\u20BA" || sign == "\u20AC";
            out.money_separators = true;
          }
        }
      }
    }
  }
  return out;
}

}  // namespace velmora_formula::number_format
