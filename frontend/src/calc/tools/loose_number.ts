// Numbers as people type them: currency signs, percentages, Turkish and English grouping.
const TR_GROUPED = /^-?\d{1,3}(\.\d{3})+(,\d+)?$/;
const TR_DECIMAL = /^-?\d+,\d+$/;
const EN_GROUPED = /^-?\d{1,3}(,\d{3})+(\.\d+)?$/;
const PLAIN = /^-?\d+(\.\d+)?$/;

/** The number a text means, or null; a text too long for a finite number is no number. */
export function parseLooseNumber(text: string): number | null {
  let t = text.trim();
  if (t === "") return null;
  const percent = t.endsWith("%");
  if (percent) t = t.slice(0, -1).trim();
  t = t.replace(/^[₺$€£]\s*/, "").replace(/\s*[₺$€£]$/, "");
  if (TR_GROUPED.test(t)) t = t.replace(/\./g, "").replace(",", ".");
  else if (TR_DECIMAL.test(t)) t = t.replace(",", ".");
  else if (EN_GROUPED.test(t)) t = t.replace(/,/g, "");
  if (!PLAIN.test(t)) return null;
  const n = Number(t) / (percent ? 100 : 1);
  return Number.isFinite(n) ? n : null;
}
