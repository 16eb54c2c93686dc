#include "ods/ods_number_format.h"

#include <algorithm>
#include <array>

#include "ods/ods_numbers.h"
#include "velmora/odf/ods.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

using velmora_zipxml::Tag;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

struct NamedColour {
  std::string_view name;
  std::string_view hex;
};
constexpr std::array<NamedColour, 8> kColours = {{{"BLACK", "#000000"},
                                                  {"BLUE", "#0000ff"},
                                                  {"CYAN", "#00ffff"},
                                                  {"GREEN", "#00ff00"},
                                                  {"MAGENTA", "#ff00ff"},
                                                  {"RED", "#ff0000"},
                                                  {"WHITE", "#ffffff"},
                                                  {"YELLOW", "#ffff00"}}};

constexpr std::size_t kMaxCodeLength = 1024;

// Locales a code names by number ([$-409], [$€-407]) and a data style by language and country.
struct Locale {
  std::string_view lcid;  // upper-case hex, as codes write it
  std::string_view language, country;
};
constexpr std::array<Locale, 58> kLocales = {{
    {"409", "en", "US"},   {"809", "en", "GB"},  {"C09", "en", "AU"},  {"1009", "en", "CA"}, {"1409", "en", "NZ"},
    {"1809", "en", "IE"},  {"4009", "en", "IN"}, {"1C09", "en", "ZA"}, {"407", "de", "DE"},  {"807", "de", "CH"},
    {"C07", "de", "AT"},   {"1007", "de", "LU"}, {"40C", "fr", "FR"},  {"80C", "fr", "BE"},  {"C0C", "fr", "CA"},
    {"100C", "fr", "CH"},  {"410", "it", "IT"},  {"810", "it", "CH"},  {"C0A", "es", "ES"},  {"80A", "es", "MX"},
    {"2C0A", "es", "AR"},  {"413", "nl", "NL"},  {"813", "nl", "BE"},  {"416", "pt", "BR"},  {"816", "pt", "PT"},
    {"41F", "tr", "TR"},   {"419", "ru", "RU"},  {"422", "uk", "UA"},  {"415", "pl", "PL"},  {"405", "cs", "CZ"},
    {"41B", "sk", "SK"},   {"40E", "hu", "HU"},  {"418", "ro", "RO"},  {"402", "bg", "BG"},  {"41A", "hr", "HR"},
    {"424", "sl", "SI"},   {"41D", "sv", "SE"},  {"406", "da", "DK"},  {"414", "nb", "NO"},  {"40B", "fi", "FI"},
    {"40F", "is", "IS"},   {"408", "el", "GR"},  {"40D", "he", "IL"},  {"401", "ar", "SA"},  {"429", "fa", "IR"},
    {"411", "ja", "JP"},   {"412", "ko", "KR"},  {"804", "zh", "CN"},  {"404", "zh", "TW"},  {"C04", "zh", "HK"},
    {"41E", "th", "TH"},   {"42A", "vi", "VN"},  {"421", "id", "ID"},  {"43E", "ms", "MY"},  {"439", "hi", "IN"},
    {"425", "et", "EE"},   {"426", "lv", "LV"},  {"427", "lt", "LT"},
}};

// The condition LibreOffice gives a code's number section before a text one: every number.
constexpr std::string_view kAnyNumber = "<=1.7976931348623157E+308";

// The system's long date: no locale of its own, the reader's long date form.
constexpr std::string_view kSystemLongDate = "F800";

const Locale* locale_of_lcid(std::string_view hex) {
  std::string up;
  for (char c : hex) up += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  // Leading zeros and the sort order above the language (0x0000409) name the same locale.
  const auto first = up.find_first_not_of('0');
  const std::string_view bare = first == std::string::npos ? std::string_view() : std::string_view(up).substr(first);
  for (const Locale& l : kLocales)
    if (l.lcid == bare) return &l;
  return nullptr;
}

// The [$…-lcid] number of a data style's or currency symbol's language and country, if known.
std::optional<std::string_view> lcid_of(const Tag& tag) {
  const auto language = get_attr(tag, "language"), country = get_attr(tag, "country");
  if (!language || !country) return std::nullopt;
  for (const Locale& l : kLocales)
    if (l.language == *language && l.country == *country) return l.lcid;
  return std::nullopt;
}

std::string locale_attrs(std::string_view lcid) {
  const Locale* l = locale_of_lcid(lcid);
  if (!l) return {};
  return " number:language=\"" + std::string(l->language) + "\" number:country=\"" + std::string(l->country) + "\"";
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

bool is_data_style(std::string_view local) {
  return local == "number-style" || local == "currency-style" || local == "percentage-style" ||
         local == "date-style" || local == "time-style" || local == "text-style" || local == "boolean-style";
}

int attr_int(const Tag& tag, std::string_view name, int fallback) {
  auto v = get_attr(tag, name);
  if (!v) return fallback;
  auto n = parse_u32(trim(*v));
  return n ? static_cast<int>(std::min<std::uint32_t>(*n, 30)) : fallback;
}

bool long_style(const Tag& tag) {
  auto v = get_attr(tag, "style");
  return v && *v == "long";
}

// Symbols the spreadsheet notation writes bare; any other currency goes in [$…].
constexpr std::array<std::string_view, 5> kBareSymbols = {"₺", "$", "€", "£", "¥"};

std::string currency_code(std::string_view symbol) {
  if (symbol.empty()) return {};
  for (auto s : kBareSymbols)
    if (symbol == s) return std::string(symbol);
  return "[$" + std::string(symbol) + "]";
}

std::string integer_digits(int min_digits, bool grouping) {
  if (!grouping) return min_digits <= 0 ? "#" : std::string(static_cast<std::size_t>(min_digits), '0');
  std::size_t width = static_cast<std::size_t>(std::max(min_digits, 4));
  std::string plain(width, '#');
  for (std::size_t k = 0; k < static_cast<std::size_t>(std::max(min_digits, 0)); ++k) plain[width - 1 - k] = '0';
  std::string out;
  for (std::size_t i = 0; i < width; ++i) {
    if (i > 0 && (width - i) % 3 == 0) out += ',';
    out += plain[i];
  }
  return out;
}

std::string decimals(int places, int min_places) {
  if (places <= 0) return {};
  min_places = std::clamp(min_places, 0, places);
  return "." + std::string(static_cast<std::size_t>(min_places), '0') +
         std::string(static_cast<std::size_t>(places - min_places), '#');
}

}  // namespace

bool DataStyleReader::on_start(const Tag& tag, bool self_closing) {
  std::string_view local = tag.local_name();
  if (!current_) {
    if (!is_data_style(local)) return false;
    auto name = get_attr(tag, "name");
    if (!name) return true;
    current_.emplace(*name, DataStyle{});
    tokens_ = 0;
    elapsed_hours_ = false;
    capture_.reset();
    if (local == "currency-style") kind_ = Kind::Currency;
    else if (local == "percentage-style") kind_ = Kind::Percentage;
    else if (local == "date-style") kind_ = Kind::Date;
    else if (local == "time-style") kind_ = Kind::Time;
    else if (local == "text-style") kind_ = Kind::Text;
    else if (local == "boolean-style") kind_ = Kind::Boolean;
    else kind_ = Kind::Number;
    if (kind_ == Kind::Time) {
      auto t = get_attr(tag, "truncate-on-overflow");
      elapsed_hours_ = t && *t == "false";
    }
    current_->second.text = kind_ == Kind::Text;
    // The section's locale goes in front of its code, as the spreadsheet notation writes it.
    const auto source = get_attr(tag, "format-source");
    if (kind_ == Kind::Date && source && *source == "language") {
      current_->second.locale = "[$-" + std::string(kSystemLongDate) + "]";
    } else if (const auto lcid = lcid_of(tag)) {
      current_->second.locale = "[$-" + std::string(*lcid) + "]";
    }
    if (self_closing) on_end(tag);
    return true;
  }
  DataStyle& s = current_->second;
  std::string& code = s.code;
  auto token = [&](std::string_view t) {
    code += t;
    ++tokens_;
  };
  if (local == "number") {
    auto places = get_attr(tag, "decimal-places");
    auto grouping = get_attr(tag, "grouping");
    bool grouped = grouping && *grouping == "true";
    int min_int = attr_int(tag, "min-integer-digits", 1);
    if (!places && !grouped && min_int <= 1) {
      token("General");
      s.general = tokens_ == 1;
    } else {
      int d = places ? attr_int(tag, "decimal-places", 0) : 0;
      std::string t = integer_digits(min_int, grouped) + decimals(d, attr_int(tag, "min-decimal-places", d));
      if (auto factor = get_attr(tag, "display-factor")) {
        for (auto f = parse_double(trim(*factor)).value_or(1); f >= 999.5; f /= 1000) t += ',';
      }
      token(t);
      s.general = false;
    }
  } else if (local == "scientific-number") {
    int d = attr_int(tag, "decimal-places", 0);
    auto grouping = get_attr(tag, "grouping");
    token(integer_digits(attr_int(tag, "min-integer-digits", 1), grouping && *grouping == "true") +
          decimals(d, attr_int(tag, "min-decimal-places", d)) + "E+" +
          std::string(static_cast<std::size_t>(std::max(attr_int(tag, "min-exponent-digits", 1), 1)), '0'));
    s.general = false;
  } else if (local == "fraction") {
    std::string t;
    if (get_attr(tag, "min-integer-digits")) t = integer_digits(attr_int(tag, "min-integer-digits", 0), false) + " ";
    t += std::string(static_cast<std::size_t>(std::max(attr_int(tag, "min-numerator-digits", 1), 1)), '?') + "/";
    if (auto denominator = get_attr(tag, "denominator-value"); denominator && parse_u32(trim(*denominator))) {
      t += std::to_string(*parse_u32(trim(*denominator)));
    } else {
      t += std::string(static_cast<std::size_t>(std::max(attr_int(tag, "min-denominator-digits", 1), 1)), '?');
    }
    token(t);
    s.general = false;
  } else if (local == "currency-symbol" || local == "text") {
    if (self_closing) return true;
    capture_.emplace();
    capture_is_currency_ = local == "currency-symbol";
    capture_lcid_ = capture_is_currency_ ? lcid_of(tag) : std::nullopt;
  } else if (local == "text-content") {
    token("@");
    s.general = false;
  } else if (local == "day") {
    token(long_style(tag) ? "dd" : "d");
  } else if (local == "month") {
    auto textual = get_attr(tag, "textual");
    bool named = textual && *textual == "true";
    token(named ? (long_style(tag) ? "mmmm" : "mmm") : (long_style(tag) ? "mm" : "m"));
  } else if (local == "year") {
    token(long_style(tag) ? "yyyy" : "yy");
  } else if (local == "day-of-week") {
    token(long_style(tag) ? "dddd" : "ddd");
  } else if (local == "hours") {
    std::string h = long_style(tag) ? "hh" : "h";
    if (elapsed_hours_) {
      h = "[" + h + "]";
      elapsed_hours_ = false;
    }
    token(h);
  } else if (local == "minutes") {
    token(long_style(tag) ? "mm" : "m");
  } else if (local == "seconds") {
    token(std::string(long_style(tag) ? "ss" : "s") + decimals(attr_int(tag, "decimal-places", 0), 30));
  } else if (local == "am-pm") {
    token("AM/PM");
  } else if (local == "quarter") {
    token(long_style(tag) ? "QQ" : "Q");
  } else if (local == "week-of-year") {
    token("WW");
  } else if (local == "text-properties") {
    if (auto colour = get_attr(tag, "color")) {
      for (const auto& c : kColours) {
        if (iequals(*colour, c.hex)) {
          code.insert(0, "[" + std::string(c.name) + "]");
          break;
        }
      }
    }
  } else if (local == "map") {
    auto condition = get_attr(tag, "condition");
    auto apply = get_attr(tag, "apply-style-name");
    // A code has four sections at most.
    if (condition && apply && s.maps.size() < 3) s.maps.emplace_back(*condition, *apply);
  }
  return true;
}

void DataStyleReader::literal(std::string_view text) {
  if (text.empty()) return;
  std::string_view bare = kind_ == Kind::Date || kind_ == Kind::Time ? " -/.:," : " -/:()+";
  bool plain = text.find_first_not_of(bare) == std::string_view::npos ||
               (kind_ == Kind::Percentage && text == "%");
  std::string& code = current_->second.code;
  if (plain) {
    code += text;
  } else if (text.find('"') == std::string_view::npos) {
    code += '"';
    code += text;
    code += '"';
  } else {
    for (char c : text) {
      code += '\\';
      code += c;
    }
  }
  ++tokens_;
  current_->second.general = false;
}

bool DataStyleReader::on_end(const Tag& tag) {
  if (!current_) return false;
  std::string_view local = tag.local_name();
  if (capture_ && (local == "text" || local == "currency-symbol")) {
    std::string text = std::move(*capture_);
    capture_.reset();
    if (capture_is_currency_) {
      const std::string_view symbol = trim(text);
      current_->second.code += capture_lcid_ && !symbol.empty() ? "[$" + std::string(symbol) + "-" + std::string(*capture_lcid_) + "]"
                                                               : currency_code(symbol);
      ++tokens_;
      current_->second.general = false;
    } else {
      literal(text);
    }
  } else if (is_data_style(local)) {
    if (kind_ == Kind::Boolean) current_->second.general = true;
    styles_.insert_or_assign(std::move(current_->first), std::move(current_->second));
    current_.reset();
    capture_.reset();
  }
  return true;
}

void DataStyleReader::on_text(std::string_view text) {
  if (capture_) *capture_ += text;
}

std::string DataStyleReader::section_code(const DataStyle& s, std::string_view first_locale) const {
  if (s.general) return "General";
  return s.locale == first_locale ? s.code : s.locale + s.code;
}

std::optional<std::string> DataStyleReader::code_of(std::string_view name) const {
  auto it = styles_.find(std::string(name));
  if (it == styles_.end()) return std::nullopt;
  const DataStyle& main = it->second;
  // Sub-styles in the order the sections of a code go: positive, negative, zero, text.
  // A code names its language once, in its first section, where every section has it.
  std::string first_locale;
  if (!main.maps.empty()) {
    if (auto s = styles_.find(main.maps[0].second); s != styles_.end() && !s->second.general) first_locale = s->second.locale;
  }
  auto sub = [&](std::size_t k) -> std::optional<std::string> {
    auto s = styles_.find(main.maps[k].second);
    if (s == styles_.end()) return std::nullopt;
    return k == 0 ? section_code(s->second) : section_code(s->second, first_locale);
  };
  auto condition = [&](std::size_t k) {
    std::string_view c = trim(main.maps[k].first);
    if (c.starts_with("value()")) c.remove_prefix(7);
    std::string out;
    for (char ch : c)
      if (ch != ' ') out += ch;
    return out;
  };
  std::string code;
  const std::size_t n = main.maps.size();
  const std::string last = section_code(main, first_locale);
  if (n == 0) {
    if (main.general) return std::nullopt;
    code = main.locale + main.code;
  } else if (n == 1 && (condition(0) == ">=0" || (main.text && condition(0) == kAnyNumber)) && sub(0)) {
    // A number section and a text one: LibreOffice bounds the first by the largest number.
    code = *sub(0) + ";" + last;
  } else if (n == 2 && condition(0) == ">0" && condition(1) == "<0" && sub(0) && sub(1)) {
    code = *sub(0) + ";" + *sub(1) + ";" + last;
  } else if (n == 3 && main.text && condition(0) == ">0" && condition(1) == "<0" && condition(2) == "=0" && sub(0) &&
             sub(1) && sub(2)) {
    code = *sub(0) + ";" + *sub(1) + ";" + *sub(2) + ";" + last;
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      if (auto c = sub(k)) code += "[" + condition(k) + "]" + *c + ";";
    }
    code += last;
  }
  // Every cell of the style carries the code: a runaway one is no format.
  if (code.empty() || code.size() > kMaxCodeLength || iequals(code, "General")) return std::nullopt;
  return code;
}

// ---- writing ----

namespace {

struct Token {
  enum Kind {
    Literal, Number, Scientific, Fraction, Currency, TextContent, Percent,
    Day, Month, Year, DayOfWeek, Hours, Minutes, Seconds, AmPm, Quarter, Week
  };
  Token(Kind k = Literal) : kind(k) {}
  Kind kind;
  std::string text;  // literal text or currency symbol
  std::string lcid;  // a currency symbol's locale
  int min_int = 1, places = 0, min_places = 0, exponent = 2, numerator = 1, denominator = 1;
  bool grouping = false, has_int = false, general = false, long_form = false, textual = false, elapsed = false;
  int factor = 0;            // thousands scaling
  std::uint32_t fixed_denominator = 0;
};

struct Section {
  std::vector<Token> tokens;
  std::string colour;     // hex
  std::string condition;  // ">=0" without brackets
  std::string lcid;       // the section's locale ([$-409])
};

std::size_t utf8_len(unsigned char c) { return c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1; }

void add_literal(Section& s, std::string_view text) {
  if (!s.tokens.empty() && s.tokens.back().kind == Token::Literal) {
    s.tokens.back().text += text;
  } else {
    Token t{Token::Literal};
    t.text = std::string(text);
    s.tokens.push_back(std::move(t));
  }
}

bool is_placeholder(char c) { return c == '0' || c == '#' || c == '?'; }

Token number_token(std::string_view run) {
  Token t{Token::Number};
  while (!run.empty() && run.back() == ',') {
    ++t.factor;
    run.remove_suffix(1);
  }
  auto point = run.find('.');
  std::string_view whole = run.substr(0, point);
  std::string_view frac = point == std::string_view::npos ? std::string_view() : run.substr(point + 1);
  t.grouping = whole.find(',') != std::string_view::npos;
  t.min_int = static_cast<int>(std::count(whole.begin(), whole.end(), '0'));
  t.min_places = static_cast<int>(std::count(frac.begin(), frac.end(), '0'));
  t.places = static_cast<int>(std::count_if(frac.begin(), frac.end(), is_placeholder));
  return t;
}

Section parse_section(std::string_view s) {
  Section out;
  std::size_t i = 0;
  while (i < s.size()) {
    char c = s[i];
    if (c == '"') {
      auto close = s.find('"', i + 1);
      if (close == std::string_view::npos) close = s.size();
      add_literal(out, s.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '\\' && i + 1 < s.size()) {
      std::size_t n = utf8_len(static_cast<unsigned char>(s[i + 1]));
      add_literal(out, s.substr(i + 1, n));
      i += 1 + n;
    } else if (c == '_' && i + 1 < s.size()) {
      add_literal(out, " ");
      i += 1 + utf8_len(static_cast<unsigned char>(s[i + 1]));
    } else if (c == '*' && i + 1 < s.size()) {
      i += 1 + utf8_len(static_cast<unsigned char>(s[i + 1]));
    } else if (c == '[') {
      auto close = s.find(']', i);
      if (close == std::string_view::npos) close = s.size();
      std::string_view inner = s.substr(i + 1, close - i - 1);
      i = close + 1;
      if (inner.starts_with("$")) {
        const auto dash = inner.find('-');
        std::string_view symbol = inner.substr(1, dash == std::string_view::npos ? std::string_view::npos : dash - 1);
        const std::string_view lcid = dash == std::string_view::npos ? std::string_view() : inner.substr(dash + 1);
        if (!symbol.empty()) {
          Token t{Token::Currency};
          t.text = std::string(symbol);
          t.lcid = std::string(lcid);
          out.tokens.push_back(std::move(t));
        } else if (out.lcid.empty()) {
          out.lcid = std::string(lcid);
        }
      } else if (!inner.empty() && (inner[0] == '<' || inner[0] == '>' || inner[0] == '=')) {
        out.condition = std::string(inner);
      } else if (!inner.empty() && (lower(inner[0]) == 'h' || lower(inner[0]) == 'm' || lower(inner[0]) == 's') &&
                 inner.find_first_not_of(inner.substr(0, 1)) == std::string_view::npos) {
        char k = lower(inner[0]);
        Token t{k == 'h' ? Token::Hours : k == 'm' ? Token::Minutes : Token::Seconds};
        t.long_form = inner.size() >= 2;
        t.elapsed = true;
        out.tokens.push_back(t);
      } else {
        for (const auto& colour : kColours)
          if (iequals(inner, colour.name)) out.colour = colour.hex;
      }
    } else if (iequals(s.substr(i, std::min<std::size_t>(7, s.size() - i)), "General")) {
      Token t{Token::Number};
      t.general = true;
      out.tokens.push_back(t);
      i += 7;
    } else if (is_placeholder(c) || (c == '.' && i + 1 < s.size() && is_placeholder(s[i + 1])) ||
               (c == ',' && i + 1 < s.size() && is_placeholder(s[i + 1]))) {
      std::size_t start = i;
      while (i < s.size() && (is_placeholder(s[i]) || s[i] == ',' || s[i] == '.')) ++i;
      std::string_view run = s.substr(start, i - start);
      if (i + 1 < s.size() && (s[i] == 'E' || s[i] == 'e') && (s[i + 1] == '+' || s[i + 1] == '-')) {
        Token t = number_token(run);
        t.kind = Token::Scientific;
        i += 2;
        std::size_t e = i;
        while (i < s.size() && is_placeholder(s[i])) ++i;
        t.exponent = std::max<int>(1, static_cast<int>(i - e));
        out.tokens.push_back(t);
      } else if (i < s.size() && s[i] == '/') {
        Token t{Token::Fraction};
        t.numerator = std::max<int>(1, static_cast<int>(run.size()));
        ++i;
        std::size_t d = i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && s[d] != '0') ++i;
        if (i > d) {
          t.fixed_denominator = parse_u32(s.substr(d, i - d)).value_or(0);
        } else {
          while (i < s.size() && is_placeholder(s[i])) ++i;
          t.denominator = std::max<int>(1, static_cast<int>(i - d));
        }
        // "# ?/?": the integer part stands before, separated by a blank.
        auto& tk = out.tokens;
        if (tk.size() >= 2 && tk.back().kind == Token::Literal && tk.back().text == " " &&
            tk[tk.size() - 2].kind == Token::Number && !tk[tk.size() - 2].general) {
          t.has_int = true;
          t.min_int = tk[tk.size() - 2].min_int;
          tk.resize(tk.size() - 2);
        }
        tk.push_back(t);
      } else {
        out.tokens.push_back(number_token(run));
      }
    } else if (c == '%') {
      out.tokens.push_back(Token{Token::Percent});
      ++i;
    } else if (c == '@') {
      out.tokens.push_back(Token{Token::TextContent});
      ++i;
    } else if (iequals(s.substr(i, std::min<std::size_t>(5, s.size() - i)), "AM/PM")) {
      out.tokens.push_back(Token{Token::AmPm});
      i += 5;
    } else if (iequals(s.substr(i, std::min<std::size_t>(3, s.size() - i)), "A/P")) {
      out.tokens.push_back(Token{Token::AmPm});
      i += 3;
    } else if (std::string_view("ymdhsqw").find(lower(c)) != std::string_view::npos) {
      char k = lower(c);
      std::size_t start = i;
      while (i < s.size() && lower(s[i]) == k) ++i;
      std::size_t n = i - start;
      Token t{Token::Literal};
      switch (k) {
        case 'y': t.kind = Token::Year; t.long_form = n >= 3; break;
        case 'd': t.kind = n >= 3 ? Token::DayOfWeek : Token::Day; t.long_form = n == 2 || n >= 4; break;
        case 'm': t.kind = Token::Month; t.textual = n >= 3; t.long_form = n == 2 || n >= 4; break;
        case 'h': t.kind = Token::Hours; t.long_form = n >= 2; break;
        case 's':
          t.kind = Token::Seconds;
          t.long_form = n >= 2;
          if (i + 1 < s.size() && s[i] == '.' && s[i + 1] == '0') {
            std::size_t d = ++i;
            while (i < s.size() && s[i] == '0') ++i;
            t.places = static_cast<int>(i - d);
          }
          break;
        case 'q': t.kind = Token::Quarter; t.long_form = n >= 2; break;
        default: t.kind = Token::Week; break;
      }
      out.tokens.push_back(t);
    } else {
      bool currency = c == '$';
      std::size_t n = utf8_len(static_cast<unsigned char>(c));
      std::string_view ch = s.substr(i, n);
      for (auto sym : kBareSymbols) currency = currency || ch == sym;
      if (currency) {
        Token t{Token::Currency};
        t.text = std::string(ch);
        out.tokens.push_back(std::move(t));
      } else {
        add_literal(out, ch);
      }
      i += n;
    }
  }
  // An "m" after hours or before seconds counts minutes.
  auto& tk = out.tokens;
  auto is_time_part = [](const Token& t) { return t.kind >= Token::Day && t.kind <= Token::Week; };
  for (std::size_t k = 0; k < tk.size(); ++k) {
    if (tk[k].kind != Token::Month || tk[k].textual) continue;
    bool minutes = false;
    for (std::size_t j = k; j-- > 0;) {
      if (!is_time_part(tk[j])) continue;
      minutes = tk[j].kind == Token::Hours;
      break;
    }
    for (std::size_t j = k + 1; !minutes && j < tk.size(); ++j) {
      if (!is_time_part(tk[j])) continue;
      minutes = tk[j].kind == Token::Seconds;
      break;
    }
    if (minutes) tk[k].kind = Token::Minutes;
  }
  return out;
}

std::vector<std::string> split_sections(std::string_view code) {
  std::vector<std::string> out(1);
  bool quoted = false, bracket = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    char c = code[i];
    if (c == '\\' && !quoted && i + 1 < code.size()) {
      out.back() += c;
      out.back() += code[++i];
      continue;
    }
    if (c == '"' && !bracket) quoted = !quoted;
    else if (c == '[' && !quoted) bracket = true;
    else if (c == ']' && !quoted) bracket = false;
    if (c == ';' && !quoted && !bracket) {
      out.emplace_back();
      continue;
    }
    out.back() += c;
  }
  return out;
}

std::string style_xml(const std::string& name, const Section& s, const std::string& maps) {
  bool date = false, time_only = true, text = false, currency = false, percent = false;
  for (const Token& t : s.tokens) {
    if (t.kind >= Token::Day && t.kind <= Token::Week) {
      date = true;
      if (!(t.kind == Token::Hours || t.kind == Token::Minutes || t.kind == Token::Seconds || t.kind == Token::AmPm))
        time_only = false;
    }
    text = text || t.kind == Token::TextContent;
    currency = currency || t.kind == Token::Currency;
    percent = percent || t.kind == Token::Percent;
  }
  std::string element = date ? (time_only ? "number:time-style" : "number:date-style")
                        : text     ? "number:text-style"
                        : currency ? "number:currency-style"
                        : percent  ? "number:percentage-style"
                                   : "number:number-style";
  std::string out = "<" + element + " style:name=\"" + xml_escape(name) + "\"";
  // The reader's long date, its parts in the reader's order, as LibreOffice writes it.
  if (date && !time_only && iequals(s.lcid, kSystemLongDate)) out += " number:automatic-order=\"true\" number:format-source=\"language\"";
  else out += locale_attrs(s.lcid);
  bool elapsed = std::any_of(s.tokens.begin(), s.tokens.end(), [](const Token& t) { return t.elapsed; });
  if (elapsed) out += " number:truncate-on-overflow=\"false\"";
  out += ">";
  if (!s.colour.empty()) out += "<style:text-properties fo:color=\"" + s.colour + "\"/>";
  auto style_attr = [](const Token& t) { return t.long_form ? " number:style=\"long\"" : ""; };
  for (const Token& t : s.tokens) {
    switch (t.kind) {
      case Token::Literal: out += "<number:text>" + xml_escape(t.text) + "</number:text>"; break;
      case Token::Percent: out += "<number:text>%</number:text>"; break;
      case Token::Number:
        if (t.general) {
          out += "<number:number number:min-integer-digits=\"1\"/>";
          break;
        }
        out += "<number:number number:decimal-places=\"" + std::to_string(t.places) + "\"";
        if (t.min_places != t.places) out += " number:min-decimal-places=\"" + std::to_string(t.min_places) + "\"";
        out += " number:min-integer-digits=\"" + std::to_string(t.min_int) + "\"";
        if (t.grouping) out += " number:grouping=\"true\"";
        if (t.factor > 0) {
          std::string zeros(3 * static_cast<std::size_t>(std::min(t.factor, 5)), '0');
          out += " number:display-factor=\"1" + zeros + "\"";
        }
        out += "/>";
        break;
      case Token::Scientific:
        out += "<number:scientific-number number:decimal-places=\"" + std::to_string(t.places) + "\"";
        if (t.min_places != t.places) out += " number:min-decimal-places=\"" + std::to_string(t.min_places) + "\"";
        out += " number:min-integer-digits=\"" + std::to_string(t.min_int) + "\"";
        if (t.grouping) out += " number:grouping=\"true\"";
        out += " number:min-exponent-digits=\"" + std::to_string(t.exponent) + "\"/>";
        break;
      case Token::Fraction:
        out += "<number:fraction";
        if (t.has_int) out += " number:min-integer-digits=\"" + std::to_string(t.min_int) + "\"";
        out += " number:min-numerator-digits=\"" + std::to_string(t.numerator) + "\"";
        if (t.fixed_denominator > 0) out += " number:denominator-value=\"" + std::to_string(t.fixed_denominator) + "\"";
        else out += " number:min-denominator-digits=\"" + std::to_string(t.denominator) + "\"";
        out += "/>";
        break;
      case Token::Currency:
        out += "<number:currency-symbol" + locale_attrs(t.lcid) + ">" + xml_escape(t.text) + "</number:currency-symbol>";
        break;
      case Token::TextContent: out += "<number:text-content/>"; break;
      case Token::Day: out += std::string("<number:day") + style_attr(t) + "/>"; break;
      case Token::Month:
        out += std::string("<number:month") + style_attr(t) + (t.textual ? " number:textual=\"true\"" : "") + "/>";
        break;
      case Token::Year: out += std::string("<number:year") + style_attr(t) + "/>"; break;
      case Token::DayOfWeek: out += std::string("<number:day-of-week") + style_attr(t) + "/>"; break;
      case Token::Hours: out += std::string("<number:hours") + style_attr(t) + "/>"; break;
      case Token::Minutes: out += std::string("<number:minutes") + style_attr(t) + "/>"; break;
      case Token::Seconds:
        out += std::string("<number:seconds") + style_attr(t);
        if (t.places > 0) out += " number:decimal-places=\"" + std::to_string(t.places) + "\"";
        out += "/>";
        break;
      case Token::AmPm: out += "<number:am-pm/>"; break;
      case Token::Quarter: out += std::string("<number:quarter") + style_attr(t) + "/>"; break;
      case Token::Week: out += "<number:week-of-year/>"; break;
    }
  }
  return out + maps + "</" + element + ">";
}

std::string map_xml(std::string_view condition, const std::string& style) {
  return "<style:map style:condition=\"" + xml_escape("value()" + std::string(condition)) +
         "\" style:apply-style-name=\"" + xml_escape(style) + "\"/>";
}

}  // namespace

std::string data_style_xml(std::string_view name, std::string_view code) {
  if (trim(code).empty() || iequals(trim(code), "General")) return {};
  auto texts = split_sections(code);
  if (texts.size() > 4) texts.resize(4);
  std::vector<Section> sections;
  for (const auto& t : texts) sections.push_back(parse_section(t));
  // A code's language holds for all its sections, as it does for the styles that read it.
  std::string lcid;
  for (const Section& sec : sections) {
    if (lcid.empty()) lcid = sec.lcid;
  }
  for (Section& sec : sections) {
    if (sec.lcid.empty()) sec.lcid = lcid;
  }
  const std::string main_name(name);
  if (sections.size() == 1) return style_xml(main_name, sections[0], "");
  // The last section is the main style; the others apply under the conditions a code's
  // sections stand for (or the conditions they carry).
  std::vector<std::string> defaults;
  if (sections.size() == 2) defaults = {">=0"};
  else if (sections.size() == 3) defaults = {">0", "<0"};
  else defaults = {">0", "<0", "=0"};
  std::string out, maps;
  for (std::size_t k = 0; k + 1 < sections.size(); ++k) {
    std::string sub = main_name + "P" + std::to_string(k);
    out += style_xml(sub, sections[k], "");
    maps += map_xml(sections[k].condition.empty() ? defaults[k] : sections[k].condition, sub);
  }
  return out + style_xml(main_name, sections.back(), maps);
}

}  // namespace velmora_odf::ods::detail

namespace velmora_odf::ods {

std::string build_ods_data_style(std::string_view name, std::string_view format_code) {
  return detail::data_style_xml(name, format_code);
}

}  // namespace velmora_odf::ods
