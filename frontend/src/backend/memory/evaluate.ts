// The small formula subset of the in-page back end: SUM, AVERAGE, IF, one comparison, arithmetic.
// Arithmetic runs through a parser of its own; nothing is handed to eval or Function.
import type { CellValue } from "../../model";

/** Values of the cells seen so far, keyed "row:col" (zero-based). */
export type ValueMap = Map<string, CellValue>;

const REF = /^\$?([A-Za-z]{1,3})\$?(\d+)$/;
const REF_IN_TEXT = /(?<![A-Za-z0-9_.$])\$?([A-Za-z]{1,3})\$?(\d+)(?![A-Za-z0-9_(])/g;
const MAX_NESTING = 64;

/** Zero-based row and column of an A1 reference (letters of either case, "$" ignored), or null. */
export function parseRef(text: string): { row: number; col: number } | null {
  const m = REF.exec(text.trim());
  if (!m) return null;
  let col = 0;
  for (const ch of m[1].toUpperCase()) col = col * 26 + (ch.charCodeAt(0) - 64);
  const row = Number(m[2]);
  if (row < 1) return null;
  return { row: row - 1, col: col - 1 };
}

function numberAt(values: ValueMap, row: number, col: number): number | null {
  const v = values.get(`${row}:${col}`);
  return v?.type === "number" ? v.v : null;
}

class FormulaError extends Error {}

/** The numbers of a SUM or AVERAGE argument list: references and ranges, texts and gaps skipped. */
function collectNumbers(list: string, values: ValueMap): number[] {
  const out: number[] = [];
  for (const item of list.split(",")) {
    const corners = item.split(":");
    if (corners.length > 2) throw new FormulaError("bad range");
    const a = parseRef(corners[0]);
    const b = corners.length === 2 ? parseRef(corners[1]) : a;
    if (a === null || b === null) throw new FormulaError("bad reference");
    const [r0, r1] = a.row <= b.row ? [a.row, b.row] : [b.row, a.row];
    const [c0, c1] = a.col <= b.col ? [a.col, b.col] : [b.col, a.col];
    // Only stored cells can hold numbers, so walk the map rather than a range that may be huge.
    for (const [key, value] of values) {
      if (value.type !== "number") continue;
      const [r, c] = key.split(":").map(Number);
      if (r >= r0 && r <= r1 && c >= c0 && c <= c1) out.push(value.v);
    }
  }
  return out;
}

type Token = { kind: "num"; value: number } | { kind: "op"; op: string };

/** Splits arithmetic into numbers and operators; null when anything else is in it. */
function tokenize(text: string, operands: number[]): Token[] | null {
  const tokens: Token[] = [];
  let i = 0;
  while (i < text.length) {
    const ch = text[i];
    if ("+-*/()".includes(ch)) {
      tokens.push({ kind: "op", op: ch });
      i++;
    } else if (ch === "#") {
      const end = text.indexOf("#", i + 1);
      if (end < 0) return null;
      const index = Number(text.slice(i + 1, end));
      if (!Number.isInteger(index) || index < 0 || index >= operands.length) return null;
      tokens.push({ kind: "num", value: operands[index] });
      i = end + 1;
    } else if ((ch >= "0" && ch <= "9") || ch === ".") {
      let j = i;
      while (j < text.length && ((text[j] >= "0" && text[j] <= "9") || text[j] === ".")) j++;
      const literal = text.slice(i, j);
      if (!/^(\d+\.?\d*|\.\d+)$/.test(literal)) return null;
      tokens.push({ kind: "num", value: Number(literal) });
      i = j;
    } else {
      return null;
    }
  }
  return tokens;
}

/** Recursive descent over + - * / with unary signs and parentheses, nesting bounded. */
function computeArithmetic(tokens: Token[]): number {
  let pos = 0;
  const peek = (): Token | undefined => tokens[pos];
  const isOp = (op: string): boolean => {
    const t = peek();
    return t?.kind === "op" && t.op === op;
  };

  function primary(depth: number): number {
    if (depth > MAX_NESTING) throw new FormulaError("nesting");
    const t = peek();
    if (t === undefined) throw new FormulaError("end");
    if (t.kind === "num") {
      pos++;
      return t.value;
    }
    if (t.op === "(") {
      pos++;
      const v = sum(depth + 1);
      if (!isOp(")")) throw new FormulaError("paren");
      pos++;
      return v;
    }
    if (t.op === "-" || t.op === "+") {
      pos++;
      const v = primary(depth + 1);
      return t.op === "-" ? -v : v;
    }
    throw new FormulaError("operand");
  }

  function product(depth: number): number {
    let v = primary(depth);
    while (isOp("*") || isOp("/")) {
      const op = (peek() as { op: string }).op;
      pos++;
      const r = primary(depth);
      v = op === "*" ? v * r : v / r;
    }
    return v;
  }

  function sum(depth: number): number {
    let v = product(depth);
    while (isOp("+") || isOp("-")) {
      const op = (peek() as { op: string }).op;
      pos++;
      const r = product(depth);
      v = op === "+" ? v + r : v - r;
    }
    return v;
  }

  try {
    const v = sum(0);
    return pos === tokens.length ? v : Number.NaN;
  } catch (e) {
    if (e instanceof FormulaError) return Number.NaN;
    throw e;
  }
}

const COMPARISONS = [">=", "<=", "<>", ">", "<", "="] as const;

/** An expression: references become their numbers (0 when none), then one comparison or arithmetic. */
export function evaluateExpression(text: string, values: ValueMap): number {
  const operands: number[] = [];
  const substituted = text.replace(REF_IN_TEXT, (whole) => {
    const ref = parseRef(whole);
    operands.push(ref === null ? 0 : (numberAt(values, ref.row, ref.col) ?? 0));
    return `#${operands.length - 1}#`;
  });
  const compact = substituted.replace(/\s+/g, "");
  const side = (part: string): number => {
    const tokens = tokenize(part, operands);
    return tokens === null ? Number.NaN : computeArithmetic(tokens);
  };
  for (let i = 0; i < compact.length; i++) {
    for (const op of COMPARISONS) {
      if (!compact.startsWith(op, i)) continue;
      const a = side(compact.slice(0, i));
      const b = side(compact.slice(i + op.length));
      switch (op) {
        case ">=":
          return a >= b ? 1 : 0;
        case "<=":
          return a <= b ? 1 : 0;
        case "<>":
          return Math.abs(a - b) >= 1e-9 ? 1 : 0;
        case ">":
          return a > b ? 1 : 0;
        case "<":
          return a < b ? 1 : 0;
        case "=":
          return Math.abs(a - b) < 1e-9 ? 1 : 0;
      }
    }
  }
  return side(compact);
}

function numberValue(n: number): CellValue {
  // A stored document never holds a non-finite number.
  return Number.isFinite(n) ? { type: "number", v: n } : { type: "error", code: "value" };
}

function branchValue(part: string, values: ValueMap): CellValue {
  const trimmed = part.trim();
  if (trimmed.length >= 2 && trimmed.startsWith('"') && trimmed.endsWith('"')) {
    return { type: "text", v: trimmed.slice(1, -1) };
  }
  return numberValue(evaluateExpression(trimmed, values));
}

/** Evaluates one formula ("=..."); anything it cannot read gives the parse error. */
export function evaluateFormula(formula: string, values: ValueMap): CellValue {
  try {
    const body = formula.trim().replace(/^=/, "").trim();
    let m = /^SUM\((.*)\)$/i.exec(body);
    if (m) return numberValue(collectNumbers(m[1], values).reduce((a, b) => a + b, 0));
    m = /^AVERAGE\((.*)\)$/i.exec(body);
    if (m) {
      const nums = collectNumbers(m[1], values);
      if (nums.length === 0) return { type: "error", code: "div0" };
      return numberValue(nums.reduce((a, b) => a + b, 0) / nums.length);
    }
    m = /^IF\(([^,]*),([^,]*),([^)]*)\)$/i.exec(body);
    if (m) {
      const condition = evaluateExpression(m[1], values);
      return branchValue(condition === 0 ? m[3] : m[2], values);
    }
    return numberValue(evaluateExpression(body, values));
  } catch {
    return { type: "error", code: "parse" };
  }
}
