#include "call_forms.h"

#include <array>
#include <utility>

namespace velmora_formula::parser {

namespace {

constexpr std::array<std::pair<std::string_view, SpecialForm>, 29> kSpecialForms = {{
    {"IF", SpecialForm::If},
    {"LET", SpecialForm::Let},
    {"LAMBDA", SpecialForm::Lambda},
    {"ISOMITTED", SpecialForm::IsOmitted},
    {"MAP", SpecialForm::Map},
    {"REDUCE", SpecialForm::Reduce},
    {"SCAN", SpecialForm::Scan},
    {"BYROW", SpecialForm::ByRow},
    {"BYCOL", SpecialForm::ByCol},
    {"MAKEARRAY", SpecialForm::MakeArray},
    {"OFFSET", SpecialForm::Offset},
    {"CELL", SpecialForm::Cell},
    {"INFO", SpecialForm::Info},
    {"GROUPBY", SpecialForm::GroupBy},
    {"PIVOTBY", SpecialForm::PivotBy},
    {"MODE.MULT", SpecialForm::ModeMult},
    {"ROW", SpecialForm::Row},
    {"COLUMN", SpecialForm::Column},
    {"ROWS", SpecialForm::Rows},
    {"COLUMNS", SpecialForm::Columns},
    {"AREAS", SpecialForm::Areas},
    {"SHEET", SpecialForm::Sheet},
    {"SHEETS", SpecialForm::Sheets},
    {"ISREF", SpecialForm::IsRef},
    {"ISFORMULA", SpecialForm::IsFormula},
    {"FORMULATEXT", SpecialForm::FormulaText},
    {"INDIRECT", SpecialForm::Indirect},
    {"SUBTOTAL", SpecialForm::Subtotal},
    {"AGGREGATE", SpecialForm::Aggregate},
}};

constexpr std::array<std::string_view, 31> kArrayRouted = {
    "SORT",     "TAKE",      "DROP",      "TOCOL",     "TOROW",      "TREND",      "UNIQUE",
    "SORTBY",   "FILTER",    "VSTACK",    "HSTACK",    "EXPAND",     "LINEST",     "LOGEST",
    "GROWTH",   "SEQUENCE",  "WRAPROWS",  "WRAPCOLS",  "TRANSPOSE",  "TEXTSPLIT",  "RANDARRAY",
    "TRIMRANGE", "FREQUENCY", "CHOOSEROWS", "CHOOSECOLS", "REGEXEXTRACT", "MMULT", "MINVERSE",
    "MUNIT",    "CHOOSE",    "XLOOKUP"};

// Functions whose arguments are read as arrays even in a plain formula: a call inside them
// runs over a range element by element instead of reading the one cell in the formula's row.
constexpr std::array<std::string_view, 24> kArrayArguments = {
    "SUMPRODUCT", "MDETERM",   "SUMX2MY2",  "SUMX2PY2",     "SUMXMY2",      "CORREL",  "PEARSON", "RSQ",
    "SLOPE",      "INTERCEPT", "STEYX",     "COVAR",        "COVARIANCE.P", "COVARIANCE.S", "FORECAST",
    "FORECAST.LINEAR",         "TTEST",     "T.TEST",       "FTEST",        "F.TEST",  "CHITEST", "CHISQ.TEST",
    "PROB",       "LOOKUP"};

bool in_routed_list(std::string_view name) {
  for (std::string_view routed : kArrayRouted) {
    if (routed == name) return true;
  }
  return false;
}

}  // namespace

SpecialForm special_form_of(std::string_view name, std::size_t arg_count) {
  for (const auto& [form_name, form] : kSpecialForms) {
    if (form_name == name) {
      // IF with no arguments or more than three is an ordinary call, refused as one.
      return form == SpecialForm::If && (arg_count == 0 || arg_count > 3) ? SpecialForm::None : form;
    }
  }
  return SpecialForm::None;
}

// INDEX keeps the whole row or column an index 0 picks, yet reads its arguments as any call.
bool is_array_routed(std::string_view name) { return in_routed_list(name) || name == "INDEX"; }

bool takes_array_arguments(std::string_view name) {
  if (in_routed_list(name)) return true;
  for (std::string_view n : kArrayArguments) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace velmora_formula::parser
