// The seven function names the in-page back end translates between Turkish and English.

const NAME_PAIRS: readonly (readonly [string, string])[] = [
  ["TOPLA", "SUM"],
  ["ORTALAMA", "AVERAGE"],
  ["EĞER", "IF"],
  ["MİN", "MIN"],
  ["MAK", "MAX"],
  ["SAY", "COUNT"],
  ["DÜŞEYARA", "VLOOKUP"],
];

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

function renameFunctions(formula: string, from: 0 | 1): string {
  let out = formula;
  for (const pair of NAME_PAIRS) {
    const pattern = new RegExp(`(?<![\\p{L}\\p{N}_.])${escapeRegExp(pair[from])}(?=\\()`, "giu");
    out = out.replace(pattern, pair[1 - from]);
  }
  return out;
}

/** Turkish names and ";" separators to English names and ",". */
export function toEnglishFormula(formula: string): string {
  return renameFunctions(formula.replaceAll(";", ","), 0);
}

/** English names and "," separators to Turkish names and ";". */
export function toTurkishFormula(formula: string): string {
  return renameFunctions(formula.replaceAll(",", ";"), 1);
}

/** Only formulas (text starting with "=") change; target "tr" gives Turkish, anything else English. */
export function localizeFormulaText(formula: string, target: string): string {
  if (!formula.startsWith("=")) return formula;
  return target === "tr" ? toTurkishFormula(formula) : toEnglishFormula(formula);
}
