// The formula locale of the recalculation running on this thread. VALUE, TEXT
// and the criteria read numbers the way a user of that locale types them
// ("3,5" in Turkish). Outside a recalculation it is the workbook default.
#pragma once

#include "velmora/model/workbook/cell_value.h"

namespace velmora_formula::functions {

velmora_model::calc::FormulaLocale evaluation_locale();

// Sets the locale for this thread while it lives.
class EvaluationLocaleScope {
 public:
  explicit EvaluationLocaleScope(velmora_model::calc::FormulaLocale locale);
  ~EvaluationLocaleScope();
  EvaluationLocaleScope(const EvaluationLocaleScope&) = delete;
  EvaluationLocaleScope& operator=(const EvaluationLocaleScope&) = delete;

 private:
  velmora_model::calc::FormulaLocale previous_;
};

}  // namespace velmora_formula::functions
