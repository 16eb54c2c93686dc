// Function names of the OpenDocument form that differ from the engine's, as LibreOffice writes
// them: newer functions under the "COM.MICROSOFT." prefix, the older right-tail forms of the
// distributions under "LEGACY." (there "FDIST" is F.DIST), and a few of its own spellings.
#include "openformula_names.h"

#include <algorithm>
#include <array>
#include <vector>

#include "call_forms.h"
#include "unicode.h"
#include "velmora/formula/function_table.h"

namespace velmora_formula::openformula::names {

namespace {

struct NamePair {
  std::string_view engine;
  std::string_view odf;
};

// Sorted by engine name. Functions LibreOffice does not know yet take the "COM.MICROSOFT."
// prefix too, as it writes those it knows.
constexpr NamePair kNames[] = {
    {"AGGREGATE", "COM.MICROSOFT.AGGREGATE"},
    {"ARRAYTOTEXT", "COM.MICROSOFT.ARRAYTOTEXT"},
    {"BETA.DIST", "COM.MICROSOFT.BETA.DIST"},
    {"BETA.INV", "COM.MICROSOFT.BETA.INV"},
    {"BINOM.DIST", "COM.MICROSOFT.BINOM.DIST"},
    {"BINOM.DIST.RANGE", "COM.MICROSOFT.BINOM.DIST.RANGE"},
    {"BINOM.INV", "COM.MICROSOFT.BINOM.INV"},
    {"BYCOL", "COM.MICROSOFT.BYCOL"},
    {"BYROW", "COM.MICROSOFT.BYROW"},
    {"CEILING", "COM.MICROSOFT.CEILING"},
    {"CEILING.MATH", "COM.MICROSOFT.CEILING.MATH"},
    {"CEILING.PRECISE", "COM.MICROSOFT.CEILING.PRECISE"},
    {"CHIDIST", "LEGACY.CHIDIST"},
    {"CHIINV", "LEGACY.CHIINV"},
    {"CHISQ.DIST", "COM.MICROSOFT.CHISQ.DIST"},
    {"CHISQ.DIST.RT", "COM.MICROSOFT.CHISQ.DIST.RT"},
    {"CHISQ.INV", "COM.MICROSOFT.CHISQ.INV"},
    {"CHISQ.INV.RT", "COM.MICROSOFT.CHISQ.INV.RT"},
    {"CHISQ.TEST", "COM.MICROSOFT.CHISQ.TEST"},
    {"CHITEST", "LEGACY.CHITEST"},
    {"CHOOSECOLS", "COM.MICROSOFT.CHOOSECOLS"},
    {"CHOOSEROWS", "COM.MICROSOFT.CHOOSEROWS"},
    {"CONCAT", "COM.MICROSOFT.CONCAT"},
    {"CONFIDENCE.NORM", "COM.MICROSOFT.CONFIDENCE.NORM"},
    {"CONFIDENCE.T", "COM.MICROSOFT.CONFIDENCE.T"},
    {"COVARIANCE.P", "COM.MICROSOFT.COVARIANCE.P"},
    {"COVARIANCE.S", "COM.MICROSOFT.COVARIANCE.S"},
    {"DROP", "COM.MICROSOFT.DROP"},
    {"ENCODEURL", "COM.MICROSOFT.ENCODEURL"},
    {"ERF.PRECISE", "COM.MICROSOFT.ERF.PRECISE"},
    {"ERFC.PRECISE", "COM.MICROSOFT.ERFC.PRECISE"},
    {"EXPAND", "COM.MICROSOFT.EXPAND"},
    {"EXPON.DIST", "COM.MICROSOFT.EXPON.DIST"},
    {"F.DIST", "FDIST"},
    {"F.DIST.RT", "COM.MICROSOFT.F.DIST.RT"},
    {"F.INV", "FINV"},
    {"F.INV.RT", "COM.MICROSOFT.F.INV.RT"},
    {"F.TEST", "COM.MICROSOFT.F.TEST"},
    {"FDIST", "LEGACY.FDIST"},
    {"FILTER", "COM.MICROSOFT.FILTER"},
    {"FINV", "LEGACY.FINV"},
    {"FLOOR", "COM.MICROSOFT.FLOOR"},
    {"FLOOR.MATH", "COM.MICROSOFT.FLOOR.MATH"},
    {"FLOOR.PRECISE", "COM.MICROSOFT.FLOOR.PRECISE"},
    {"FORECAST.ETS", "COM.MICROSOFT.FORECAST.ETS"},
    {"FORECAST.ETS.CONFINT", "COM.MICROSOFT.FORECAST.ETS.CONFINT"},
    {"FORECAST.ETS.SEASONALITY", "COM.MICROSOFT.FORECAST.ETS.SEASONALITY"},
    {"FORECAST.ETS.STAT", "COM.MICROSOFT.FORECAST.ETS.STAT"},
    {"FORECAST.LINEAR", "COM.MICROSOFT.FORECAST.LINEAR"},
    {"FORMULATEXT", "FORMULA"},
    {"GAMMA.DIST", "COM.MICROSOFT.GAMMA.DIST"},
    {"GAMMA.INV", "COM.MICROSOFT.GAMMA.INV"},
    {"GAMMALN.PRECISE", "COM.MICROSOFT.GAMMALN.PRECISE"},
    {"GROUPBY", "COM.MICROSOFT.GROUPBY"},
    {"HSTACK", "COM.MICROSOFT.HSTACK"},
    {"HYPGEOM.DIST", "COM.MICROSOFT.HYPGEOM.DIST"},
    {"IFS", "COM.MICROSOFT.IFS"},
    {"ISO.CEILING", "COM.MICROSOFT.ISO.CEILING"},
    {"ISOMITTED", "COM.MICROSOFT.ISOMITTED"},
    {"LAMBDA", "COM.MICROSOFT.LAMBDA"},
    {"LET", "COM.MICROSOFT.LET"},
    {"LOGNORM.DIST", "COM.MICROSOFT.LOGNORM.DIST"},
    {"LOGNORM.INV", "COM.MICROSOFT.LOGNORM.INV"},
    {"MAKEARRAY", "COM.MICROSOFT.MAKEARRAY"},
    {"MAP", "COM.MICROSOFT.MAP"},
    {"MAXIFS", "COM.MICROSOFT.MAXIFS"},
    {"MINIFS", "COM.MICROSOFT.MINIFS"},
    {"MODE.MULT", "COM.MICROSOFT.MODE.MULT"},
    {"MODE.SNGL", "COM.MICROSOFT.MODE.SNGL"},
    {"NEGBINOM.DIST", "COM.MICROSOFT.NEGBINOM.DIST"},
    {"NETWORKDAYS.INTL", "COM.MICROSOFT.NETWORKDAYS.INTL"},
    {"NORM.DIST", "COM.MICROSOFT.NORM.DIST"},
    {"NORM.INV", "COM.MICROSOFT.NORM.INV"},
    {"NORM.S.DIST", "COM.MICROSOFT.NORM.S.DIST"},
    {"NORM.S.INV", "COM.MICROSOFT.NORM.S.INV"},
    {"NORMSDIST", "LEGACY.NORMSDIST"},
    {"NORMSINV", "LEGACY.NORMSINV"},
    {"PERCENTILE.EXC", "COM.MICROSOFT.PERCENTILE.EXC"},
    {"PERCENTILE.INC", "COM.MICROSOFT.PERCENTILE.INC"},
    {"PERCENTOF", "COM.MICROSOFT.PERCENTOF"},
    {"PERCENTRANK.EXC", "COM.MICROSOFT.PERCENTRANK.EXC"},
    {"PERCENTRANK.INC", "COM.MICROSOFT.PERCENTRANK.INC"},
    {"PIVOTBY", "COM.MICROSOFT.PIVOTBY"},
    {"POISSON.DIST", "COM.MICROSOFT.POISSON.DIST"},
    {"QUARTILE.EXC", "COM.MICROSOFT.QUARTILE.EXC"},
    {"QUARTILE.INC", "COM.MICROSOFT.QUARTILE.INC"},
    {"RANDARRAY", "COM.MICROSOFT.RANDARRAY"},
    {"RANK.AVG", "COM.MICROSOFT.RANK.AVG"},
    {"RANK.EQ", "COM.MICROSOFT.RANK.EQ"},
    {"REDUCE", "COM.MICROSOFT.REDUCE"},
    {"REGEXEXTRACT", "COM.MICROSOFT.REGEXEXTRACT"},
    {"REGEXREPLACE", "COM.MICROSOFT.REGEXREPLACE"},
    {"REGEXTEST", "COM.MICROSOFT.REGEXTEST"},
    {"SCAN", "COM.MICROSOFT.SCAN"},
    {"SEQUENCE", "COM.MICROSOFT.SEQUENCE"},
    {"SKEW.P", "SKEWP"},
    {"SORT", "COM.MICROSOFT.SORT"},
    {"SORTBY", "COM.MICROSOFT.SORTBY"},
    {"SPARKLINE", "COM.MICROSOFT.SPARKLINE"},
    {"STDEV.P", "COM.MICROSOFT.STDEV.P"},
    {"STDEV.S", "COM.MICROSOFT.STDEV.S"},
    {"SWITCH", "COM.MICROSOFT.SWITCH"},
    {"T.DIST", "COM.MICROSOFT.T.DIST"},
    {"T.DIST.2T", "COM.MICROSOFT.T.DIST.2T"},
    {"T.DIST.RT", "COM.MICROSOFT.T.DIST.RT"},
    {"T.INV", "COM.MICROSOFT.T.INV"},
    {"T.INV.2T", "COM.MICROSOFT.T.INV.2T"},
    {"T.TEST", "COM.MICROSOFT.T.TEST"},
    {"TAKE", "COM.MICROSOFT.TAKE"},
    {"TDIST", "LEGACY.TDIST"},
    {"TEXTAFTER", "COM.MICROSOFT.TEXTAFTER"},
    {"TEXTBEFORE", "COM.MICROSOFT.TEXTBEFORE"},
    {"TEXTJOIN", "COM.MICROSOFT.TEXTJOIN"},
    {"TEXTSPLIT", "COM.MICROSOFT.TEXTSPLIT"},
    {"TOCOL", "COM.MICROSOFT.TOCOL"},
    {"TOROW", "COM.MICROSOFT.TOROW"},
    {"TRIMRANGE", "COM.MICROSOFT.TRIMRANGE"},
    {"UNIQUE", "COM.MICROSOFT.UNIQUE"},
    {"VALUETOTEXT", "COM.MICROSOFT.VALUETOTEXT"},
    {"VAR.P", "COM.MICROSOFT.VAR.P"},
    {"VAR.S", "COM.MICROSOFT.VAR.S"},
    {"VSTACK", "COM.MICROSOFT.VSTACK"},
    {"WEIBULL.DIST", "COM.MICROSOFT.WEIBULL.DIST"},
    {"WORKDAY.INTL", "COM.MICROSOFT.WORKDAY.INTL"},
    {"WRAPCOLS", "COM.MICROSOFT.WRAPCOLS"},
    {"WRAPROWS", "COM.MICROSOFT.WRAPROWS"},
    {"XLOOKUP", "COM.MICROSOFT.XLOOKUP"},
    {"XMATCH", "COM.MICROSOFT.XMATCH"},
    {"Z.TEST", "COM.MICROSOFT.Z.TEST"},
};

static_assert(std::is_sorted(std::begin(kNames), std::end(kNames),
                             [](const NamePair& a, const NamePair& b) { return a.engine < b.engine; }));

// OpenDocument names read that the engine knows under another name, besides those above.
constexpr NamePair kReadOnly[] = {
    {"FORECAST.ETS", "ORG.LIBREOFFICE.FORECAST.ETS.ADD"},
};

constexpr std::string_view kPrefixes[] = {"COM.MICROSOFT.", "_XLFN.", "_XLWS."};

bool engine_knows(std::string_view upper_name) {
  return functions::find_function(upper_name) != functions::kNoFunction ||
         parser::special_form_of(upper_name, 1) != parser::SpecialForm::None;
}

// Both tables by OpenDocument name.
const std::vector<NamePair>& by_odf_name() {
  static const std::vector<NamePair> sorted = [] {
    std::vector<NamePair> all(std::begin(kNames), std::end(kNames));
    all.insert(all.end(), std::begin(kReadOnly), std::end(kReadOnly));
    std::sort(all.begin(), all.end(), [](const NamePair& a, const NamePair& b) { return a.odf < b.odf; });
    return all;
  }();
  return sorted;
}

}  // namespace

std::string engine_name_of(std::string_view odf_name) {
  const std::string name = unicode::ascii_upper(odf_name);
  const auto& table = by_odf_name();
  const auto it = std::lower_bound(table.begin(), table.end(), name,
                                   [](const NamePair& p, const std::string& n) { return p.odf < n; });
  if (it != table.end() && it->odf == name) return std::string(it->engine);
  // Another program's names for the engine's own functions: under the prefixes of newer
  // functions, in any case ("_xlfn.xlookup", "COM.MICROSOFT.F.DIST").
  std::string_view rest = name;
  for (bool stripped = true; stripped;) {
    stripped = false;
    for (std::string_view p : kPrefixes) {
      if (rest.starts_with(p)) {
        rest.remove_prefix(p.size());
        stripped = true;
      }
    }
  }
  if (rest.size() != name.size() && engine_knows(rest)) return std::string(rest);
  return std::string(odf_name);
}

std::string odf_name_of(std::string_view engine_name) {
  const std::string name = unicode::ascii_upper(engine_name);
  const auto it = std::lower_bound(std::begin(kNames), std::end(kNames), name,
                                   [](const NamePair& p, const std::string& n) { return p.engine < n; });
  if (it != std::end(kNames) && it->engine == name) return std::string(it->odf);
  return std::string(engine_name);
}

}  // namespace velmora_formula::openformula::names
