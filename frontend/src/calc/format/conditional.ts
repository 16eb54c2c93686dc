// Conditional formats: the first rule of the sheet whose range holds the cell and whose test the
// cell's value passes gives its colours.
import type { CellEntry, CellStyle, ConditionalRule } from "../../model";
import { defaultCellStyle } from "../ops/commit";
import { cellDisplayText } from "./display";

/** What a holding rule sets of the text beside its colours. */
export interface RuleLook {
  bold?: boolean;
  italic?: boolean;
  underline?: boolean;
  strike?: boolean;
  formatCode?: string | null;
}

export interface RuleMatch {
  fillColor: string;
  textColor: string | null;
  /** Absent when the rule sets only colours. */
  look?: RuleLook;
}

function lookOf(rule: ConditionalRule): RuleLook | undefined {
  const { bold, italic, underline, strike, formatCode } = rule;
  return bold || italic || underline || strike || (formatCode ?? null) !== null ? { bold, italic, underline, strike, formatCode } : undefined;
}

/** The entry as it shows under the rule that holds for it: the rule's text format over the cell's own. */
export function withRuleLook(entry: CellEntry, match: RuleMatch | null): CellEntry {
  const look = match?.look;
  if (look === undefined) return entry;
  const style: CellStyle = { ...(entry.style ?? defaultCellStyle) };
  if (look.bold) style.bold = true;
  if (look.italic) style.italic = true;
  if (look.underline) style.underline = true;
  if (look.strike) style.strike = true;
  if (look.formatCode != null) style.formatCode = look.formatCode;
  return { ...entry, style };
}

const LITERAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/** The plain conversion of a threshold: blank reads as 0, anything but a decimal literal as NaN. */
export function thresholdNumber(text: string): number {
  const t = text.trim();
  if (t === "") return 0;
  return LITERAL.test(t) ? Number(t) : NaN;
}

export function matchConditionalRule(entry: CellEntry | null | undefined, rules: readonly ConditionalRule[] | null | undefined): RuleMatch | null {
  if (!entry || !rules || rules.length === 0) return null;
  for (const rule of rules) {
    const g = rule.range;
    if (entry.row < g.startRow || entry.row > g.endRow || entry.col < g.startCol || entry.col > g.endCol) continue;
    if (passes(entry, rule)) return { fillColor: rule.fillColor, textColor: rule.textColor ?? null, look: lookOf(rule) };
  }
  return null;
}

function passes(entry: CellEntry, rule: ConditionalRule): boolean {
  const t = entry.value.type === "number" ? entry.value.v : NaN;
  const finite = Number.isFinite(t);
  const r = thresholdNumber(rule.threshold);
  switch (rule.operator) {
    case "gt":
      return finite && t > r;
    case "gte":
      return finite && t >= r;
    case "lt":
      return finite && t < r;
    case "lte":
      return finite && t <= r;
    case "eq":
      return (finite && Math.abs(t - r) < 1e-9) || cellDisplayText(entry).toLowerCase() === rule.threshold.toLowerCase();
    case "contains":
      return cellDisplayText(entry).toLowerCase().includes(rule.threshold.toLowerCase());
    case "between": {
      const e = rule.threshold2 == null ? r : thresholdNumber(rule.threshold2);
      return finite && Math.min(r, e) <= t && t <= Math.max(r, e);
    }
    default:
      return false;
  }
}
