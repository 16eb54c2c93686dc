// The web or mail address a cell links to: a HYPERLINK formula's quoted target, or a text that is one.

const PREFIX = /^(https?:\/\/|mailto:)/i;
const FORMULA = /^=\s*(HYPERLINK|KÖPRÜ|KOPRU)\s*\(\s*"([^"\r\n]*)"/iu;

export function linkTarget(entry: { raw: string; formula: string | null; value: { type: string; v?: unknown } } | null | undefined): string | null {
  if (!entry) return null;
  const source = (entry.formula ?? (entry.raw.trim().startsWith("=") ? entry.raw : "")).trim();
  if (source !== "") {
    const m = FORMULA.exec(source);
    if (m) {
      const target = m[2].trim();
      if (PREFIX.test(target)) return target;
    }
  }
  const text = (entry.value.type === "text" ? String(entry.value.v) : entry.raw).trim();
  return PREFIX.test(text) && !/[\r\n]/.test(text) ? text : null;
}
