#include "evaluation_locale.h"

namespace velmora_formula::functions {

namespace {

thread_local velmora_model::calc::FormulaLocale current = velmora_model::calc::FormulaLocale::En;

}  // namespace

velmora_model::calc::FormulaLocale evaluation_locale() { return current; }

EvaluationLocaleScope::EvaluationLocaleScope(velmora_model::calc::FormulaLocale locale)
    : previous_(current) {
  current = locale;
}

EvaluationLocaleScope::~EvaluationLocaleScope() { current = previous_; }

}  // namespace velmora_formula::functions
