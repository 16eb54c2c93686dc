#include "xlsx/xlsx_write_formula.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_set>

#include "velmora/formula/locale.h"
#include "velmora/formula/parser.h"
#include "velmora/formula/token.h"
#include "velmora/json/whitespace.h"

namespace velmora_ooxml::xlsx::detail {

namespace {

using velmora_formula::parser::Expr;

// Functions the format stores with a prefix, so that other programs evaluate them instead of
// reading an unknown name.
const std::unordered_set<std::string_view>& xlfn_functions() {
  static const std::unordered_set<std::string_view> kNames = {
      "ACOT", "ACOTH", "AGGREGATE", "ANCHORARRAY", "ARABIC", "ARRAYTOTEXT", "BASE", "BETA.DIST", "BETA.INV", "BINOM.DIST",
      "BINOM.DIST.RANGE", "BINOM.INV", "BITAND", "BITLSHIFT", "BITOR", "BITRSHIFT", "BITXOR", "BYCOL", "BYROW",
      "CEILING.MATH", "CEILING.PRECISE", "CHISQ.DIST", "CHISQ.DIST.RT", "CHISQ.INV", "CHISQ.INV.RT", "CHISQ.TEST",
      "CHOOSECOLS", "CHOOSEROWS", "COMBINA", "CONCAT", "CONFIDENCE.NORM", "CONFIDENCE.T", "COT", "COTH",
      "COVARIANCE.P", "COVARIANCE.S", "CSC", "CSCH", "DAYS", "DECIMAL", "DROP", "ENCODEURL", "ERF.PRECISE", "ERFC.PRECISE",
      "EXPAND", "EXPON.DIST", "F.DIST", "F.DIST.RT", "F.INV", "F.INV.RT", "F.TEST", "FLOOR.MATH", "FLOOR.PRECISE",
      "FORECAST.ETS", "FORECAST.ETS.CONFINT", "FORECAST.ETS.SEASONALITY", "FORECAST.ETS.STAT", "FORECAST.LINEAR",
      "FILTERXML", "FORMULATEXT", "GAMMA", "GAMMA.DIST", "GAMMA.INV", "GAMMALN.PRECISE", "GAUSS", "GROUPBY", "HSTACK",
      "HYPGEOM.DIST", "IFNA", "IFS", "IMCOSH", "IMCOT", "IMCSC", "IMCSCH", "IMSEC", "IMSECH", "IMSINH", "IMTAN",
      "ISFORMULA", "ISOMITTED", "ISOWEEKNUM", "LAMBDA", "LET", "LOGNORM.DIST", "LOGNORM.INV", "MAKEARRAY", "MAP",
      "MAXIFS", "MINIFS", "MODE.MULT", "MODE.SNGL", "MUNIT", "NEGBINOM.DIST", "NETWORKDAYS.INTL", "NORM.DIST",
      "NORM.INV", "NORM.S.DIST", "NORM.S.INV", "NUMBERVALUE", "PDURATION", "PERCENTILE.EXC", "PERCENTILE.INC",
      "PERCENTOF", "PERCENTRANK.EXC", "PERCENTRANK.INC", "PERMUTATIONA", "PHI", "PIVOTBY", "POISSON.DIST",
      "QUARTILE.EXC", "QUARTILE.INC", "RANDARRAY", "RANK.AVG", "RANK.EQ", "REDUCE", "REGEXEXTRACT", "REGEXREPLACE",
      "REGEXTEST", "RRI", "SCAN", "SEC", "SECH", "SEQUENCE", "SHEET", "SHEETS", "SINGLE", "SKEW.P", "SORTBY",
      "STDEV.P", "STDEV.S", "SWITCH", "T.DIST", "T.DIST.2T", "T.DIST.RT", "T.INV", "T.INV.2T", "T.TEST", "TAKE",
      "TEXTAFTER", "TEXTBEFORE", "TEXTJOIN", "TEXTSPLIT", "TOCOL", "TOROW", "TRIMRANGE", "UNICHAR", "UNICODE", "UNIQUE",
      "VALUETOTEXT", "VAR.P", "VAR.S", "VSTACK", "WEBSERVICE", "WEIBULL.DIST", "WORKDAY.INTL", "WRAPCOLS", "WRAPROWS", "XLOOKUP",
      "XMATCH", "XOR", "Z.TEST",
  };
  return kNames;
}

std::string ascii_upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

bool ident_start(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '\\' || u >= 0x80;
}
bool ident_char(char c) { return ident_start(c) || (c >= '0' && c <= '9') || c == '.' || c == '?'; }

// One past the closing delimiter of a literal opened at i ("…" or '…', the delimiter doubled
// inside); the end of the text when it is unterminated.
std::size_t literal_end(std::string_view s, std::size_t i) {
  const char q = s[i];
  for (std::size_t j = i + 1; j < s.size(); ++j) {
    if (s[j] != q) continue;
    if (j + 1 < s.size() && s[j + 1] == q) {
      ++j;
      continue;
    }
    return j + 1;
  }
  return s.size();
}

std::size_t ident_end(std::string_view s, std::size_t i) {
  while (i < s.size() && ident_char(s[i])) ++i;
  return i;
}

std::string_view trim(std::string_view s) { return velmora_json::trim_unicode_whitespace(s); }

// The top-level arguments of the call whose '(' is at `open`.
std::vector<std::string_view> call_args(std::string_view s, std::size_t open) {
  std::vector<std::string_view> args;
  int depth = 0;
  std::size_t start = open + 1;
  for (std::size_t i = open + 1; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      i = literal_end(s, i);
      continue;
    }
    if (c == '[') {
      const std::size_t close = s.find(']', i);
      i = close == std::string_view::npos ? s.size() : close + 1;
      continue;
    }
    if (c == '(' || c == '{') ++depth;
    if (c == '}') --depth;
    if (c == ')') {
      if (depth == 0) {
        args.push_back(trim(s.substr(start, i - start)));
        return args;
      }
      --depth;
    }
    if (c == ',' && depth == 0) {
      args.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
    ++i;
  }
  args.push_back(trim(s.substr(start)));
  return args;
}

bool plain_ident(std::string_view s) {
  return !s.empty() && ident_start(s[0]) && ident_end(s, 0) == s.size();
}

std::string quote_sheet(std::string_view name) {
  std::string out = "'";
  for (char c : name) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::string unquote_sheet(std::string_view quoted) {
  std::string out;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    out.push_back(quoted[i]);
    if (quoted[i] == '\'' && quoted[i + 1] == '\'') ++i;
  }
  return out;
}

// UTF-16 length of one UTF-8 sequence led by b.
int utf16_units(unsigned char b) { return b >= 0xF0 ? 2 : 1; }
bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// At most `units` UTF-16 units of the text, cut at a character boundary.
std::string_view cut_units(std::string_view s, int units) {
  int used = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    const int u = utf16_units(static_cast<unsigned char>(s[i]));
    if (used + u > units) break;
    used += u;
    ++i;
    while (i < s.size() && continuation(static_cast<unsigned char>(s[i]))) ++i;
  }
  return s.substr(0, i);
}

}  // namespace

std::string_view function_prefix(std::string_view upper_name) {
  if (upper_name == "FILTER" || upper_name == "SORT") return "_xlfn._xlws.";
  return xlfn_functions().contains(upper_name) ? "_xlfn." : "";
}

std::string lower_name(std::string_view name) {
  if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(name);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<int32_t>(name.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

std::vector<std::string> clean_sheet_names(const std::vector<std::string>& names) {
  std::vector<std::string> out;
  out.reserve(names.size());
  std::set<std::string> taken;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string base;
    for (char c : names[i]) {
      const bool bad = c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\' ||
                       static_cast<unsigned char>(c) < 0x20;
      base.push_back(bad ? '_' : c);
    }
    std::string_view view = base;
    while (!view.empty() && view.front() == '\'') view.remove_prefix(1);
    view = cut_units(view, 31);
    while (!view.empty() && view.back() == '\'') view.remove_suffix(1);
    std::string name = view.empty() ? "Sheet" + std::to_string(i + 1) : std::string(view);
    for (std::uint64_t n = 2; taken.contains(lower_name(name)); ++n) {
      const std::string suffix = " (" + std::to_string(n) + ")";
      std::string_view stem = cut_units(view.empty() ? std::string_view("Sheet") : view, 31 - static_cast<int>(suffix.size()));
      while (!stem.empty() && stem.back() == '\'') stem.remove_suffix(1);
      name = std::string(stem) + suffix;
    }
    taken.insert(lower_name(name));
    out.push_back(std::move(name));
  }
  return out;
}

std::string FormulaRewriter::rewrite(std::string_view formula) const {
  const std::string src = from_turkish_ ? velmora_formula::locale::translate_formula_tokens(formula, false, false)
                                        : std::string(formula);
  if (renamed_.empty() && src.find('(') == std::string::npos && src.find('#') == std::string::npos) return src;
  const std::string_view s = src;
  std::string out;
  out.reserve(s.size() + 16);
  // Names bound by the LET and LAMBDA calls still open, with the depth at which each closes.
  std::vector<std::pair<int, std::vector<std::string>>> scopes;
  int depth = 0;
  auto bound = [&](const std::string& upper) {
    for (const auto& [d, names] : scopes) {
      if (std::find(names.begin(), names.end(), upper) != names.end()) return true;
    }
    return false;
  };
  auto sheet = [&](std::string_view name) -> const std::string* {
    if (renamed_.empty()) return nullptr;
    const auto it = renamed_.find(lower_name(name));
    return it == renamed_.end() ? nullptr : &it->second;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      const std::size_t end = literal_end(s, i);
      out.append(s.substr(i, end - i));
      i = end;
    } else if (c == '\'') {
      const std::size_t end = literal_end(s, i);
      const std::string_view quoted = s.substr(i, end - i);
      i = end;
      if (i < s.size() && s[i] == '!' && quoted.size() >= 2) {
        const std::string name = unquote_sheet(quoted);
        if (const std::string* to = sheet(name)) {
          out += quote_sheet(*to);
          continue;
        }
        // A three-dimensional reference names two sheets inside one pair of quotes.
        if (const std::size_t colon = name.find(':'); colon != std::string::npos) {
          const std::string* a = sheet(std::string_view(name).substr(0, colon));
          const std::string* b = sheet(std::string_view(name).substr(colon + 1));
          if (a || b) {
            out += quote_sheet((a ? *a : name.substr(0, colon)) + ":" + (b ? *b : name.substr(colon + 1)));
            continue;
          }
        }
      }
      out.append(quoted);
    } else if (const auto error = c == '#' ? velmora_formula::lexer::error_literal_at(s.substr(i)) : std::nullopt) {
      // In capitals, as the file's readers expect; the "REF" of #REF! names no sheet.
      out += velmora_model::calc::cell_error_display(error->error);
      i += error->length;
    } else if (c == '[') {
      const std::size_t close = s.find(']', i);
      const std::size_t end = close == std::string_view::npos ? s.size() : close + 1;
      // A LAMBDA's optional parameter is written with the mark that keeps it optional.
      const std::string_view inner = close == std::string_view::npos ? std::string_view{} : s.substr(i + 1, close - i - 1);
      if (plain_ident(inner) && bound(ascii_upper(inner))) {
        out += "_xlop.";
        out.append(inner);
      } else {
        out.append(s.substr(i, end - i));
      }
      i = end;
    } else if (c >= '0' && c <= '9') {
      // Numbers (1E+3 included) are no names.
      std::size_t j = i;
      while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == '.')) ++j;
      if (j < s.size() && (s[j] == 'E' || s[j] == 'e')) {
        std::size_t k = j + 1;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) ++k;
        if (k < s.size() && s[k] >= '0' && s[k] <= '9') {
          j = k;
          while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
        }
      }
      out.append(s.substr(i, j - i));
      i = j;
    } else if (ident_start(c)) {
      const std::size_t j = ident_end(s, i);
      const std::string_view ident = s.substr(i, j - i);
      if (j < s.size() && s[j] == '!') {
        const std::string* to = sheet(ident);
        out += to ? quote_sheet(*to) : std::string(ident);
        i = j;
        continue;
      }
      if (j + 1 < s.size() && s[j] == ':' && ident_start(s[j + 1])) {
        const std::size_t k = ident_end(s, j + 1);
        if (k < s.size() && s[k] == '!') {
          const std::string_view second = s.substr(j + 1, k - j - 1);
          const std::string* a = sheet(ident);
          const std::string* b = sheet(second);
          if (a || b) {
            out += quote_sheet((a ? *a : std::string(ident)) + ":" + (b ? *b : std::string(second)));
          } else {
            out.append(s.substr(i, k - i));
          }
          i = k;
          continue;
        }
      }
      const std::string upper = ascii_upper(ident);
      if (bound(upper)) {
        out += "_xlpm.";
      } else if (j < s.size() && s[j] == '(' && !upper.starts_with("_XL")) {
        out += function_prefix(upper);
      }
      out.append(ident);
      if (j < s.size() && s[j] == '(' && (upper == "LET" || upper == "LAMBDA")) {
        const auto args = call_args(s, j);
        std::vector<std::string> names;
        for (std::size_t k = 0; k + 1 < args.size(); ++k) {
          if (upper == "LET" && k % 2 == 1) continue;
          std::string_view arg = args[k];
          if (upper == "LAMBDA" && arg.size() > 2 && arg.front() == '[' && arg.back() == ']') arg = arg.substr(1, arg.size() - 2);
          if (plain_ident(arg)) names.push_back(ascii_upper(arg));
        }
        scopes.emplace_back(depth + 1, std::move(names));
      }
      i = j;
    } else {
      if (c == '(') ++depth;
      if (c == ')') {
        while (!scopes.empty() && scopes.back().first == depth) scopes.pop_back();
        --depth;
      }
      out.push_back(c);
      ++i;
    }
  }
  return out;
}

std::string quote_literal(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

bool is_reference_or_call(std::string_view text) {
  const auto parsed = velmora_formula::parser::parse_formula(text);
  if (!parsed.ok()) return false;
  switch (parsed.value().kind()) {
    case Expr::Kind::CellRef:
    case Expr::Kind::SpillRef:
    case Expr::Kind::Range:
    case Expr::Kind::Range3D:
    case Expr::Kind::Call:
    case Expr::Kind::Invoke:
      return true;
    default:
      return false;
  }
}

std::string threshold_formula(std::string_view threshold) {
  const std::string_view t = trim(threshold);
  double v = 0;
  const char* first = t.data() + (!t.empty() && t.front() == '+' ? 1 : 0);
  const auto [end, ec] = std::from_chars(first, t.data() + t.size(), v);
  if (!t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(v)) return std::string(threshold);
  if (is_reference_or_call(threshold)) {
    std::string_view body = t;
    while (!body.empty() && body.front() == '=') body.remove_prefix(1);
    return std::string(body);
  }
  return quote_literal(threshold);
}

std::string list_formula(const std::vector<std::string>& options) {
  if (options.size() == 1) {
    const std::string_view t = trim(options[0]);
    if (t.find(',') == std::string_view::npos && is_reference_or_call(t)) {
      const auto parsed = velmora_formula::parser::parse_formula(t);
      const auto kind = parsed.value().kind();
      if (kind != Expr::Kind::Call && kind != Expr::Kind::Invoke) {
        std::string_view body = t;
        while (!body.empty() && body.front() == '=') body.remove_prefix(1);
        return std::string(body);
      }
    }
  }
  std::string joined;
  for (std::size_t k = 0; k < options.size(); ++k) {
    if (k) joined.push_back(',');
    joined += options[k];
  }
  return quote_literal(joined);
}

}  // namespace velmora_ooxml::xlsx::detail
